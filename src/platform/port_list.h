// Which device each port number stands for: virtual ports first, then the system's serial devices.
#pragma once

#include <QList>
#include <QString>

namespace trazeline {

/// One port that a port number can stand for.
struct PortDevice {
    QString device;      ///< the path that is opened, e.g. /dev/ttyUSB0 or /dev/pts/7
    QString description; ///< the device in words, for the port list's tooltips
    /// The name under which this same device comes back after it went away (see
    /// StableDeviceName): a virtual port's link, else a USB serial device's link in
    /// UsbSerialByIdFolder, else the device path itself.
    QString stableName;
};

/// The ports that numbers 1, 2, ... stand for right now: first the virtual ports (symbolic links
/// in VirtualPortFolder(), in name order, each standing for the device it points to; links that
/// point nowhere are skipped), then the system's serial devices in natural name order.
QList<PortDevice> PortDevices();

/// Where a device simulator or test rig offers itself: a symbolic link to its pseudo-terminal
/// placed here becomes a port. UserVirtualPortFolder() with a trailing slash.
QString VirtualPortFolder();

/// Where the system names each USB serial device after its maker, model and serial number.
inline constexpr const char* UsbSerialByIdFolder = "/dev/serial/by-id";

/// The name that stands for `device` (a resolved device path) across a replug: the link in
/// byIdFolder that points to it, else the device path itself. QFileInfo(name).canonicalFilePath()
/// gives the device behind it now, or nothing while it is away.
QString StableDeviceName(const QString& device,
                         const QString& byIdFolder = QLatin1String(UsbSerialByIdFolder));

/// Natural name order: runs of digits compare by their value, so ttyACM2 comes before ttyACM10.
bool NaturalNameLess(const QString& a, const QString& b);

} // namespace trazeline
