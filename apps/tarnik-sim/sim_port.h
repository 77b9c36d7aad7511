// The simulator's side of the line: a raw pseudo-terminal offered as a virtual port, and the
// signals that end it.
#pragma once

#include "platform/pseudo_terminal.h"

#include <QString>
#include <chrono>

namespace tarniksim {

using Clock = std::chrono::steady_clock;

/// One character time at 9600 baud with 8 data bits, no parity, one stop bit: 10 bits.
constexpr std::chrono::nanoseconds CharTime{1'041'667};
/// How often a waiting simulator looks for an opening program, a hang-up or a signal.
constexpr std::chrono::milliseconds LookEvery{10};
/// How long a simulator about to go away waits at most for the program to read what was sent.
constexpr std::chrono::seconds DrainLimit{1};
/// Time a program gets after opening the port before the first byte: it drops whatever waits
/// at the moment it connects, and the scenario's first line must not be lost to that.
constexpr std::chrono::milliseconds SettleAfterOpen{100};

/// Catches Ctrl-C, SIGTERM and SIGHUP so that the simulator can remove its link and end.
void InstallStopSignals();
/// Whether one of those signals came.
bool StopRequested();
/// Sleeps for `time` with no port at all, looking out for a stop signal; false if one came.
bool RestFor(std::chrono::milliseconds time);

/// The device's side of the line: a raw pseudo-terminal whose device a program opens. A program
/// that opens it is noticed by its open, one that lets go by its close.
class SimPty {
public:
    bool isValid() const { return pty_.isValid(); }
    QString error() const { return pty_.error(); }
    /// The device a program opens, e.g. /dev/pts/7.
    QString device() const { return pty_.device(); }
    /// True while no program has the device open.
    bool hungUp() const { return pty_.openedByOthers() == 0; }
    /// Waits until a program has the device open; false when a stop signal came first.
    bool waitForOpen() const;
    /// Sleeps until `until`, looking out for a hang-up or a stop signal; false if one came.
    bool sleepUntil(Clock::time_point until) const;
    /// Writes all bytes, one character time each unless unpaced; false when the program closed
    /// the device or a stop signal came.
    bool send(const QByteArray& bytes, bool paced) const;
    /// Drops what the closed device did not read, so that the next program starts clean.
    void discardUnread() const { pty_.discardUnread(); }
    /// Waits until the program has read everything sent, at most `limit`: closing the line
    /// would drop what it has not read yet.
    void drain(Clock::duration limit) const;

private:
    trazeline::PseudoTerminal pty_;
};

/// A symbolic link to the device in the virtual-ports folder, removed again by the destructor
/// (only while it still points to this simulator's device).
class PortLink {
public:
    PortLink(const QString& folder, const QString& name, const QString& device);
    ~PortLink();
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;

    bool isValid() const { return made_; }
    QString error() const { return error_; }
    QString path() const { return path_; }

private:
    QString path_;
    QString device_;
    QString error_;
    bool made_ = false;
};

} // namespace tarniksim
