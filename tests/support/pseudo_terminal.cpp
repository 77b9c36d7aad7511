// Pseudo-terminal and virtual-port rigs for the serial tests.
#include "support/pseudo_terminal.h"

#include "platform/tarnik_comm.h"
#include "platform/virtual_ports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace trazeline::testing {

PseudoTerminal::PseudoTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        return;
    }
    device_ = QString::fromLocal8Bit(::ptsname(master_));
    // Raw from the start, so that CR stays CR even in bytes written before the program opens it.
    termios settings{};
    if (::tcgetattr(master_, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::tcsetattr(master_, TCSANOW, &settings);
    }
    slave_ = ::open(QFile::encodeName(device_).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
}

PseudoTerminal::~PseudoTerminal() {
    closeMaster();
    if (slave_ >= 0) {
        ::close(slave_);
    }
    RemoveStaleLock(device_);
}

void RemoveStaleLock(const QString& device) {
    if (device.isEmpty()) {
        return;
    }
    if (const QString lock = SerialLockFile(device); LockLeftBehind(lock)) {
        QFile::remove(lock);
    }
}

bool PseudoTerminal::write(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (closing_) {
            return false;
        }
        const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd wait{master_, POLLOUT, 0};
            ::poll(&wait, 1, 20);
        } else {
            return false;
        }
    }
    return true;
}

termios PseudoTerminal::deviceSettings() const {
    termios settings{};
    ::tcgetattr(slave_, &settings);
    return settings;
}

int PseudoTerminal::queued() const {
    int count = 0;
    return ::ioctl(slave_, TIOCINQ, &count) == 0 ? count : -1;
}

void PseudoTerminal::closeMaster() {
    closing_ = true;
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

TarnikWriter::TarnikWriter(PseudoTerminal& pty, std::function<void(PseudoTerminal&)> script)
    : pty_(pty), thread_([this, script = std::move(script)] {
          script(pty_);
          finished_ = true;
      }) {}

TarnikWriter::~TarnikWriter() {
    pty_.cancel();
    thread_.join();
}

VirtualPortRig::VirtualPortRig() {
    hadPrevious_ = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    previous_ = qgetenv("XDG_RUNTIME_DIR");
    if (runtime_.isValid()) {
        // QStandardPaths reads the variable at every call and wants the folder private (0700).
        QFile::setPermissions(runtime_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        QDir().mkpath(folder());
    }
}

VirtualPortRig::~VirtualPortRig() {
    if (hadPrevious_) {
        qputenv("XDG_RUNTIME_DIR", previous_);
    } else {
        qunsetenv("XDG_RUNTIME_DIR");
    }
}

bool VirtualPortRig::isValid() const {
    return runtime_.isValid() && QDir(folder()).exists();
}

QString VirtualPortRig::folder() const {
    return VirtualPortFolderIn(runtime_.path());
}

bool VirtualPortRig::link(const QString& name, const QString& target) {
    return QFile::link(target, folder() + QLatin1Char('/') + name);
}

} // namespace trazeline::testing
