// TarnikComm: the serial port over QSerialPort, and how a failed open or a vanished device is told.
#include "platform/tarnik_comm.h"

#include "platform/os.h"
#include "platform/port_list.h"
#include "text/failure.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace trazeline {

namespace {

constexpr qint32 BaudRate = 9600; // bits per second, both directions
/// Non-blocking reads that one Input() makes at most, so a sender that never pauses cannot hold
/// it; each takes whatever the device holds at that moment.
constexpr int MaxPullsPerInput = 16;

std::string Text(const QString& text) {
    return text.toStdString();
}

QString NoDeviceText(int n, qsizetype present) {
    if (n < 1) {
        return QStringLiteral("No device for this number: no entry of the port list is selected "
                              "(port number %1).")
            .arg(n);
    }
    if (present == 0) {
        return QStringLiteral("No device for this number: COM %1 was chosen, but no serial port "
                              "is present right now.")
            .arg(n);
    }
    return QStringLiteral("No device for this number: COM %1 was chosen, but only %2 serial "
                          "port(s) are present right now.")
        .arg(n)
        .arg(present);
}

} // namespace

QString SerialLockFile(const QString& device) {
    // The folders the serial port looks in, in its order; it takes the first one it can read that
    // holds the file or lets it be written.
    static const char* const Folders[] = {"/var/lock",         "/etc/locks", "/var/spool/locks",
                                          "/var/spool/uucp",   "/tmp",       "/var/tmp",
                                          "/var/lock/lockdev", "/run/lock"};
    QString name = device.startsWith(QStringLiteral("/dev/")) ? device.mid(5) : device;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.prepend(QStringLiteral("/LCK.."));
    for (const char* folder : Folders) {
        const QString path = QLatin1String(folder) + name;
        const QFileInfo info{QLatin1String(folder)};
        if (info.isReadable() && (QFileInfo::exists(path) || info.isWritable())) {
            return path;
        }
    }
    return QLatin1String("/var/lock") + name;
}

bool LockLeftBehind(const QString& path) {
    QFile lock(path);
    if (!lock.open(QIODevice::ReadOnly)) {
        return false;
    }
    const qint64 owner = lock.readLine().trimmed().toLongLong();
    return owner > 0 && os::ProcessGone(owner);
}

QString AccessDeniedText(const QString& device) {
    const QFileInfo info(device);
    const QString group = info.group();
    const bool groupMayUse =
        info.permission(QFile::ReadGroup) && info.permission(QFile::WriteGroup);
    if (groupMayUse && !group.isEmpty() && info.groupId() != 0) {
        return QStringLiteral("Permission denied: you may not open %1. Members of the group "
                              "\"%2\" may read and write it; an administrator can add you with "
                              "\"sudo usermod -aG %2 $USER\". Log out and in again afterwards.")
            .arg(device, group);
    }
    return QStringLiteral(
               "Permission denied: you may not open %1 (%2), and no group other than "
               "root may read and write it. Only an administrator can grant access, for example "
               "with a udev rule that gives the device to a group such as dialout.")
        .arg(device, os::ModeText(device));
}

TarnikComm::TarnikComm(QObject* parent)
    : QObject(parent), serial_(new QSerialPort(this)), returnLook_(new QTimer(this)) {
    returnLook_->setInterval(ReturnLookMs);
    connect(returnLook_, &QTimer::timeout, this, &TarnikComm::lookForReturn);
    connect(serial_, &QSerialPort::readyRead, this, [this] {
        if (!waiting_) {
            Q_EMIT OnComm();
        }
    });
    connect(serial_, &QSerialPort::errorOccurred, this, &TarnikComm::onSerialError);
}

TarnikComm::~TarnikComm() = default;

void TarnikComm::setPortOpen(bool open) {
    if (!open) {
        open_ = false;
        lost_ = false;
        returnLook_->stop(); // no longer waiting for a device that went away
        salvaged_.clear();
        if (serial_->isOpen()) {
            serial_->close();
        }
        return;
    }
    if (open_) {
        throw Failure("The port is open already.");
    }
    const QList<PortDevice> devices = PortDevices();
    if (port_ < 1 || port_ > devices.size()) {
        throw Failure(Text(NoDeviceText(port_, devices.size())));
    }
    const PortDevice& chosen = devices[port_ - 1];
    if (!openDevice(chosen.device)) {
        throw Failure(Text(openFailureText(chosen.device)));
    }
    open_ = true;
    lost_ = false;
    salvaged_.clear();
    devicePath_ = QFileInfo(chosen.device).canonicalFilePath();
    stableName_ = chosen.stableName.isEmpty() ? chosen.device : chosen.stableName;
    stableStamp_ = os::StampOf(stableName_);
}

