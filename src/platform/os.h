// The few operating-system calls the platform adapters rest on, one header for both systems:
// os_posix.cpp implements them for Linux and other POSIX systems, os_win.cpp for Windows.
#pragma once

#include "platform/tarnik_comm.h"

#include <QSerialPort>
#include <QString>
#include <QTime>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace trazeline::os {

/// An open file as the system names it: a descriptor, or on Windows a handle (which always fits
/// 32 bits, so that it is kept as an int and widened back with its sign).
using FileHandle = int;
inline constexpr FileHandle NoFile = -1;

/// Opens (creating) the named file for appending only, not inherited by child processes;
/// NoFile with errno set when it cannot be opened.
FileHandle OpenForAppend(const QString& fileName);
/// One write of up to size bytes at the file's end: the number written, or -1 with errno set
/// (ENOSPC for a full disk, EINTR for an interrupted write).
long WriteSome(FileHandle file, const char* data, std::size_t size);
/// Releases the file, also when the system reports an error; false on such an error.
bool CloseFile(FileHandle file);
/// Deletes the named file; false when it did not exist or could not be deleted.
bool RemoveFile(const QString& fileName);
/// Whether the name leads to the open file, and the file has not been deleted.
bool NameLeadsTo(FileHandle file, const QString& fileName);
/// Which file an open handle is (its drive and its number there) and how long it is now.
struct OpenFileStamp {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    std::int64_t size = 0;
};
/// The stamp of the open file; none when the system cannot tell.
std::optional<OpenFileStamp> StampOfOpenFile(FileHandle file);
/// The name with its folder as a full path, resolved now (a name without a folder is in the
/// working folder); the name as it stands when the working folder cannot be resolved (removed).
QString FullPath(const QString& fileName);

/// The user's own folder for files that live only while the program runs (lock files): the
/// runtime folder on POSIX systems, the user's temporary folder on Windows (whose "runtime
/// location" in Qt is the home folder).
QString RuntimeFolder();

/// The local time of day from the system clock, following a change of time zone.
QTime LocalTimeOfDay();
/// Microseconds since the system started, counting the time it spent suspended, and moved by
/// no setting of the clock or the time zone (Linux CLOCK_BOOTTIME; Windows interrupt time).
std::int64_t BootClockUs();

/// Whether this process is refused reading and writing the device by its permissions (as
/// opposed to the device being held by another program).
bool AccessDenied(const QString& device);
/// Whether the open port's line was hung up (the device unplugged, the other end of a
/// pseudo-terminal closed) or its descriptor is no longer valid. Never on Windows, which reports
/// a lost device as a resource error instead.
bool PortHungUp(QSerialPort& port);
/// Whether a read or resource error of the open port means that its device is gone (unplugged,
/// or the other end closed), rather than a read that found nothing. `device` is the opened
/// device's resolved path.
bool DeviceGone(QSerialPort::SerialPortError error, QSerialPort& port, const QString& device);
/// The file-system entry a device's name is right now (not what it points to), or none when it
/// is gone. On Windows, where ports have no entries, an empty stamp while the system lists it.
std::optional<EntryStamp> StampOf(const QString& name);
/// The device behind a name right now (links resolved), or empty while it is away.
QString DeviceBehind(const QString& name);
/// Whether no process with this id runs any more.
bool ProcessGone(qint64 pid);
/// The device's kind and permissions, owner and group, as "ls -l" shows them (crw-rw---- root
/// dialout); empty where the system has no such permissions.
QString ModeText(const QString& device);

} // namespace trazeline::os
