// FramePacer: at most one repaint of a window per display frame, and a stream's changes
// presented at a human rate.
#include "draw/frame_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace trazeline {

FramePacer::FramePacer(QWidget* window, int frameMs, int presentMs)
    : QObject(window), window_(window), fixedFrameMs_(frameMs), presentMs_(std::max(presentMs, 1)) {
    frame_.setSingleShot(true);
    frame_.setTimerType(Qt::PreciseTimer);
    connect(&frame_, &QTimer::timeout, this, &FramePacer::frameEnded);
    present_.setSingleShot(true);
    present_.setTimerType(Qt::PreciseTimer);
    connect(&present_, &QTimer::timeout, this, &FramePacer::present);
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
            return true; // painted when the frame ends, with everything marked until then
        }
        const qint64 left = sincePaint_.isValid() ? frameMs() - sincePaint_.elapsed() : 0;
        if (left > 0) {
            frame_.start(int(left));
            return true;
        }
        sincePaint_.start();
    }
    return QObject::eventFilter(watched, event);
}

void FramePacer::noteChange() {
    const qint64 since = sincePresent_.isValid() ? sincePresent_.elapsed() : presentMs_;
    if (since >= presentMs_) {
        present(); // in this wake-up, with any waiting ones
        return;
    }
    if (!present_.isActive()) {
        // A later change presents in its own wake-up once the interval is over; the timer only
        // ends the wait for a stream that stopped.
        present_.start(int(presentMs_ - since + presentMs_ / 2));
    }
}

void FramePacer::present() {
    present_.stop();
    sincePresent_.start();
    if (presentHook_) {
        presentHook_();
    }
}

void FramePacer::frameEnded() {
    QEvent update(QEvent::UpdateRequest);
    sincePaint_.invalidate(); // the held repaint runs now, through the filter
    QCoreApplication::sendEvent(window_, &update);
}

} // namespace trazeline
