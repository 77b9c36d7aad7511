// Pseudo-terminal, link and signal handling of the simulator.
#include "sim_port.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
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
    return pty_.write(
        bytes, [this] { return !StopRequested() && !hungUp(); },
        paced ? std::chrono::nanoseconds(CharTime) : std::chrono::nanoseconds{});
}

void SimPty::drain(Clock::duration limit) const {
    // The bytes the program has not read wait on the device's side.
    const auto until = Clock::now() + limit;
    while (pty_.unread() > 0 && Clock::now() < until && !StopRequested()) {
        std::this_thread::sleep_for(LookEvery);
    }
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
