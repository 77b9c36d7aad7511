// A log file opened for appending; records are handed to the operating system at once, or a run
// of them together.
#pragma once

#include <QByteArray>
#include <QString>

namespace trazeline {

/// One open log file. Each WriteLine is a single write to the operating system (no buffering in
/// the program), so a record written is in the file even if the program is killed afterwards.
/// Records may also be queued and written together by Flush, one write for many records.
class LogFile {
public:
    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    /// Opens (creating) the named file for appending; false when it cannot be opened.
    bool Open(const QString& fileName);
    /// Writes the line and CR LF; false when the file is not open or the write fails.
    bool WriteLine(const QByteArray& line);
    /// Adds the line and CR LF to the records that the next Flush (or Close) writes.
    void Queue(const QByteArray& line);
    /// Writes the queued records; false when that fails (they are lost then, as a failed
    /// WriteLine loses its record). Nothing queued is success.
    bool Flush();
    /// Whether records are queued.
    bool hasQueued() const { return !queued_.isEmpty(); }
    /// Why the last failed write failed, in the system's words ("No space left on device").
    QString LastError() const { return lastError_; }
    /// Whether the user has been told of a failed write of this opening; set by the caller.
    bool failureReported = false;
    /// Writes what is queued and closes the file; false when it was not open or closing failed.
    bool Close();
    bool isOpen() const { return fd_ >= 0; }

    /// Deletes the named file; false when it did not exist or could not be deleted.
    static bool Delete(const QString& fileName);

private:
    bool WriteAll(const QByteArray& bytes);

    int fd_ = -1;
    QByteArray queued_;
    QString lastError_;
};

} // namespace trazeline
