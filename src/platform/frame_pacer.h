// Paces a window's repaints to the display's frame rate.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

namespace trazeline {

/// Holds a window's repaints to at most one per display frame. A repaint asked for a frame or more
/// after the last one runs as usual; one asked for sooner is held for one frame from the moment
/// it was asked for, together with everything marked until then, and painted then: nothing waits
/// longer than one frame, and whatever a steady sender brings in that frame shares the repaint
/// (a sender every 10 ms gets a repaint every 20 ms, not at every 16.7 ms frame boundary). A
/// precise single-shot timer runs only while a repaint is held: a window that repaints less often
/// than once per frame (or not at all) wakes for nothing else. What is drawn into widgets' own
/// images (the plot canvas) is drawn at once; only the presentation is paced.
class FramePacer : public QObject {
    Q_OBJECT
public:
    /// Paces `window` (a top-level widget) for its lifetime; owned by it. A frame lasts
    /// `frameMs` milliseconds, or (0) one refresh of the window's screen, 60 Hz when unknown.
    explicit FramePacer(QWidget* window, int frameMs = 0);

    /// The length of one frame in milliseconds.
    int frameMs() const;
    /// Whether a frame is running: a repaint happened less than one frame ago.
    bool frameRunning() const;
    /// Whether a repaint is held for the end of the running frame.
    bool repaintHeld() const { return frame_.isActive(); }
    /// Milliseconds until the held repaint runs; -1 when none is held.
    int heldRepaintDueMs() const { return frame_.remainingTime(); }
    /// Runs `hook` right before each repaint of the window, so that what it changes is painted in
    /// the same frame (a window being shown repaints through it too).
    void setBeforePaint(std::function<void()> hook) { beforePaint_ = std::move(hook); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void frameEnded();

    QWidget* window_;
    int fixedFrameMs_;
    QTimer frame_;             ///< runs while a repaint is held, for one frame
    QElapsedTimer sincePaint_; ///< since the last repaint; invalid before the first
    std::function<void()> beforePaint_;
};

} // namespace trazeline
