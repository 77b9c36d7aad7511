// Colours of the plot and the reading of binary levels, shared by live drawing and redraw.
#pragma once

#include <QColor>
#include <cstddef>
#include <string>

namespace trazeline {

/// Grid lines.
inline const QColor GridGreen{0, 255, 0};
/// Binary traces.
inline const QColor BinaryBlue{0, 0, 255};

/// The level of bit k (counted from 1) of a binary sample's text: a digit gives its value; any
/// other character, or no such character, gives 0.
inline int BitLevel(const std::string& bits, std::size_t k) {
    if (k == 0 || k > bits.size()) {
        return 0;
    }
    const char c = bits[k - 1];
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

} // namespace trazeline
