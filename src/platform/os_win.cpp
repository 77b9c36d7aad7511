// The platform adapters' system calls on Windows.
#include "platform/memory.h"
#include "platform/os.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace trazeline::os {

namespace {

// Kernel handles always fit 32 bits: kept as an int, widened back with the sign (so that
// INVALID_HANDLE_VALUE and NoFile are the same).
HANDLE ToHandle(FileHandle file) {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(file));
}
FileHandle FromHandle(HANDLE handle) {
    return static_cast<FileHandle>(reinterpret_cast<std::intptr_t>(handle));
}

/// The system's last error as the errno value that means the same, so that callers read one
/// kind of error on every system.
void SetErrnoFromLastError() {
    switch (::GetLastError()) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        errno = ENOSPC;
        break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        errno = ENOENT;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        errno = EACCES;
        break;
    case ERROR_INVALID_HANDLE:
        errno = EBADF;
        break;
    default:
        errno = EIO;
        break;
    }
}

std::wstring NativePath(const QString& fileName) {
    return QDir::toNativeSeparators(fileName).toStdWString();
}

} // namespace

FileHandle OpenForAppend(const QString& fileName) {
    // Append-only access puts every write at the end, whoever else writes the file; others may
    // read, write and delete it while it is open, as on POSIX systems.
    const HANDLE file = ::CreateFileW(NativePath(fileName).c_str(), FILE_APPEND_DATA,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        SetErrnoFromLastError();
        return NoFile;
    }
    return FromHandle(file);
}

long WriteSome(FileHandle file, const char* data, std::size_t size) {
    constexpr std::size_t MaxPerCall = std::size_t(1) << 30; // WriteFile takes a 32-bit count
    DWORD written = 0;
    if (!::WriteFile(ToHandle(file), data, DWORD(std::min(size, MaxPerCall)), &written, nullptr)) {
        SetErrnoFromLastError();
        return -1;
    }
    return long(written);
}

bool CloseFile(FileHandle file) {
    return ::CloseHandle(ToHandle(file)) != 0;
}

bool RemoveFile(const QString& fileName) {
    return ::DeleteFileW(NativePath(fileName).c_str()) != 0;
}

bool NameLeadsTo(FileHandle file, const QString& fileName) {
    BY_HANDLE_FILE_INFORMATION open{};
    if (!::GetFileInformationByHandle(ToHandle(file), &open) || open.nNumberOfLinks == 0) {
        return false;
    }
    // Opened for no access at all, so that neither a writer nor a pending delete stands in the
    // way of looking.
    const HANDLE named = ::CreateFileW(NativePath(fileName).c_str(), 0,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION other{};
    const bool read = ::GetFileInformationByHandle(named, &other) != 0;
    ::CloseHandle(named);
    return read && open.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
           open.nFileIndexHigh == other.nFileIndexHigh && open.nFileIndexLow == other.nFileIndexLow;
}

std::optional<OpenFileStamp> StampOfOpenFile(FileHandle file) {
    BY_HANDLE_FILE_INFORMATION open{};
    if (!::GetFileInformationByHandle(ToHandle(file), &open)) {
        return std::nullopt;
    }
    return OpenFileStamp{
        open.dwVolumeSerialNumber, (std::uint64_t(open.nFileIndexHigh) << 32) | open.nFileIndexLow,
        std::int64_t((std::uint64_t(open.nFileSizeHigh) << 32) | open.nFileSizeLow)};
}

QString FullPath(const QString& fileName) {
    return QFileInfo(fileName).absoluteFilePath();
}

QString RuntimeFolder() {
    return QDir::tempPath();
}

QTime LocalTimeOfDay() {
    // The system applies the current time zone itself, so a change of zone shows at once.
    SYSTEMTIME local{};
    ::GetLocalTime(&local);
    return QTime(local.wHour, local.wMinute, std::min<int>(local.wSecond, 59), local.wMilliseconds);
}

std::int64_t BootClockUs() {
    // The interrupt time counts through sleep and hibernation and no clock setting moves it;
    // its precise reading (Windows 10 on) resolves 100 ns. It is looked up at run time because
    // Wine lacks it; there the tick count stands in, which also counts through sleep, but in
    // steps of the system timer (about 16 ms). The performance counter's behaviour across a
    // suspend is not documented, and the unbiased interrupt time leaves the suspend out.
    using ReadInterruptTime = VOID(WINAPI*)(PULONGLONG);
    static const ReadInterruptTime precise = [] {
        const wchar_t* const modules[] = {L"kernelbase.dll", L"kernel32.dll"};
        for (const wchar_t* module : modules) {
            if (const HMODULE handle = ::GetModuleHandleW(module)) {
                if (const FARPROC found = ::GetProcAddress(handle, "QueryInterruptTimePrecise")) {
                    return reinterpret_cast<ReadInterruptTime>(reinterpret_cast<void (*)()>(found));
                }
            }
        }
        return ReadInterruptTime(nullptr);
    }();
    if (precise != nullptr) {
        ULONGLONG hundredsOfNs = 0;
        precise(&hundredsOfNs);
        return std::int64_t(hundredsOfNs / 10);
    }
    return std::int64_t(::GetTickCount64()) * 1000;
}

bool AccessDenied(const QString&) {
    // Serial ports carry no permissions a user could lack; a refused open means that another
    // program holds the port.
    return false;
}

bool PortHungUp(QSerialPort&) {
    return false; // a lost device shows as a resource error (DeviceGone)
}

bool DeviceGone(QSerialPort::SerialPortError error, QSerialPort&, const QString&) {
    // Windows reports an unplugged device as a resource error; a failed read alone is not one.
    return error == QSerialPort::ResourceError;
}

std::optional<EntryStamp> StampOf(const QString& name) {
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    const bool listed = std::any_of(ports.cbegin(), ports.cend(), [&](const QSerialPortInfo& p) {
        return p.systemLocation().compare(name, Qt::CaseInsensitive) == 0 ||
               p.portName().compare(name, Qt::CaseInsensitive) == 0;
    });
    return listed ? std::optional<EntryStamp>(EntryStamp{}) : std::nullopt;
}

QString DeviceBehind(const QString& name) {
    return StampOf(name) ? name : QString(); // a port's name is the device itself
}

bool ProcessGone(qint64 pid) {
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (process == nullptr) {
        return ::GetLastError() == ERROR_INVALID_PARAMETER; // no such process
    }
    const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

QString ModeText(const QString&) {
    return QString();
}

} // namespace trazeline::os

namespace trazeline {

double PhysicalMemoryBytes() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    return ::GlobalMemoryStatusEx(&status) ? double(status.ullTotalPhys) : 0;
}

} // namespace trazeline