bool TarnikComm::openDevice(const QString& device) {
    serial_->setPortName(device); // a name starting with "/" is taken as the device's path
    serial_->setBaudRate(BaudRate);
    serial_->setDataBits(QSerialPort::Data8);
    serial_->setParity(QSerialPort::NoParity);
    serial_->setStopBits(QSerialPort::OneStop);
    serial_->setFlowControl(QSerialPort::NoFlowControl);
    return serial_->open(QIODevice::ReadWrite);
}

QString TarnikComm::openFailureText(const QString& device) const {
    switch (serial_->error()) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("%1 is not present (any more).").arg(device);
    case QSerialPort::PermissionError:
        // Qt reports a refused open and a device held by someone else alike.
        if (os::AccessDenied(device)) {
            return AccessDeniedText(device);
        }
        if (const QString lock = SerialLockFile(device); LockLeftBehind(lock)) {
            return QStringLiteral("%1 is locked by %2, which a program that has ended left "
                                  "behind. Remove that file (its owner or an administrator can) "
                                  "and connect again.")
                .arg(device, lock);
        }
        return QStringLiteral("%1 is in use by another program. Close the other terminal or "
                              "plotting program first.")
            .arg(device);
    default:
        return QStringLiteral("%1 could not be opened: %2.").arg(device, serial_->errorString());
    }
}

void TarnikComm::onSerialError(QSerialPort::SerialPortError error) {
    if (!open_ || lost_ || !serial_->isOpen()) {
        return;
    }
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError) {
        return;
    }
    if (!os::DeviceGone(error, *serial_, devicePath_)) {
        // Qt stops watching the port after what it took for a vanished device; it is still
        // there, so the watch is switched on again (setting the buffer size restarts it).
        serial_->clearError();
        serial_->setReadBufferSize(serial_->readBufferSize());
        return;
    }
    // A vanished device keeps its descriptor readable forever, and QSerialPort would report the
    // failed read again at every turn of the event loop. Releasing the device at once stops that;
    // what it had delivered is kept for the next Input().
    lost_ = true;
    salvaged_ += serial_->readAll();
    serial_->close();
    if (!salvaged_.isEmpty()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!salvaged_.isEmpty() && !waiting_) {
                    Q_EMIT OnComm();
                }
            },
            Qt::QueuedConnection);
    }
    returnLook_->start();
    Q_EMIT deviceLost();
}

void TarnikComm::lookForReturn() {
    if (!Away()) {
        returnLook_->stop();
        return;
    }
    if (!salvaged_.isEmpty()) {
        return; // what the device said before it went is read first, never mixed with the new
    }
    // The same device is the one behind the same name: a different one that took its place in
    // the port list is not it. A link comes back made anew, by the simulator or the system that
    // offers the device; the old link left behind may point to another device by now (a
    // pseudo-terminal's number is given out again).
    const std::optional<EntryStamp> stamp = os::StampOf(stableName_);
    if (!stamp || (QFileInfo(stableName_).isSymLink() && stamp == stableStamp_)) {
        return;
    }
    const QString device = os::DeviceBehind(stableName_);
    if (device.isEmpty() || !openDevice(device)) {
        return; // not back yet, or not ready (still being set up, or held): the next look tries
    }
    if (os::PortHungUp(*serial_)) {
        serial_->close(); // the node of the device that went, not yet gone itself
        return;
    }
    returnLook_->stop();
    lost_ = false;
    devicePath_ = device;
    stableStamp_ = stamp;
    Input(); // whatever it held at the moment of opening is never handled, as at any open
    if (lost_) {
        return; // gone again at once: deviceLost was raised, and the look goes on
    }
    Q_EMIT deviceBack();
}

void TarnikComm::pullWaiting() {
    const bool wasWaiting = std::exchange(waiting_, true);
    for (int pulls = 0; pulls < MaxPullsPerInput && serial_->isOpen(); ++pulls) {
        if (!serial_->waitForReadyRead(0)) {
            break;
        }
    }
    waiting_ = wasWaiting;
}

QByteArray TarnikComm::Input() {
    if (serial_->isOpen()) {
        pullWaiting();
    }
    QByteArray text = std::exchange(salvaged_, QByteArray());
    if (serial_->isOpen()) {
        text += serial_->readAll();
    }
    return text;
}

bool TarnikComm::WaitForInput(int msecs) {
    if (!salvaged_.isEmpty()) {
        return true;
    }
    if (!serial_->isOpen()) {
        return false;
    }
    if (serial_->bytesAvailable() == 0) {
        const bool wasWaiting = std::exchange(waiting_, true);
        serial_->waitForReadyRead(std::max(0, msecs));
        waiting_ = wasWaiting;
    }
    return !salvaged_.isEmpty() || (serial_->isOpen() && serial_->bytesAvailable() > 0);
}

bool TarnikComm::Receiving() const {
    return open_ && serial_->isOpen();
}

} // namespace trazeline
