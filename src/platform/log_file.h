// A log file opened for appending; every record is handed to the operating system at once.
#pragma once

#include <QByteArray>
#include <QString>

namespace trazeline {

/// One open log file. Each WriteLine is a single write to the operating system (no buffering in
/// the program), so a record written is in the file even if the program is killed afterwards.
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
    /// Why the last failed WriteLine failed, in the system's words ("No space left on device").
    QString LastError() const { return lastError_; }
    /// Whether the user has been told of a failed write of this opening; set by the caller.
    bool failureReported = false;
    /// Closes the file; false when it was not open or closing failed.
    bool Close();
    bool isOpen() const { return fd_ >= 0; }

    /// Deletes the named file; false when it did not exist or could not be deleted.
    static bool Delete(const QString& fileName);

private:
    int fd_ = -1;
    QString lastError_;
};

} // namespace trazeline
