// Pseudo-terminal and virtual-port rigs for the serial tests.
#include "support/pseudo_terminal.h"

#include "platform/tarnik_comm.h"
#include "platform/virtual_ports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace trazeline::testing {

PseudoTerminal::~PseudoTerminal() {
    closeMaster();
    RemoveStaleLock(device());
}

void RemoveStaleLock(const QString& device) {
    if (device.isEmpty()) {
        return;
    }
    if (const QString lock = SerialLockFile(device); LockLeftBehind(lock)) {
        QFile::remove(lock);
    }
}

// The class declares finished_ before thread_, so the flag is already false when the script
// starts; the other order could overwrite the true that a short script had set.
TarnikWriter::TarnikWriter(PseudoTerminal& pty, std::function<void(PseudoTerminal&)> script)
    : pty_(pty), thread_([this, script = std::move(script)] {
          script(pty_);
          finished_ = true;
      }) {}

// Cancelling first makes the script's current and later writes give up, so that the join can end;
// the terminal stays cancelled for a later writer too.
TarnikWriter::~TarnikWriter() {
    pty_.cancel();
    thread_.join();
}

VirtualPortRig::VirtualPortRig() {
    // qgetenv returns an empty array both for an unset variable and for an empty one, so this flag
    // tells the destructor which of the two to restore.
    hadPrevious_ = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    previous_ = qgetenv("XDG_RUNTIME_DIR");
    if (runtime_.isValid()) {
        // QStandardPaths reads the variable at every call and wants the folder private (0700).
        QFile::setPermissions(runtime_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        QDir().mkpath(folder());
    }
}

// The body puts the environment back before runtime_, a member, removes its folder.
VirtualPortRig::~VirtualPortRig() {
    if (hadPrevious_) {
        qputenv("XDG_RUNTIME_DIR", previous_);
    } else {
        qunsetenv("XDG_RUNTIME_DIR");
    }
}

bool VirtualPortRig::isValid() const {
    return runtime_.isValid() && QDir(folder()).exists();
}

QString VirtualPortRig::folder() const {
    return VirtualPortFolderIn(runtime_.path());
}

bool VirtualPortRig::link(const QString& name, const QString& target) {
    return QFile::link(target, folder() + QLatin1Char('/') + name);
}

} // namespace trazeline::testing
