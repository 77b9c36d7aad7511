// Pseudo-terminal, link and signal handling of the simulator.
#include "sim_port.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace tarniksim {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int) {
    stopSignal = 1;
}

QString SystemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

/// mkdir that accepts an existing folder; new folders are private to the user.
bool MakeFolder(const QString& path) {
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || errno == EEXIST;
}

} // namespace

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() {
    return stopSignal != 0;
}

bool RestFor(std::chrono::milliseconds time) {
    const auto until = Clock::now() + time;
    while (!StopRequested()) {
        const auto now = Clock::now();
        if (now >= until) {
            return true;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(until - now, LookEvery));
    }
    return false;
}

SimPty::SimPty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        error_ = QStringLiteral("cannot create a pseudo-terminal: ") + SystemError();
        if (master_ >= 0) {
            ::close(master_);
            master_ = -1;
        }
        return;
    }
    device_ = QString::fromLocal8Bit(::ptsname(master_));
    termios settings{};
    if (::tcgetattr(master_, &settings) == 0) {
        ::cfmakeraw(&settings); // CR stays CR, nothing is echoed back
        ::cfsetspeed(&settings, B9600);
        ::tcsetattr(master_, TCSANOW, &settings);
    }
    // A master reports its hang-up only once a device end has been opened and closed again; do
    // that once, so that "hung up" means "no program has it open" from the start.
    const int slave = ::open(QFile::encodeName(device_).constData(), O_RDWR | O_NOCTTY);
    if (slave >= 0) {
        ::close(slave);
    }
}

SimPty::~SimPty() {
    if (master_ >= 0) {
        ::close(master_);
    }
}

bool SimPty::hungUp() const {
    pollfd look{master_, POLLOUT, 0};
    return ::poll(&look, 1, 0) > 0 && (look.revents & POLLHUP) != 0;
}

bool SimPty::waitForOpen() const {
    // A hung-up master polls as ready at once, so the end of the hang-up can only be watched for.
    while (hungUp()) {
        if (StopRequested()) {
            return false;
        }
        std::this_thread::sleep_for(LookEvery);
    }
    return !StopRequested();
}

bool SimPty::sleepUntil(Clock::time_point until) const {
    for (;;) {
        if (StopRequested() || hungUp()) {
            return false;
        }
        const auto now = Clock::now();
        if (now >= until) {
            return true;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(until - now, LookEvery));
    }
}

bool SimPty::send(const QByteArray& bytes, bool paced) const {
    auto due = Clock::now();
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (StopRequested() || hungUp()) {
            return false;
        }
        const qsizetype chunk = paced ? 1 : bytes.size() - done;
        const ssize_t n = ::write(master_, bytes.constData() + done, std::size_t(chunk));
        if (n > 0) {
            done += n;
            if (paced) {
                due += CharTime;
                std::this_thread::sleep_until(due);
            }
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd room{master_, POLLOUT, 0};
            ::poll(&room, 1, int(LookEvery.count())); // the program is behind: wait for room
        } else {
            return false;
        }
    }
    return true;
}

void SimPty::discardUnread() const {
    ::tcflush(master_, TCIOFLUSH);
}

void SimPty::drain(Clock::duration limit) const {
    // The bytes the program has not read wait in the device's input queue.
    const int device =
        ::open(QFile::encodeName(device_).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (device < 0) {
        return;
    }
    const auto until = Clock::now() + limit;
    int waiting = 0;
    while (::ioctl(device, TIOCINQ, &waiting) == 0 && waiting > 0 && Clock::now() < until &&
           !StopRequested()) {
        std::this_thread::sleep_for(LookEvery);
    }
    ::close(device);
}

PortLink::PortLink(const QString& folder, const QString& name, const QString& device)
    : path_(folder + QLatin1Char('/') + name), device_(device) {
    QString made;
    for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        made += QLatin1Char('/') + part;
        if (!MakeFolder(made)) {
            error_ = QStringLiteral("cannot create %1: %2").arg(made, SystemError());
            return;
        }
    }
    const QByteArray link = QFile::encodeName(path_);
    struct stat target {};
    if (::lstat(link.constData(), &target) == 0) {
        // A link that points nowhere is left over from a simulator that was killed: replace it.
        if (::stat(link.constData(), &target) == 0) {
            error_ = QStringLiteral("%1 is already taken (another simulator?); choose another "
                                    "name with --name")
                         .arg(path_);
            return;
        }
        ::unlink(link.constData());
    }
    if (::symlink(QFile::encodeName(device_).constData(), link.constData()) != 0) {
        error_ = QStringLiteral("cannot create the link %1: %2").arg(path_, SystemError());
        return;
    }
    made_ = true;
}

PortLink::~PortLink() {
    if (made_ && QFile::symLinkTarget(path_) == device_) {
        QFile::remove(path_);
    }
}

} // namespace tarniksim
