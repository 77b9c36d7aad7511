// FramePacer: at most one repaint of a window per display frame.
#include "platform/frame_pacer.h"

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
            return true; // painted at the end of this frame, with everything marked until then
        }
        if (frameRunning()) {
            // Asked for now, so it may wait a whole frame from now; painting it when the last
            // repaint's frame ends instead would cost a repaint for what a steady sender brings
            // just before that.
            frame_.start(frameMs());
            return true;
        }
        sincePaint_.start();
        if (beforePaint_) {
            beforePaint_();
        }
    }
    return QObject::eventFilter(watched, event);
}

void FramePacer::frameEnded() {
    QEvent update(QEvent::UpdateRequest);
    sincePaint_.invalidate(); // the held repaint runs now, through the filter
    QCoreApplication::sendEvent(window_, &update);
}

} // namespace trazeline
