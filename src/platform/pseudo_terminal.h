// A raw pseudo-terminal pair whose master side plays a serial device: tarnik-sim, the tests'
// port rigs and the benchmarks open it and write it through this one class. POSIX only.
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <termios.h>

namespace trazeline {

/// The pair, raw at 9600 baud: CR stays CR and nothing is echoed back. A program opens
/// device(); the master side is written as the device would send. The object keeps a descriptor
/// of its own on the device, so the pair outlives a program's opens and closes, and what the
/// program has not read yet can be counted even while it holds the device exclusively.
class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isValid() const { return master_ >= 0 && device_fd_ >= 0; }
    /// Why the pair could not be made.
    QString error() const { return error_; }
    /// The device a program opens, e.g. /dev/pts/7.
    QString device() const { return device_; }
    /// Writes all bytes on the master side, one `pace` per byte when it is not zero, waiting for
    /// room while the reader is behind. Gives up with false when `goOn` returns false (asked
    /// before every piece) or the master side is closed or fails. Safe from another thread.
    bool write(const QByteArray& bytes, const std::function<bool()>& goOn,
               std::chrono::nanoseconds pace = {}) const;
    /// Bytes written but not yet read on the device side.
    int unread() const;
    /// Drops what the device side has not read.
    void discardUnread() const;
    /// The line settings of the device as the program left them.
    termios deviceSettings() const;
    /// How many descriptors other programs have open on the device at this moment (their opens
    /// and closes are watched from the start).
    int openedByOthers() const;
    /// Closes the master side: the device hangs up and goes away, as an unplugged one does.
    void closeMaster();

private:
    int master_ = -1;
    int device_fd_ = -1; ///< this object's own descriptor on the device
    int watch_ = -1;     ///< inotify descriptor watching the device's opens and closes
    mutable int opened_ = 0;
    QString device_;
    QString error_;
};

} // namespace trazeline
