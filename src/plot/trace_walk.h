// The full redraw's traces: the analog trace and the binary lanes, walked from the sample store
// and drawn through a TraceBatch each.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace trazeline {

class PlotCanvas;
struct PlotLimits;
struct PlotSamples;

/// How the full redraw finds the trace pieces it hands to a TraceBatch.
enum class TraceWalk {
    /// Every stored sample in index order.
    Every,
    /// Where a series' times never decrease: only the samples inside the time window, and of a
    /// pixel column crowded with samples only its first and last, its lowest and highest value
    /// taken from the store's summary. The batch draws the same lines either way.
    Summarised,
};

/// The redraw's analog trace: a piece is drawn when its right-hand sample lies strictly inside
/// the time window, from the previous sample (the first sample's piece starts at itself).
void DrawAnalogTrace(PlotCanvas& canvas, const PlotLimits& limits, const PlotSamples& samples,
                     TraceWalk walk);
/// The redraw's binary traces, one lane per bit: a sample strictly inside the window draws, for
/// every bit, a line from the previous sample's level at the previous sample's time to its own.
void DrawBinaryTraces(PlotCanvas& canvas, const PlotSamples& samples, TraceWalk walk);

/// The samples of a series that a redraw reads: its count, ending at the store's last cell.
inline std::size_t WalkedSamples(std::int64_t count, std::size_t values, std::size_t times) {
    return std::size_t(std::clamp<std::int64_t>(count, 0, std::int64_t(std::min(values, times))));
}

} // namespace trazeline
