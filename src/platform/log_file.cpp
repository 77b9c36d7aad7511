// A log file opened for appending, written with one system call per record or per queued run.
#include "platform/log_file.h"

#include "platform/os.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace trazeline {

namespace {
QString SystemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

long FileWrites::Write(int fd, const char* data, std::size_t size) {
    return os::WriteSome(fd, data, size);
}

LogFile::LogFile(std::shared_ptr<FileWrites> writes)
    : writes_(writes ? std::move(writes) : std::make_shared<FileWrites>()) {}

LogFile::~LogFile() {
    Close();
}

bool LogFile::Open(const QString& fileName) {
    Close();
    fileName_ = fileName;
    fd_ = os::OpenForAppend(fileName);
    return fd_ >= 0;
}

bool LogFile::WriteLine(const QByteArray& line) {
    Queue(line);
    return isOpen() && Flush();
}

void LogFile::Queue(const QByteArray& line) {
    if (fd_ < 0) {
        return; // a log that is not open loses its records
    }
    if (queued_.size() + line.size() + 2 > MaxWaitingBytes) {
        ++droppedRecords_;
        return;
    }
    queued_ += line;
    queued_ += "\r\n";
    ++waitingRecords_;
}

bool LogFile::Flush() {
    if (queued_.isEmpty()) {
        failing_ = false;
        droppedRecords_ = 0;
        return true;
    }
    if (fd_ < 0) {
        lastError_ = QStringLiteral("the file is not open");
        return false;
    }
    qsizetype written = 0;
    int error = 0;
    while (written < queued_.size()) {
        const long n = writes_->Write(fd_, queued_.constData() + written,
                                      std::size_t(queued_.size() - written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC; // a write that takes nothing counts as a full disk
            break;
        }
        written += n;
    }
    // Each record holds exactly one CR, at its end: the CRs written are the records now whole
    // in the file. A record written in part waits with its rest, which continues it.
    waitingRecords_ -= std::count(queued_.cbegin(), queued_.cbegin() + written, '\r');
    if (written == queued_.size()) {
        queued_.clear();
        failing_ = false;
        droppedRecords_ = 0;
        return true;
    }
    queued_.remove(0, written);
    lastError_ = SystemError(error);
    failing_ = true;
    return false;
}

bool LogFile::NameLeadsToOpenFile() const {
    return os::NameLeadsTo(fd_, fileName_);
}

bool LogFile::Retry() {
    if (fd_ >= 0 && !NameLeadsToOpenFile()) {
        // The file went away (with its drive, or deleted from outside): the records go on in a
        // file of the same name, as soon as one can be opened there.
        const int fd = os::OpenForAppend(fileName_);
        if (fd >= 0) {
            os::CloseFile(fd_);
            fd_ = fd;
        } else {
            lastError_ = SystemError(errno);
            return false;
        }
    }
    return Flush();
}

void LogFile::Discard() {
    queued_.clear();
    waitingRecords_ = 0;
    droppedRecords_ = 0;
    failing_ = false;
}

bool LogFile::Close() {
    lostRecords_ = 0;
    if (fd_ < 0) {
        return false;
    }
    const bool written = failing_ ? Retry() : Flush(); // the last attempt
    lostRecords_ = written ? 0 : waitingRecords_ + droppedRecords_;
    Discard();
    // The descriptor is released even when close reports an error, so it is never retried.
    const bool closed = os::CloseFile(fd_);
    fd_ = -1;
    return written && closed;
}

bool LogFile::Delete(const QString& fileName) {
    return os::RemoveFile(fileName);
}

} // namespace trazeline
