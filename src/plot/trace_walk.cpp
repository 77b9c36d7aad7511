// The full redraw's traces: which samples it walks and what it hands to the trace batches.
#include "plot/trace_walk.h"

#include "plot/plot_look.h"
#include "plot/plot_state.h"
#include "plot/trace_batch.h"
#include "text/numbers.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace trazeline {

namespace {
/// Whether a sample at time t lies strictly inside the canvas's time window. The edges are the
/// canvas's single-precision values (the right edge summed in single precision); t keeps its
/// double precision. Nothing can change the canvas while the redraw runs, so they are read once.
struct TimeWindow {
    explicit TimeWindow(const PlotCanvas& c)
        : left(c.ScaleLeft()), right(c.ScaleLeft() + c.ScaleWidth()) {}
    bool inside(double t) const { return left < t && t < right; }
    /// The samples inside a stretch [from, to) of times that never decrease: [first, last).
    std::pair<std::size_t, std::size_t> span(const std::vector<double>& times, std::size_t from,
                                             std::size_t to) const {
        const auto begin = times.begin();
        const auto stretchBegin = begin + std::ptrdiff_t(from);
        const auto stretchEnd = begin + std::ptrdiff_t(to);
        const auto first =
            std::partition_point(stretchBegin, stretchEnd, [this](double t) { return t <= left; });
        const auto last =
            std::partition_point(stretchBegin, stretchEnd, [this](double t) { return t < right; });
        return {std::size_t(first - begin), std::size_t(std::max(first, last) - begin)};
    }
    double left, right;
};

/// The end of the run of samples from `from` on whose x lies in `column`: the first index in
/// [from + 1, to) in a later column, or `to`. Columns never decrease along ordered times, so it
/// probes where the run would end if it were `guess` samples long (the previous run's length:
/// samples usually arrive evenly), gallops from there towards the end and then halves; a few
/// reads of the store per column, wherever they lie in it.
template <typename XOf>
std::size_t ColumnEnd(TraceBatch& batch, std::size_t from, std::size_t to, int column,
                      std::size_t guess, const XOf& xOf) {
    const auto inColumnAt = [&](std::size_t i) { return batch.columnOf(xOf(i)) <= column; };
    std::size_t inColumn = from; // a sample known to lie in the column
    std::size_t beyond = std::min(to, from + std::max<std::size_t>(guess, 1));
    if (beyond < to && inColumnAt(beyond)) {
        inColumn = beyond;
        beyond = to;
        for (std::size_t step = 1; inColumn + step < to; step *= 2) {
            if (!inColumnAt(inColumn + step)) {
                beyond = inColumn + step;
                break;
            }
            inColumn += step;
        }
    } else {
        for (std::size_t step = 1; beyond - from > step; step *= 2) {
            if (inColumnAt(beyond - step)) {
                inColumn = beyond - step;
                break;
            }
            beyond -= step;
        }
    }
    while (beyond - inColumn > 1) {
        const std::size_t middle = inColumn + (beyond - inColumn) / 2;
        (inColumnAt(middle) ? inColumn : beyond) = middle;
    }
    return beyond;
}

/// The analog points as the redraw draws them.
struct AnalogPoints {
    AnalogPoints(const PlotLimits& limits, const SampleStore& store)
        : values(store.AnalogVal()), times(store.AnalogTime()), sum(limits.AMax + limits.AMin) {}
    float x(std::size_t i) const { return ToSingle(times[i]); }
    float y(std::size_t i) const { return ToSingle(sum - values[i]); }
    const std::vector<double>& values;
    const std::vector<double>& times;
    double sum; ///< a value v is drawn at y = sum - v
};

void WalkEveryAnalogSample(TraceBatch& batch, const AnalogPoints& points, std::size_t n,
                           const TimeWindow& window) {
    float prevX = 0, prevY = 0;
    bool joined = false; // the previous sample ended a drawn piece, so the pen is there
    for (std::size_t i = 0; i < n; ++i) {
        const float x = points.x(i);
        const float y = points.y(i);
        if (i == 0) {
            prevX = x;
            prevY = y;
        }
        if (window.inside(points.times[i])) {
            batch.countSample();
            if (!joined) {
                batch.start(0, prevX, prevY);
            }
            batch.extend(0, x, y);
            joined = true;
        } else {
            joined = false;
        }
        prevX = x;
        prevY = y;
    }
}

/// Calls walk(from, to) for each stretch of the first n samples whose times never decrease (see
/// TimeBreaks), in order; false, calling nothing, when the breaks were given up.
template <typename Walk>
bool ForEachOrderedStretch(const TimeBreaks& breaks, std::size_t n, const Walk& walk) {
    if (breaks.tooMany) {
        return false;
    }
    std::size_t from = 0;
    for (const std::size_t start : breaks.starts) {
        if (start >= n) {
            break;
        }
        walk(from, start);
        from = start;
    }
    if (from < n) {
        walk(from, n);
    }
    return true;
}

/// A stretch [from, to) of times that never decrease: its samples inside the window are
/// consecutive, entered from the sample before them (in the stretch or not), as a walk of every
/// sample draws them.
void WalkSummarisedAnalogSamples(TraceBatch& batch, const SampleStore& store,
                                 const AnalogPoints& points, std::size_t from, std::size_t to,
                                 const TimeWindow& window) {
    const auto [first, last] = window.span(points.times, from, to);
    if (first == last) {
        return;
    }
    batch.countSamples(std::int64_t(last - first));
    const std::size_t entry = first > 0 ? first - 1 : first;
    batch.start(0, points.x(entry), points.y(entry));
    if (!batch.reducing()) {
        for (std::size_t i = first; i < last; ++i) {
            batch.extend(0, points.x(i), points.y(i));
        }
        return;
    }
    const auto xOf = [&points](std::size_t i) { return points.x(i); };
    std::size_t guess = 1;
    for (std::size_t i = first; i < last;) {
        const std::size_t end = ColumnEnd(batch, i, last, batch.columnOf(points.x(i)), guess, xOf);
        guess = end - i;
        batch.extend(0, points.x(i), points.y(i));
        if (end - i > std::size_t(TraceBatch::RunKept)) {
            const ValueRange range = store.AnalogRange(i, end);
            if (!range.hasNaN()) {
                // The highest value is the lowest y.
                batch.extendRun(0, std::int64_t(end - i - 1), ToSingle(points.sum - range.high),
                                ToSingle(points.sum - range.low), points.x(end - 1),
                                points.y(end - 1));
                i = end;
                continue;
            }
        }
        for (++i; i < end; ++i) {
            batch.extend(0, points.x(i), points.y(i));
        }
    }
}

/// The binary walk's memory of the sample before the next one.
struct BinaryWalk {
    const std::string* prevText;
    std::optional<double> prevTime;
};

/// Binary samples [from, to), every one; `counted`: the batch has counted them already.
void WalkBinarySamples(TraceBatch& batch, const BinaryLanes& lanes, const TimeWindow& window,
                       const SampleStore& store, std::size_t from, std::size_t to, BinaryWalk& walk,
                       bool counted = false) {
    static const std::string NoText;
    for (std::size_t j = from; j < to; ++j) {
        const std::string& bits = store.BinBits()[j];
        const double t = store.BinTime()[j];
        if (window.inside(t) && bits.size() > 1) {
            if (!counted) {
                batch.countSample();
            }
            const float x = ToSingle(t);
            const float fromX = ToSingle(walk.prevTime.value_or(t));
            const std::string& prevText = walk.prevText ? *walk.prevText : NoText;
            for (std::size_t k = 1; k < bits.size(); ++k) {
                const double cur = double(BitLevel(bits, k));
                const double prev = prevText.empty() ? cur : double(BitLevel(prevText, k));
                batch.add(k - 1, fromX, lanes.laneY(k, prev), x, lanes.laneY(k, cur));
            }
        }
        walk.prevText = &bits;
        walk.prevTime = t;
    }
}

/// A stretch [from, to) of times that never decrease: its samples inside are consecutive; a
/// crowded column of texts that are all plain bits of one length is drawn from its bits' levels.
void WalkSummarisedBinarySamples(TraceBatch& batch, const BinaryLanes& lanes,
                                 const TimeWindow& window, const SampleStore& store,
                                 std::size_t from, std::size_t to) {
    const auto& texts = store.BinBits();
    const auto& times = store.BinTime();
    const auto [first, last] = window.span(times, from, to);
    if (first == last) {
        return;
    }
    BinaryWalk walk{nullptr, std::nullopt};
    if (first > 0) {
        walk = {&texts[first - 1], times[first - 1]};
    }
    if (!store.BinLevels(first, last).regular()) {
        WalkBinarySamples(batch, lanes, window, store, first, last, walk);
        return;
    }
    // Every text inside has bits, so every sample inside is drawn.
    batch.countSamples(std::int64_t(last - first));
    if (!batch.reducing()) {
        WalkBinarySamples(batch, lanes, window, store, first, last, walk, true);
        return;
    }
    const auto xOf = [&times](std::size_t i) { return ToSingle(times[i]); };
    std::size_t guess = 1;
    for (std::size_t i = first; i < last;) {
        const std::size_t end = ColumnEnd(batch, i, last, batch.columnOf(xOf(i)), guess, xOf);
        guess = end - i;
        WalkBinarySamples(batch, lanes, window, store, i, i + 1, walk, true);
        if (end - i <= std::size_t(TraceBatch::RunKept)) {
            WalkBinarySamples(batch, lanes, window, store, i + 1, end, walk, true);
            i = end;
            continue;
        }
        const BitLevels levels = store.BinLevels(i, end);
        const std::string& lastText = texts[end - 1];
        for (std::size_t k = 1; k < levels.length; ++k) {
            const auto bit = std::uint16_t(1u << (k - 1));
            float low = std::numeric_limits<float>::infinity();
            float high = -low;
            for (const int level : {0, 1}) {
                if ((level == 0 ? levels.zeros : levels.ones) & bit) {
                    low = std::min(low, lanes.laneY(k, level));
                    high = std::max(high, lanes.laneY(k, level));
                }
            }
            batch.extendRun(k - 1, std::int64_t(end - i - 1), low, high, xOf(end - 1),
                            lanes.laneY(k, BitLevel(lastText, k)));
        }
        walk = {&lastText, times[end - 1]};
        i = end;
    }
}
} // namespace

