// What the system says about its memory.
#pragma once

namespace trazeline {

/// The machine's physical memory in bytes, or 0 when the system does not tell.
double PhysicalMemoryBytes();

} // namespace trazeline
