// The serial port the Tarnik is connected to: 9600 baud, 8 data bits, no parity, 1 stop bit.
#pragma once

#include "platform/byte_source.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <cstdint>
#include <optional>

class QTimer;

namespace trazeline {

/// Which file-system entry a name was when it was looked at: an entry removed and made anew is
/// another one, even under the same name.
struct EntryStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t changedSec = 0;
    std::int64_t changedNsec = 0;
    bool operator==(const EntryStamp&) const = default;
};

/// The detail line for a device that this user may not read and write: it names the group whose
/// members may (one with read and write permission on the device, other than root), or, when
/// there is none, says that only an administrator can grant access.
QString AccessDeniedText(const QString& device);

/// The lock file the serial port takes for `device` while it is open (the first lock folder the
/// serial port would use, as it names the file), whether or not it exists now.
QString SerialLockFile(const QString& device);
/// Whether the lock file at `path` exists and the process that took it has ended: a program
/// killed while connected leaves it behind, and where it cannot be removed it refuses the port.
bool LockLeftBehind(const QString& path);

/// The serial-port control of the main window, reached only through these operations. Port
/// number n stands for the n-th device of PortDevices() (platform/port_list.h), looked up when
/// the port is opened. When the open device goes away, the port stays open and waits for that
/// same device (by its stable name, not its list position) and opens it again once it is back.
class TarnikComm : public QObject, public ByteSource {
    Q_OBJECT
public:
    explicit TarnikComm(QObject* parent = nullptr);
    ~TarnikComm() override;

    /// How often a port whose device went away looks whether it is back, in milliseconds.
    static constexpr int ReturnLookMs = 250;

    /// Selects the port the next open uses. Any number is taken; one that names no device makes
    /// the open fail.
    void setCommPort(int n) { port_ = n; }
    int CommPort() const { return port_; }

    /// Opens (true) or closes (false) the port. Opening throws Failure when the port number names
    /// no device, the device is missing, access is denied or it is in use, or the port is open
    /// already; the Failure's text says why in plain words. Closing a closed port does nothing.
    void setPortOpen(bool open);
    /// True from a successful open until setPortOpen(false), also while the device is away.
    bool PortOpen() const { return open_; }
    /// The device went away and the port waits for it to come back.
    bool Away() const { return open_ && lost_; }
    /// The name of the open device that its return is recognised by (PortDevice::stableName).
    QString StableName() const { return stableName_; }

    /// Every byte waiting in the receive buffer, in arrival order; empty when none or when the
    /// port is closed. Never waits.
    QByteArray Input() override;
    /// Blocks, without running the event loop, until bytes are waiting or msecs pass; returns
    /// whether bytes are waiting. Returns at once when the device cannot deliver any more.
    bool WaitForInput(int msecs);
    /// Whether the device can still deliver text: the port is open and the device has not gone.
    bool Receiving() const;

Q_SIGNALS:
    /// Received characters are waiting. Not raised from inside WaitForInput or Input, whose
    /// caller reads the characters itself.
    void OnComm();
    /// The open device went away (unplugged, or the other end of a pseudo-terminal closed).
    /// Raised once per loss; the device is already released, and the port counts as open until
    /// setPortOpen(false). From now on the port looks for the same device every
    /// ReturnLookMs and opens it again when it is back (deviceBack).
    void deviceLost();
    /// The device that went away is open again. Raised right after the reopen, before any of its
    /// text is delivered; what it held at that moment has been dropped, as at any open.
    void deviceBack();

private:
    void onSerialError(QSerialPort::SerialPortError error);
    /// Moves whatever the device holds right now into the port's buffer, without waiting.
    void pullWaiting();
    /// Opens the device with the Tarnik's line settings; false when the open failed.
    bool openDevice(const QString& device);
    QString openFailureText(const QString& device) const;
    /// While the device is away: opens it again if it is back (ReturnLookMs).
    void lookForReturn();

    QSerialPort* serial_ = nullptr;
    int port_ = 0;
    bool open_ = false;
    bool lost_ = false;
    bool waiting_ = false; ///< inside WaitForInput or Input: the caller reads what arrives
    QByteArray salvaged_;  ///< text that was waiting when the device went away
    QString devicePath_;   ///< the opened device node, links resolved
    QString stableName_;   ///< the name the opened device comes back under
    std::optional<EntryStamp> stableStamp_; ///< that name's entry when the device was opened
    QTimer* returnLook_ = nullptr;          ///< runs while the device is away
};

} // namespace trazeline
