// The serial port the Tarnik is connected to: 9600 baud, 8 data bits, no parity, 1 stop bit.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QSerialPort;

namespace trazeline {

/// The serial-port control of the main window, reached only through these operations.
class TarnikComm : public QObject {
    Q_OBJECT
public:
    explicit TarnikComm(QObject* parent = nullptr);
    ~TarnikComm() override;

    /// Selects the port the next open uses: number n is the n-th device of PortDevices().
    void setCommPort(int n);
    int CommPort() const { return port_; }

    /// Opens (true) or closes (false) the port. Opening throws Failure when the port number
    /// names no device, the device is missing, access is denied or it is in use; the Failure's
    /// text says why in plain words.
    void setPortOpen(bool open);
    bool PortOpen() const;

    /// Every byte waiting in the receive buffer, in arrival order; empty when none. Never waits.
    QByteArray Input();
    /// Blocks until more bytes arrive or msecs pass; returns whether bytes are waiting.
    /// Does not run the event loop.
    bool WaitForInput(int msecs);

    /// The devices that port numbers 1, 2, ... stand for right now: first the virtual ports
    /// (symbolic links in VirtualPortFolder(), in name order, dangling links skipped), then the
    /// system's serial devices in natural name order.
    static QStringList PortDevices();
    /// Where a device simulator or test rig places links to its pseudo-terminals.
    static QString VirtualPortFolder();

Q_SIGNALS:
    /// Received characters are waiting.
    void OnComm();
    /// The open device went away (unplugged, or the other end of a pseudo-terminal closed).
    void deviceLost();

private:
    QSerialPort* serial_ = nullptr;
    int port_ = 0;
    bool lost_ = false;
};

} // namespace trazeline
