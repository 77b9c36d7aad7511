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
    path_ = os::FullPath(fileName);
    const int fd = os::OpenForAppend(path_);
    if (fd < 0) {
        return false;
    }
    Adopt(fd);
    return true;
}

void LogFile::Adopt(int fd) {
    fd_ = fd;
    if (!unfinished_) {
        return;
    }
    // Only a file that still holds bytes can end in the unfinished line: a new file that took
    // the old one's number does not.
    const std::optional<os::OpenFileStamp> stamp = os::StampOfOpenFile(fd);
    if (stamp && stamp->size > 0 && stamp->device == (*unfinished_)[0] &&
        stamp->index == (*unfinished_)[1]) {
        queued_.prepend("\r\n");
        owedLineEnd_ = 2;
        partial_ = true;
        unfinished_.reset();
    }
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
        NoteLoss(1, QStringLiteral("no more than %1 MiB may wait for the disk")
                        .arg(MaxWaitingBytes / (1024 * 1024)));
        return;
    }
    queued_ += line;
    queued_ += "\r\n";
    ++waitingRecords_;
}

void LogFile::NoteLoss(qint64 records, const QString& reason) {
    if (records > 0) {
        lostRecords_ += records;
        lossReason_ = reason;
    }
}

qsizetype LogFile::WriteAll(const char* data, qsizetype size, int& error) {
    qsizetype written = 0;
    error = 0;
    while (written < size) {
        const long n = writes_->Write(fd_, data + written, std::size_t(size - written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC; // a write that takes nothing counts as a full disk
            break;
        }
        written += n;
    }
    return written;
}

bool LogFile::Flush() {
    if (queued_.isEmpty()) {
        failing_ = false;
        return true;
    }
    if (fd_ < 0) {
        lastError_ = QStringLiteral("the file is not open");
        return false;
    }
    int error = 0;
    const qsizetype written = WriteAll(queued_.constData(), queued_.size(), error);
    // Each record holds exactly one CR, at its end: the CRs written are the records now whole
    // in the file, apart from the CR of a line end owed to an unfinished line.
    qint64 ended = std::count(queued_.cbegin(), queued_.cbegin() + written, '\r');
    const qsizetype owedWritten = std::min(written, owedLineEnd_);
    if (owedLineEnd_ == 2 && owedWritten > 0) {
        --ended;
    }
    owedLineEnd_ -= owedWritten;
    waitingRecords_ -= ended;
    if (written == queued_.size()) {
        queued_.clear();
        partial_ = false;
        failing_ = false;
        return true;
    }
    // A record written in part waits with its rest, which continues it.
    if (written > 0) {
        partial_ = queued_[written - 1] != '\n';
    }
    queued_.remove(0, written);
    lastError_ = SystemError(error);
    failing_ = true;
    return false;
}

bool LogFile::FollowName() {
    if (fd_ < 0 || os::NameLeadsTo(fd_, path_)) {
        return fd_ >= 0;
    }
    if (partial_) {
        // The rest of a record cut short belongs to the file that holds its beginning.
        const qsizetype rest = queued_.indexOf('\n') + 1;
        const bool ownsRecord = owedLineEnd_ == 0 && queued_.first(rest).contains('\r');
        int error = 0;
        if (WriteAll(queued_.constData(), rest, error) < rest && ownsRecord) {
            NoteLoss(
                1,
                QStringLiteral("cut short in a file that went away (%1)").arg(SystemError(error)));
        }
        if (ownsRecord) {
            --waitingRecords_;
        }
        queued_.remove(0, rest);
        partial_ = false;
        owedLineEnd_ = 0;
    }
    // The records go on in a file of that name, as soon as one can be opened there.
    const int fd = os::OpenForAppend(path_);
    if (fd < 0) {
        lastError_ = SystemError(errno);
        failing_ = true;
        return false;
    }
    os::CloseFile(fd_);
    Adopt(fd);
    return true;
}

bool LogFile::Retry() {
    return FollowName() && Flush();
}

void LogFile::Discard() {
    ForgetQueue();
    unfinished_.reset();
}

void LogFile::ForgetQueue() {
    queued_.clear();
    waitingRecords_ = 0;
    failing_ = false;
    partial_ = false;
    owedLineEnd_ = 0;
}

bool LogFile::Close() {
    if (fd_ < 0) {
        return false;
    }
    const bool written = failing_ ? Retry() : Flush(); // the last attempt
    if (!written) {
        NoteLoss(waitingRecords_,
                 QStringLiteral("not written when the log was closed (%1)").arg(lastError_));
        if (partial_) {
            if (const std::optional<os::OpenFileStamp> stamp = os::StampOfOpenFile(fd_)) {
                unfinished_ = std::array<std::uint64_t, 2>{stamp->device, stamp->index};
            }
        }
    }
    ForgetQueue();
    // The descriptor is released even when close reports an error, so it is never retried.
    const bool closed = os::CloseFile(fd_);
    fd_ = -1;
    return written && closed;
}

bool LogFile::Delete(const QString& fileName) {
    return os::RemoveFile(fileName);
}

} // namespace trazeline
