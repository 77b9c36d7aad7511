// The platform adapters' system calls on Linux and other POSIX systems.
#include "platform/memory.h"
#include "platform/os.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trazeline::os {

FileHandle OpenForAppend(const QString& fileName) {
    const QByteArray path = QFile::encodeName(fileName);
    int fd = -1;
    do {
        fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? NoFile : fd;
}

long WriteSome(FileHandle file, const char* data, std::size_t size) {
    return long(::write(file, data, size));
}

bool CloseFile(FileHandle file) {
    return ::close(file) == 0;
}

bool RemoveFile(const QString& fileName) {
    return ::unlink(QFile::encodeName(fileName).constData()) == 0;
}

bool NameLeadsTo(FileHandle file, const QString& fileName) {
    struct stat open {};
    struct stat named {};
    if (::fstat(file, &open) != 0 || open.st_nlink == 0) {
        return false;
    }
    if (::stat(QFile::encodeName(fileName).constData(), &named) != 0) {
        return false;
    }
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

std::optional<OpenFileStamp> StampOfOpenFile(FileHandle file) {
    struct stat open {};
    if (::fstat(file, &open) != 0) {
        return std::nullopt;
    }
    return OpenFileStamp{std::uint64_t(open.st_dev), std::uint64_t(open.st_ino),
                         std::int64_t(open.st_size)};
}

QString FullPath(const QString& fileName) {
    if (fileName.startsWith(u'/')) {
        return fileName;
    }
    // The working folder as the system resolves it now: after its drive is mounted again, the
    // same path leads to the new drive, while the process's working folder stays the dead one.
    char* folder = ::getcwd(nullptr, 0);
    if (!folder) {
        return fileName;
    }
    const QString full = QFile::decodeName(folder) + u'/' + fileName;
    std::free(folder);
    return full;
}

QString RuntimeFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QTime LocalTimeOfDay() {
    // QTime::currentTime looks the time zone up in the file system on every call, which costs
    // more than the rest of an analog sample's time base; looking it up once a second still
    // follows a change of zone.
    static thread_local time_t zoneCheckedAt = -1; // monotonic second of the last look-up
    timespec monotonic{};
    ::clock_gettime(CLOCK_MONOTONIC, &monotonic);
    if (monotonic.tv_sec != zoneCheckedAt) {
        ::tzset();
        zoneCheckedAt = monotonic.tv_sec;
    }
    timespec real{};
    ::clock_gettime(CLOCK_REALTIME, &real);
    const time_t seconds = real.tv_sec;
    tm local{};
    if (::localtime_r(&seconds, &local) == nullptr) {
        return QTime::currentTime();
    }
    // A leap second (60) is shown as the last second of the minute.
    return QTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                 int(real.tv_nsec / 1000000));
}

std::int64_t BootClockUs() {
    // Linux's monotonic clock stands still while the machine is suspended; its boot-time clock
    // counts on. Elsewhere the monotonic clock is the closest.
#ifdef CLOCK_BOOTTIME
    constexpr clockid_t steady = CLOCK_BOOTTIME;
#else
    constexpr clockid_t steady = CLOCK_MONOTONIC;
#endif
    timespec now{};
    ::clock_gettime(steady, &now);
    return std::int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

bool AccessDenied(const QString& device) {
    const QByteArray native = QFile::encodeName(device);
    return ::faccessat(AT_FDCWD, native.constData(), R_OK | W_OK, AT_EACCESS) == -1 &&
           errno == EACCES;
}

bool PortHungUp(QSerialPort& port) {
    const int fd = int(port.handle());
    if (fd < 0) {
        return true;
    }
    pollfd probe{fd, POLLIN, 0};
    int ready = -1;
    do {
        ready = ::poll(&probe, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (probe.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool DeviceGone(QSerialPort::SerialPortError, QSerialPort& port, const QString& device) {
    // A read that finds nothing on a live port is reported as a failed read too (a notification
    // can come after another read took the text), so only a hang-up or a vanished device node
    // counts as the device going away.
    return PortHungUp(port) || !QFileInfo::exists(device);
}

std::optional<EntryStamp> StampOf(const QString& name) {
    struct stat entry {};
    if (::lstat(QFile::encodeName(name).constData(), &entry) != 0) {
        return std::nullopt;
    }
    return EntryStamp{std::uint64_t(entry.st_dev), std::uint64_t(entry.st_ino),
                      std::int64_t(entry.st_ctim.tv_sec), std::int64_t(entry.st_ctim.tv_nsec)};
}

QString DeviceBehind(const QString& name) {
    return QFileInfo(name).canonicalFilePath();
}

bool ProcessGone(qint64 pid) {
    return ::kill(pid_t(pid), 0) == -1 && errno == ESRCH;
}

QString ModeText(const QString& device) {
    struct stat info {};
    if (::stat(QFile::encodeName(device).constData(), &info) != 0) {
        return QString();
    }
    QString mode = S_ISCHR(info.st_mode)   ? QStringLiteral("c")
                   : S_ISDIR(info.st_mode) ? QStringLiteral("d")
                                           : QStringLiteral("-");
    const mode_t bits[] = {S_IRUSR, S_IWUSR, S_IXUSR, S_IRGRP, S_IWGRP,
                           S_IXGRP, S_IROTH, S_IWOTH, S_IXOTH};
    for (int k = 0; k < 9; ++k) {
        mode += (info.st_mode & bits[k]) ? QLatin1Char("rwx"[k % 3]) : QLatin1Char('-');
    }
    const QFileInfo names(device);
    const auto orId = [](const QString& name, unsigned id) {
        return name.isEmpty() ? QString::number(id) : name;
    };
    return QStringLiteral("%1 %2 %3")
        .arg(mode, orId(names.owner(), info.st_uid), orId(names.group(), info.st_gid));
}

} // namespace trazeline::os

namespace trazeline {

double PhysicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    return (pages > 0 && pageSize > 0) ? double(pages) * double(pageSize) : 0;
}

} // namespace trazeline