void DrawAnalogTrace(PlotCanvas& c, const PlotLimits& limits, const PlotSamples& samples,
                     TraceWalk walk) {
    const SampleStore& store = samples.store;
    const std::size_t n =
        WalkedSamples(samples.AnalogCount, store.AnalogVal().size(), store.AnalogTime().size());
    const TimeWindow window(c);
    const AnalogPoints points(limits, store);
    TraceBatch batch(c, std::nullopt);
    const auto stretch = [&](std::size_t from, std::size_t to) {
        WalkSummarisedAnalogSamples(batch, store, points, from, to, window);
    };
    if (walk != TraceWalk::Summarised || !ForEachOrderedStretch(store.AnalogBreaks(), n, stretch)) {
        WalkEveryAnalogSample(batch, points, n, window);
    }
    batch.draw();
}

void DrawBinaryTraces(PlotCanvas& c, const PlotSamples& samples, TraceWalk walk) {
    const SampleStore& store = samples.store;
    const std::size_t n =
        WalkedSamples(samples.BinCount, store.BinBits().size(), store.BinTime().size());
    const TimeWindow window(c);
    const BinaryLanes lanes(c.ScaleTop(), c.ScaleHeight());
    TraceBatch batch(c, BinaryBlue);
    const auto stretch = [&](std::size_t from, std::size_t to) {
        WalkSummarisedBinarySamples(batch, lanes, window, store, from, to);
    };
    if (walk != TraceWalk::Summarised || !ForEachOrderedStretch(store.BinBreaks(), n, stretch)) {
        BinaryWalk every{nullptr, std::nullopt};
        WalkBinarySamples(batch, lanes, window, store, 0, n, every);
    }
    batch.draw();
}

} // namespace trazeline
