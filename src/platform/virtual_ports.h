// Virtual ports: a device simulator or a test rig offers its pseudo-terminal as a symbolic link in
// one folder under the user's runtime folder, and the program lists each link there as a port.
// The program, tarnik-sim, the tests and the benchmarks all take the folder from here.
#pragma once

#include <QStandardPaths>
#include <QString>

namespace trazeline {

/// The virtual-port folder's path below a runtime folder.
inline constexpr QLatin1String VirtualPortSubfolder("trazeline/ports");

/// The virtual-port folder in `runtimeFolder` (such as a private XDG_RUNTIME_DIR of a test),
/// without a trailing slash.
inline QString VirtualPortFolderIn(const QString& runtimeFolder) {
    return runtimeFolder + QLatin1Char('/') + VirtualPortSubfolder;
}

/// This user's virtual-port folder, without a trailing slash. QStandardPaths reads
/// XDG_RUNTIME_DIR at every call, so a rig that changes it is seen at once.
inline QString UserVirtualPortFolder() {
    return VirtualPortFolderIn(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
}

} // namespace trazeline
