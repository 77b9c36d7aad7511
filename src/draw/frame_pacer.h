// Paces a window's repaints to the display's frame rate, and a stream's changes to a human one.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

namespace trazeline {

/// Paces the repaints of a window, in two ways.
///
/// Frames: the window repaints at most once per display frame. A repaint asked for a frame or
/// more after the last one runs as usual; one asked for sooner is held, together with everything
/// marked until then, and painted when the running frame ends, so nothing waits longer than one
/// frame. This holds every repaint, whoever asks for it (a key, the pointer, a timer).
///
/// Presentations: a stream that changes the window many times a second (lines every 10 ms) is
/// not shown change by change: the window keeps what the stream changed back (held field texts,
/// lines drawn into the plot's image, rows added to a list) and tells the pacer (noteChange);
/// the pacer runs the present hook, which shows what was kept, at most once per `presentMs`. A
/// change that comes that long or longer after the last presentation is presented at once, with
/// any that wait; one that comes sooner waits for the first change after the interval, so that
/// a steady sender gets its presentations in the wake-ups of its own reads, or, when none comes
/// within half an interval more, for a timer. So a field that changes 50 times a second is
/// repainted at most 1000 / presentMs times a second, its latest value shows at most one and a
/// half intervals and a frame after it changed, and the last change is always presented. A
/// precise single-shot timer runs only while a repaint or a presentation waits: a window that
/// changes less often than that (or not at all) wakes for nothing else.
class FramePacer : public QObject {
    Q_OBJECT
public:
    /// Paces `window` (a top-level widget) for its lifetime; owned by it. A frame lasts
    /// `frameMs` milliseconds, or (0) one refresh of the window's screen, 60 Hz when unknown;
    /// presentations come at most once per `presentMs` milliseconds.
    explicit FramePacer(QWidget* window, int frameMs = 0, int presentMs = DefaultPresentMs);

    /// The shortest time between two presentations of a stream's changes by default: at most
    /// 20 a second, readable, and a change waits less than a tenth of a second to show.
    static constexpr int DefaultPresentMs = 50;

    /// The length of one frame in milliseconds.
    int frameMs() const;
    int presentMs() const { return presentMs_; }
    /// Whether a frame is running: a repaint happened less than one frame ago.
    bool frameRunning() const;
    /// Whether a repaint is held.
    bool repaintHeld() const { return frame_.isActive(); }
    /// Milliseconds until the held repaint runs; -1 when none is held.
    int heldRepaintDueMs() const { return frame_.remainingTime(); }
    /// Whether noted changes wait for their presentation.
    bool presentationWaiting() const { return present_.isActive(); }
    /// Milliseconds until the waiting presentation runs; -1 when none waits.
    int presentationDueMs() const { return present_.remainingTime(); }

    /// What shows the changes kept back: it sets the held texts and asks for the repaints.
    void setPresent(std::function<void()> hook) { presentHook_ = std::move(hook); }
    /// Counts a change that the window keeps back for its next presentation (a batch of
    /// received lines, say); the presentation runs now or when its interval is over.
    void noteChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void frameEnded();
    void present();

    QWidget* window_;
    int fixedFrameMs_;
    int presentMs_;
    QTimer frame_;               ///< runs while a repaint is held
    QTimer present_;             ///< runs while a presentation waits
    QElapsedTimer sincePaint_;   ///< since the last repaint; invalid before the first
    QElapsedTimer sincePresent_; ///< since the last presentation; invalid before the first
    std::function<void()> presentHook_;
};

} // namespace trazeline
