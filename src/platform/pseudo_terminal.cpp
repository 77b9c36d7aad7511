// Opening, writing and watching a raw pseudo-terminal pair.
#include "platform/pseudo_terminal.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace trazeline {

namespace {

/// How long a writer waits for room before it asks again whether to go on.
constexpr int RoomWaitMs = 10;

QString SystemError(const char* what) {
    return QString::fromLatin1(what) + QStringLiteral(": ") +
           QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

PseudoTerminal::PseudoTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        error_ = SystemError("cannot create a pseudo-terminal");
        closeMaster();
        return;
    }
    device_ = QString::fromLocal8Bit(::ptsname(master_));
    // Raw from the start, so that CR stays CR even in bytes written before a program opens it.
    termios settings{};
    if (::tcgetattr(master_, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::cfsetspeed(&settings, B9600);
        ::tcsetattr(master_, TCSANOW, &settings);
    }
    const QByteArray path = QFile::encodeName(device_);
    device_fd_ = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (device_fd_ < 0) {
        error_ = SystemError("cannot open the pseudo-terminal's device");
        closeMaster();
        return;
    }
    // Watched after this object's own open, so only the opens of others are counted.
    watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_ < 0 || ::inotify_add_watch(watch_, path.constData(), IN_OPEN | IN_CLOSE) < 0) {
        error_ = SystemError("cannot watch the pseudo-terminal's device");
        closeMaster();
    }
}

PseudoTerminal::~PseudoTerminal() {
    closeMaster();
}

bool PseudoTerminal::write(const QByteArray& bytes, const std::function<bool()>& goOn,
                           std::chrono::nanoseconds pace) const {
    auto due = std::chrono::steady_clock::now();
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (!goOn() || master_ < 0) {
            return false;
        }
        const qsizetype piece = pace.count() > 0 ? 1 : bytes.size() - done;
        const ssize_t n = ::write(master_, bytes.constData() + done, std::size_t(piece));
        if (n > 0) {
            done += n;
            if (pace.count() > 0) {
                due += pace;
                std::this_thread::sleep_until(due);
            }
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd room{master_, POLLOUT, 0};
            ::poll(&room, 1, RoomWaitMs);
        } else {
            return false;
        }
    }
    return true;
}

int PseudoTerminal::unread() const {
    int count = 0;
    return ::ioctl(device_fd_, TIOCINQ, &count) == 0 ? count : -1;
}

void PseudoTerminal::discardUnread() const {
    ::tcflush(device_fd_, TCIFLUSH);
}

termios PseudoTerminal::deviceSettings() const {
    termios settings{};
    ::tcgetattr(device_fd_, &settings);
    return settings;
}

int PseudoTerminal::openedByOthers() const {
    // Each open and each close of the device by any process is one event. (The master side
    // reports a hang-up only while nobody, this object included, holds the device, and a program
    // that holds it exclusively lets no second descriptor in: hence the watch.)
    alignas(inotify_event) char events[4096];
    for (;;) {
        const ssize_t n = ::read(watch_, events, sizeof events);
        if (n <= 0) {
            return opened_;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->mask & IN_OPEN) {
                ++opened_;
            }
            if ((event->mask & IN_CLOSE) && opened_ > 0) {
                --opened_;
            }
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

void PseudoTerminal::closeMaster() {
    for (int* fd : {&watch_, &device_fd_, &master_}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

} // namespace trazeline
