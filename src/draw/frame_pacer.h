// Paces a window's repaints to the display's frame rate.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

namespace trazeline {

/// Holds a window's repaints to at most one per display frame. A repaint asked for a frame or more
/// after the last one runs as usual; one asked for sooner is held, together with everything
/// marked until then, and painted when the running frame ends, so nothing waits longer than one
/// frame. A sender that changes the window more often than once per frame (every 10 ms, say) is
/// better served by a longer hold: held for a whole frame from the moment it was asked for, a
/// repaint gathers two of its changes instead of one. The window tells the pacer of each change
/// (noteChange); while the last held repaint showed more than one change, holds last a whole frame
/// from the request, and as soon as one shows a single change they end with the frame again, so
/// that a sender slower than the display gets each change painted at once rather than a frame
/// late. A change noted while a repaint is held, a frame or more after the last repaint, ends the
/// hold at once: the repaint then runs in the same wake-up as the change (a sender every 10 ms
/// gets every second batch painted as it comes, and the timer never fires), shows the same two
/// changes and is never later than the hold would have been. A precise single-shot timer runs
/// only while a repaint is held: a window that repaints less often than once per frame (or not at
/// all) wakes for nothing else. What is drawn into widgets' own images (the plot canvas) is drawn
/// at once; only the presentation is paced.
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
    /// Whether a repaint is held.
    bool repaintHeld() const { return frame_.isActive(); }
    /// Milliseconds until the held repaint runs; -1 when none is held.
    int heldRepaintDueMs() const { return frame_.remainingTime(); }
    /// Runs `hook` right before each repaint of the window, so that what it changes is painted in
    /// the same frame (a window being shown repaints through it too).
    void setBeforePaint(std::function<void()> hook) { beforePaint_ = std::move(hook); }
    /// Counts a change that the next repaint shows (a batch of received lines, say); a held
    /// repaint whose frame has ended runs as soon as the event loop is back.
    void noteChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void frameEnded();

    QWidget* window_;
    int fixedFrameMs_;
    QTimer frame_;                 ///< runs while a repaint is held
    int changesSincePaint_ = 0;    ///< noteChange calls since the last repaint
    bool wholeFrameHolds_ = false; ///< the last held repaint showed more than one change
    bool held_ = false;            ///< the repaint running now was held
    QElapsedTimer sincePaint_;     ///< since the last repaint; invalid before the first
    std::function<void()> beforePaint_;
};

} // namespace trazeline
