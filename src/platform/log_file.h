// A log file opened for appending; records are handed to the operating system at once, or a run
// of them together, and wait in memory while the system cannot take them.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <memory>

namespace trazeline {

/// The system's write call, replaceable so that tests can make a disk fill up and free again.
class FileWrites {
public:
    virtual ~FileWrites() = default;
    /// Writes up to `size` bytes to the descriptor; the number written, or -1 with errno set.
    virtual long Write(int fd, const char* data, std::size_t size);
};

/// One open log file. Each WriteLine is a single write to the operating system (no buffering in
/// the program), so a record written is in the file even if the program is killed afterwards.
/// Records may also be queued and written together by Flush, one write for many records.
///
/// A write that fails (a full disk, a removed drive) loses nothing: what was not written waits,
/// in order, and the next Flush or Retry starts where the failed write stopped. At most
/// MaxWaitingBytes wait; records beyond that are dropped and counted.
class LogFile {
public:
    /// Records waiting for a failing file take at most this much memory.
    static constexpr qsizetype MaxWaitingBytes = 64 * 1024 * 1024; // bytes

    /// `writes` empty: the system's own write call.
    explicit LogFile(std::shared_ptr<FileWrites> writes = nullptr);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    /// Opens (creating) the named file for appending; false when it cannot be opened.
    bool Open(const QString& fileName);
    /// Queues the line and CR LF and writes what waits; false when the file is not open or the
    /// write fails (the line then waits with the others).
    bool WriteLine(const QByteArray& line);
    /// Adds the line and CR LF to the records that the next Flush (or Close) writes; dropped and
    /// counted when MaxWaitingBytes already wait, and lost when the file is not open.
    void Queue(const QByteArray& line);
    /// Writes every waiting record in one write; false when that fails, and then what was not
    /// written keeps waiting. Nothing waiting is success.
    bool Flush();
    /// Flush after a failure; when the name no longer leads to the file that is open (it was
    /// removed, with its drive or alone), the same name is opened again for appending first.
    bool Retry();
    /// Forgets the waiting records and the failure (their file is being deleted).
    void Discard();
    /// Whether records are queued.
    bool hasQueued() const { return !queued_.isEmpty(); }
    /// Whether the last write failed and records wait for a write that succeeds.
    bool failing() const { return failing_; }
    /// Records not yet (wholly) in the file, and records dropped since the failure began.
    qint64 waitingRecords() const { return waitingRecords_; }
    qint64 droppedRecords() const { return droppedRecords_; }
    /// Why the last failed write failed, in the system's words ("No space left on device").
    QString LastError() const { return lastError_; }
    /// Makes a last attempt to write what waits and closes the file; false when it was not open,
    /// records could not be written (lostRecords) or closing failed.
    bool Close();
    /// Records that the last Close could not write (and dropped ones), lost with the closing.
    qint64 lostRecords() const { return lostRecords_; }
    bool isOpen() const { return fd_ >= 0; }

    /// Deletes the named file; false when it did not exist or could not be deleted.
    static bool Delete(const QString& fileName);

private:
    /// Whether the name still leads to the open file.
    bool NameLeadsToOpenFile() const;

    std::shared_ptr<FileWrites> writes_;
    QString fileName_;
    int fd_ = -1;
    QByteArray queued_;
    qint64 waitingRecords_ = 0;
    qint64 droppedRecords_ = 0;
    qint64 lostRecords_ = 0;
    bool failing_ = false;
    QString lastError_;
};

} // namespace trazeline
