// Which device each port number stands for: virtual ports first, then the system's serial devices.
#pragma once

#include <QList>
#include <QString>

namespace trazeline {

/// One port that a port number can stand for.
struct PortDevice {
    QString device;      ///< the path that is opened, e.g. /dev/ttyUSB0 or /dev/pts/7
    QString description; ///< the device in words, for the port list's tooltips
};

/// The ports that numbers 1, 2, ... stand for right now: first the virtual ports (symbolic links
/// in VirtualPortFolder(), in name order, each standing for the device it points to; links that
/// point nowhere are skipped), then the system's serial devices in natural name order.
QList<PortDevice> PortDevices();

/// Where a device simulator or test rig offers itself: a symbolic link to its pseudo-terminal
/// placed here becomes a port. The user's runtime folder + "/trazeline/ports/".
QString VirtualPortFolder();

/// Natural name order: runs of digits compare by their value, so ttyACM2 comes before ttyACM10.
bool NaturalNameLess(const QString& a, const QString& b);

} // namespace trazeline
