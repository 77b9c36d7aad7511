// The full redraw's canvas work as its rules state it, one canvas line per trace piece: the
// reference the reduced redraw is checked against (tests/plot) and measured against (bench/).
#pragma once

#include "draw/plot_canvas.h"
#include "support/window_probe.h"
#include "text/numbers.h"

#include <QColor>
#include <cstddef>
#include <string>

namespace trazeline::testing {

/// Clears the canvas, draws the grid, then every analog piece whose right-hand sample lies
/// strictly inside the time window (from the previous sample; the first starts at itself), then
/// for every binary sample inside it one line per bit from the previous sample's level at the
/// previous sample's time.
inline void EveryPieceRedraw(WindowProbe& w) {
    PlotCanvas& c = *w.ui.PicData;
    c.Cls();
    w.DrawGrid();
    const auto inside = [&c](double t) {
        return c.ScaleLeft() < t && t < c.ScaleLeft() + c.ScaleWidth();
    };
    const auto& values = w.samples.store.AnalogVal();
    const auto& times = w.samples.store.AnalogTime();
    double px = 0, py = 0;
    for (std::size_t i = 0; i < std::size_t(w.samples.AnalogCount); ++i) {
        const double y = w.limits.AMax + w.limits.AMin - values[i];
        const double t = times[i];
        if (i == 0) {
            px = t;
            py = y;
        }
        if (inside(t)) {
            c.Line(ToSingle(px), ToSingle(py), ToSingle(t), ToSingle(y));
        }
        px = t;
        py = y;
    }
    const QColor blue(0, 0, 255);
    const auto& texts = w.samples.store.BinBits();
    const auto& binTimes = w.samples.store.BinTime();
    const auto level = [](const std::string& s, std::size_t k) {
        return k <= s.size() && s[k - 1] >= '0' && s[k - 1] <= '9' ? s[k - 1] - '0' : 0;
    };
    const std::string* prevText = nullptr;
    double prevTime = 0;
    for (std::size_t j = 0; j < std::size_t(w.samples.BinCount); ++j) {
        const std::string& bits = texts[j];
        const double t = binTimes[j];
        if (inside(t)) {
            for (std::size_t k = 1; k < bits.size(); ++k) {
                const double cur = level(bits, k);
                const double prev = prevText ? level(*prevText, k) : cur;
                const float base = c.ScaleTop() + float(k) * (c.ScaleHeight() / 10);
                c.Line(ToSingle(prevText ? prevTime : t),
                       ToSingle(base - prev * (c.ScaleHeight() / 20)), ToSingle(t),
                       ToSingle(base - cur * (c.ScaleHeight() / 20)), blue);
            }
        }
        prevText = &bits;
        prevTime = t;
    }
}

} // namespace trazeline::testing
