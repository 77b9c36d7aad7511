// A log file opened for appending; records are handed to the operating system at once, or a run
// of them together, and wait in memory while the system cannot take them.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace trazeline {

/// The system's write call, replaceable so that tests can make a disk fill up and free again.
class FileWrites {
public:
    virtual ~FileWrites() = default;
    /// Writes up to `size` bytes to the descriptor; the number written, or -1 with errno set.
    virtual long Write(int fd, const char* data, std::size_t size);
};

/// One log, opened for appending. Each WriteLine is a single write to the operating system (no
/// buffering in the program), so a record written is in the file even if the program is killed
/// afterwards. Records may also be queued and written together by Flush, one write for many.
///
/// A write that fails (a full disk, a removed drive) loses nothing: what was not written waits,
/// in order, and the next Flush or Retry starts where the failed write stopped, so a record
/// written in part is finished before anything else goes to its file. At most MaxWaitingBytes
/// wait; records beyond that are lost and counted (lostRecords).
///
/// The log follows its name: once the name no longer leads to the open file (moved away by a
/// rotation, deleted, its folder removed or its drive mounted again), FollowName opens the name
/// anew, and what follows goes to the new file. Records only ever go out whole: the rest of a
/// record cut short stays with the old file, and a line that a close left unfinished is ended
/// before the next record goes to the same file.
class LogFile {
public:
    /// Records waiting for a failing file take at most this much memory.
    static constexpr qsizetype MaxWaitingBytes = 64 * 1024 * 1024; // bytes

    /// `writes` empty: the system's own write call.
    explicit LogFile(std::shared_ptr<FileWrites> writes = nullptr);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    /// Opens (creating) the named file for appending, with a fresh handle; its folder is
    /// resolved to a full path now, and reopening goes by that path. False when it cannot be
    /// opened.
    bool Open(const QString& fileName);
    /// Queues the line and CR LF and writes what waits; false when the file is not open or the
    /// write fails (the line then waits with the others).
    bool WriteLine(const QByteArray& line);
    /// Adds the line and CR LF to the records that the next Flush (or Close) writes; lost and
    /// counted when MaxWaitingBytes already wait, and lost when the file is not open.
    void Queue(const QByteArray& line);
    /// Writes every waiting record in one write; false when that fails, and then what was not
    /// written keeps waiting. Nothing waiting is success.
    bool Flush();
    /// Whether the name still leads to the open file; when it no longer does, the rest of a
    /// record written in part is finished in the old file (one attempt; else that record is
    /// lost) and the name is opened again. False while it cannot be: the records then wait and
    /// the log is failing, as on a full disk.
    bool FollowName();
    /// FollowName, then Flush: the retry after a failure.
    bool Retry();
    /// Forgets the waiting records, the failure and an unfinished line (their file is being
    /// deleted).
    void Discard();
    /// Whether records are queued.
    bool hasQueued() const { return !queued_.isEmpty(); }
    /// Whether the last write or reopening failed and records wait for one that succeeds.
    bool failing() const { return failing_; }
    /// Records not yet (wholly) in the file.
    qint64 waitingRecords() const { return waitingRecords_; }
    /// Why the last failed write or reopening failed, in the system's words ("No space left on
    /// device").
    QString LastError() const { return lastError_; }
    /// Makes a last attempt to write what waits and closes the file; false when it was not open,
    /// records could not be written (they are lost) or closing failed.
    bool Close();
    /// Records lost since this log was made: past MaxWaitingBytes, not written when it closed,
    /// or cut short in a file that went away. The count only grows.
    qint64 lostRecords() const { return lostRecords_; }
    /// Why the latest of them was lost.
    QString LossReason() const { return lossReason_; }
    bool isOpen() const { return fd_ >= 0; }
    /// The full path the log was last opened by.
    QString path() const { return path_; }

    /// Deletes the named file; false when it did not exist or could not be deleted.
    static bool Delete(const QString& fileName);

private:
    /// Takes `fd` as the open file; a line left unfinished there is ended first.
    void Adopt(int fd);
    /// Writes as much of `size` bytes as the system takes; the number written, and the reason
    /// in `error` when that is less.
    qsizetype WriteAll(const char* data, qsizetype size, int& error);
    void NoteLoss(qint64 records, const QString& reason);
    /// Forgets the waiting records and the failure.
    void ForgetQueue();

    std::shared_ptr<FileWrites> writes_;
    QString path_;
    int fd_ = -1;
    QByteArray queued_;
    qint64 waitingRecords_ = 0;
    qint64 lostRecords_ = 0;
    QString lossReason_;
    bool failing_ = false;
    QString lastError_;
    /// The queue begins with the rest of a record of which a part is in the file.
    bool partial_ = false;
    /// Bytes at the queue's head that end a line a close left unfinished (no record's own).
    qsizetype owedLineEnd_ = 0;
    /// The file (drive, number there) in which a close left a line unfinished, for the next
    /// opening of it.
    std::optional<std::array<std::uint64_t, 2>> unfinished_;
};

} // namespace trazeline
