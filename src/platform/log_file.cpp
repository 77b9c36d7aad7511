// A log file opened for appending, written with one system call per record or per queued run.
#include "platform/log_file.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace trazeline {

LogFile::~LogFile() {
    Close();
}

bool LogFile::Open(const QString& fileName) {
    Close();
    const QByteArray path = QFile::encodeName(fileName);
    int fd = -1;
    do {
        fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    fd_ = fd;
    return fd_ >= 0;
}

bool LogFile::WriteLine(const QByteArray& line) {
    Queue(line);
    return Flush();
}

void LogFile::Queue(const QByteArray& line) {
    queued_ += line;
    queued_ += "\r\n";
}

bool LogFile::Flush() {
    if (queued_.isEmpty()) {
        return true;
    }
    const QByteArray records = std::exchange(queued_, QByteArray());
    return WriteAll(records);
}

bool LogFile::WriteAll(const QByteArray& bytes) {
    if (fd_ < 0) {
        lastError_ = QStringLiteral("the file is not open");
        return false;
    }
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, std::size_t(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            lastError_ = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

bool LogFile::Close() {
    if (fd_ < 0) {
        return false;
    }
    Flush(); // a failure was the caller's to report; the records are lost either way
    // The descriptor is released even when close reports an error, so it is never retried.
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0;
}

bool LogFile::Delete(const QString& fileName) {
    return ::unlink(QFile::encodeName(fileName).constData()) == 0;
}

} // namespace trazeline
