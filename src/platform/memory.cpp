// The machine's physical memory, from sysconf.
#include "platform/memory.h"

#include <unistd.h>

namespace trazeline {

double PhysicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    return (pages > 0 && pageSize > 0) ? double(pages) * double(pageSize) : 0;
}

} // namespace trazeline
