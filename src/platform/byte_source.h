// Where the receive loop takes its text from: the serial port, or a scripted source in tests.
#pragma once

#include <QByteArray>

namespace trazeline {

/// A stream of received bytes, read without ever running the event loop.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    /// Every byte waiting right now, in arrival order; empty when none. Never waits.
    virtual QByteArray Input() = 0;
    /// Blocks until bytes are waiting or msecs pass; returns whether bytes are waiting. Returns at
    /// once when the source cannot deliver any more.
    virtual bool WaitForInput(int msecs) = 0;
    /// Whether the source can still deliver text (for a port: open, and the device not gone).
    virtual bool Receiving() const = 0;
};

} // namespace trazeline
