// Serial-port rigs for tests: a pseudo-terminal whose master side the test writes as the Tarnik
// would, and a private runtime folder in which it is offered as a virtual port.
#pragma once

#include "platform/pseudo_terminal.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <thread>

namespace trazeline::testing {

/// A pseudo-terminal pair in raw mode. The program opens device(); the test writes on the master.
class PseudoTerminal {
public:
    ~PseudoTerminal();

    bool isValid() const { return pty_.isValid(); }
    /// The slave device, e.g. /dev/pts/7.
    QString device() const { return pty_.device(); }
    /// Writes all bytes (from any thread); gives up once closeMaster() was called.
    bool write(const QByteArray& bytes) {
        return pty_.write(bytes, [this] { return !closing_; });
    }
    /// The line settings of the device as the program left them.
    termios deviceSettings() const { return pty_.deviceSettings(); }
    /// Bytes written but not yet read by the program.
    int queued() const { return pty_.unread(); }
    /// Makes a write in progress, and every later one, give up.
    void cancel() { closing_ = true; }
    /// Closes the master side: the program's device goes away, as when a simulator ends. Call it
    /// from the writing thread, or when no thread writes any more.
    void closeMaster() {
        closing_ = true;
        pty_.closeMaster();
    }

private:
    trazeline::PseudoTerminal pty_;
    std::atomic<bool> closing_{false};
};

/// Removes the serial-port lock file of `device` when the process that took it has ended: a
/// program killed while connected cannot remove it itself, and a leftover lock owned by root
/// refuses every later user of that pseudo-terminal number.
void RemoveStaleLock(const QString& device);

/// Plays a script against a pseudo-terminal from a thread of its own, as a Tarnik would send
/// while the window's event loop runs. Ending the writer cancels what is left and waits for it.
class TarnikWriter {
public:
    TarnikWriter(PseudoTerminal& pty, std::function<void(PseudoTerminal&)> script);
    ~TarnikWriter();
    bool finished() const { return finished_; }

private:
    PseudoTerminal& pty_;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

/// A private runtime folder (XDG_RUNTIME_DIR) for the life of the object, with the virtual-port
/// folder in it; the previous setting comes back afterwards.
class VirtualPortRig {
public:
    VirtualPortRig();
    ~VirtualPortRig();

    bool isValid() const;
    /// Offers target as a virtual port called name (a symbolic link in the folder).
    bool link(const QString& name, const QString& target);
    QString folder() const;

private:
    QTemporaryDir runtime_;
    QByteArray previous_;
    bool hadPrevious_ = false;
};

} // namespace trazeline::testing
