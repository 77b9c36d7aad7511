// Paces a window's repaints to the display's frame rate.
#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

namespace trazeline {

/// Holds a window's repaints to at most one per display frame. The first repaint after a quiet
/// spell runs as usual; whatever is marked for repainting during the frame that follows it is
/// painted together when that frame ends, so nothing waits longer than one frame. A precise
/// single-shot timer runs only after a repaint: an idle window stays idle. What is drawn into
/// widgets' own images (the plot canvas) is drawn at once; only the presentation is paced.
class FramePacer : public QObject {
    Q_OBJECT
public:
    /// Paces `window` (a top-level widget) for its lifetime; owned by it. A frame lasts
    /// `frameMs` milliseconds, or (0) one refresh of the window's screen, 60 Hz when unknown.
    explicit FramePacer(QWidget* window, int frameMs = 0);

    /// The length of one frame in milliseconds.
    int frameMs() const;
    /// Whether a frame is running: a repaint happened less than one frame ago.
    bool frameRunning() const { return frame_.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void frameEnded();

    QWidget* window_;
    int fixedFrameMs_;
    QTimer frame_;
    bool held_ = false; ///< a repaint was asked for during the running frame
};

} // namespace trazeline
