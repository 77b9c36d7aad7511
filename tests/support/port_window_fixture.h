// A started window with a pseudo-terminal offered to it as a port (POSIX systems only).
#pragma once

#include "support/pseudo_terminal.h"
#include "support/window_fixture.h"

namespace trazeline::testing {

/// A started window with plotting on, and a pseudo-terminal offered to it as its first port
/// ("tarnik"), not yet connected.
class PortWindowTest : public WindowTest {
protected:
    void SetUp() override;
    /// The stored analog values, oldest first.
    std::vector<double> Values() const { return probe->samples.store.AnalogVal(); }

    VirtualPortRig rig;
    PseudoTerminal pty;
};

} // namespace trazeline::testing
