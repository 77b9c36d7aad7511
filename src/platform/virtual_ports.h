// Virtual ports: a device simulator or a test rig offers its pseudo-terminal as a symbolic link in
// one folder under the user's runtime folder, and the program lists each link there as a port.
// The program, tarnik-sim, the tests and the benchmarks all take the folder from here.
#pragma once

#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <cstdio>

namespace trazeline {

/// The virtual-port folder's path below a runtime folder.
inline constexpr QLatin1String VirtualPortSubfolder("trazeline/ports");

/// The virtual-port folder in `runtimeFolder` (such as a private XDG_RUNTIME_DIR of a test),
/// without a trailing slash.
inline QString VirtualPortFolderIn(const QString& runtimeFolder) {
    return runtimeFolder + QLatin1Char('/') + VirtualPortSubfolder;
}

/// Where XDG_RUNTIME_DIR is not set, sets it to the folder Qt falls back to (/tmp/runtime-<user>),
/// so that every later look-up finds that folder without Qt's warning about the variable, which
/// it prints at each one. Called first thing by the program and the simulator.
inline void SettleRuntimeFolder() {
#ifndef Q_OS_WIN // (Windows has no such variable; Qt's runtime location is the home folder)
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        return;
    }
    static QtMessageHandler passOn = nullptr;
    passOn = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context,
                                       const QString& text) {
        if (!text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
            if (passOn) {
                passOn(type, context, text);
            } else {
                std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
            }
        }
    });
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    qInstallMessageHandler(passOn);
    if (!folder.isEmpty()) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    }
#endif
}

/// This user's virtual-port folder, without a trailing slash. QStandardPaths reads
/// XDG_RUNTIME_DIR at every call, so a rig that changes it is seen at once.
inline QString UserVirtualPortFolder() {
    return VirtualPortFolderIn(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
}

} // namespace trazeline
