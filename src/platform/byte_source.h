// Where the receive loop takes its text from: the serial port, or a scripted source in tests.
#pragma once

#include <QByteArray>

namespace trazeline {

/// A stream of received bytes. It offers no way to wait: the receive loop takes what has
/// arrived and goes back to the event loop.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    /// Every byte waiting right now, in arrival order; empty when none. Never waits.
    virtual QByteArray Input() = 0;
};

} // namespace trazeline
