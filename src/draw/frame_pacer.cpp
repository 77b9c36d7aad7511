// FramePacer: at most one repaint of a window per display frame.
#include "draw/frame_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace trazeline {

FramePacer::FramePacer(QWidget* window, int frameMs)
    : QObject(window), window_(window), fixedFrameMs_(frameMs) {
    frame_.setSingleShot(true);
    frame_.setTimerType(Qt::PreciseTimer);
    connect(&frame_, &QTimer::timeout, this, &FramePacer::frameEnded);
    window_->installEventFilter(this);
}

int FramePacer::frameMs() const {
    if (fixedFrameMs_ > 0) {
        return fixedFrameMs_;
    }
    const QScreen* screen = window_->screen();
    const double rate = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60.0;
    return std::clamp(int(std::floor(1000.0 / rate)), 4, 50);
}

bool FramePacer::frameRunning() const {
    return sincePaint_.isValid() && sincePaint_.elapsed() < frameMs();
}

bool FramePacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::UpdateRequest) {
        if (frame_.isActive()) {
            return true; // painted when the hold ends, with everything marked until then
        }
        const qint64 left = sincePaint_.isValid() ? frameMs() - sincePaint_.elapsed() : 0;
        if (left > 0) {
            // Asked for now, the repaint may wait a whole frame from now; that pays only while
            // the changes come fast enough to share it.
            frame_.start(wholeFrameHolds_ ? frameMs() : int(left));
            return true;
        }
        if (held_) {
            wholeFrameHolds_ = changesSincePaint_ > 1;
        }
        held_ = false;
        changesSincePaint_ = 0;
        sincePaint_.start();
        if (beforePaint_) {
            beforePaint_();
        }
    }
    return QObject::eventFilter(watched, event);
}

void FramePacer::noteChange() {
    ++changesSincePaint_;
    // Once the frame is over, waiting for the held repaint's own end only costs a wake-up.
    if (frame_.isActive() && !frameRunning()) {
        frame_.start(0);
    }
}

void FramePacer::frameEnded() {
    QEvent update(QEvent::UpdateRequest);
    sincePaint_.invalidate(); // the held repaint runs now, through the filter
    held_ = true;
    QCoreApplication::sendEvent(window_, &update);
}

} // namespace trazeline
