// Colours of the plot and the reading of binary levels, shared by live drawing and redraw.
#pragma once

#include "text/numbers.h"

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

/// Where the binary traces lie, live and in the redraw: the plot's height divided into
/// BinaryLanes::Count lanes, bit k's level 0 on the k-th lane's line below the top and each level
/// of 1 lifting it half a lane.
struct BinaryLanes {
    static constexpr float Count = 10.0f;
    /// For a plot whose top edge is `top` and whose height is `height` (user coordinates).
    BinaryLanes(float top, float height)
        : top(top), band(height / Count), half(height / (2 * Count)) {}
    /// The y of bit k (counted from 1) at `level`.
    float laneY(std::size_t k, double level) const {
        return ToSingle(double(top + float(k) * band) - level * double(half));
    }
    float top, band, half;
};

} // namespace trazeline
