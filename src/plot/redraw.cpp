// frmTrazeline: the full redraw of labels, grid and both traces from the sample store.
#include "plot/plot_look.h"
#include "plot/trace_batch.h"
#include "shell/frm_trazeline.h"
#include "text/numbers.h"

#include <QApplication>
#include <QLabel>
#include <algorithm>
#include <new>
#include <optional>
#include <string>

namespace trazeline {

namespace {
/// The busy pointer for the whole redraw, restored however the redraw ends.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

/// One step of the redraw: a failure (or a batch that cannot get memory) skips just this step.
template <typename Step> void RedrawStep(Step&& step) {
    try {
        step();
    } catch (const Failure&) {
    } catch (const std::bad_alloc&) {
    }
}

/// Whether a sample at time t lies strictly inside the canvas's time window. The edges are the
/// canvas's single-precision values (the right edge summed in single precision); t keeps its
/// double precision. Nothing can change the canvas while the redraw runs, so they are read once.
struct TimeWindow {
    explicit TimeWindow(const PlotCanvas& c)
        : left(c.ScaleLeft()), right(c.ScaleLeft() + c.ScaleWidth()) {}
    bool inside(double t) const { return left < t && t < right; }
    double left, right;
};

/// Analog trace: a piece is drawn when its right-hand sample lies strictly inside the window, from
/// the previous sample (the first sample's piece starts at itself).
void DrawAnalogTrace(PlotCanvas& c, const PlotLimits& limits, const PlotSamples& samples) {
    const auto& values = samples.store.AnalogVal();
    const auto& times = samples.store.AnalogTime();
    const auto n = std::min<std::int64_t>(samples.AnalogCount,
                                          std::int64_t(std::min(values.size(), times.size())));
    const TimeWindow window(c);
    TraceBatch batch(c, std::nullopt);
    float prevX = 0, prevY = 0;
    bool joined = false; // the previous sample ended a drawn piece, so the pen is there
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = times[std::size_t(i)];
        const float x = ToSingle(t);
        const float y = ToSingle(limits.AMax + limits.AMin - values[std::size_t(i)]);
        if (i == 0) {
            prevX = x;
            prevY = y;
        }
        if (window.inside(t)) {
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
    batch.draw();
}

/// Binary traces, one lane per bit: a sample strictly inside the window draws, for every bit, a
/// line from the previous sample's level at the previous sample's time to its own level.
void DrawBinaryTraces(PlotCanvas& c, const PlotSamples& samples) {
    const auto& texts = samples.store.BinBits();
    const auto& times = samples.store.BinTime();
    const auto n = std::min<std::int64_t>(samples.BinCount,
                                          std::int64_t(std::min(texts.size(), times.size())));
    const TimeWindow window(c);
    const float top = c.ScaleTop();
    const float band = c.ScaleHeight() / 10.0f;
    const float half = c.ScaleHeight() / 20.0f;
    const auto laneY = [&](std::size_t k, double level) {
        return ToSingle(double(top + float(k) * band) - level * double(half));
    };
    TraceBatch batch(c, BinaryBlue);
    static const std::string NoText;
    const std::string* prevText = &NoText;
    std::optional<double> prevTime;
    for (std::int64_t j = 0; j < n; ++j) {
        const std::string& bits = texts[std::size_t(j)];
        const double t = times[std::size_t(j)];
        if (window.inside(t) && bits.size() > 1) {
            batch.countSample();
            const float x = ToSingle(t);
            const float fromX = ToSingle(prevTime.value_or(t));
            for (std::size_t k = 1; k < bits.size(); ++k) {
                const double cur = double(BitLevel(bits, k));
                const double prev = prevText->empty() ? cur : double(BitLevel(*prevText, k));
                batch.add(k - 1, fromX, laneY(k, prev), x, laneY(k, cur));
            }
        }
        prevText = &bits;
        prevTime = t;
    }
    batch.draw();
}
} // namespace

void frmTrazeline::redraw() {
    const BusyPointer busy;
    PlotCanvas& c = *ui.PicData;
    RedrawStep([&] {
        for (int i = 1; i <= 9; ++i) {
            ui.lblAtick[i - 1]->setText(QString::fromStdString(
                TickText(limits.AMin + i * ((limits.AMax - limits.AMin) / 10))));
        }
    });
    RedrawStep([&] {
        for (int i = 1; i <= 4; ++i) {
            ui.lblTTick[i - 1]->setText(QString::fromStdString(
                TickText(limits.TMin + 2 * (i * ((limits.TMax - limits.TMin) / 10)))));
        }
    });
    handOver.ResumeFromRedraw = true;
    RedrawStep([&] { c.Cls(); });
    RedrawStep([&] { DrawGrid(); });
    RedrawStep([&] { DrawAnalogTrace(c, limits, samples); });
    RedrawStep([&] { DrawBinaryTraces(c, samples); });

    // The hand-over point is the last analog sample walked, whatever was drawn; with none it is
    // what the previous redraw left.
    const auto& values = samples.store.AnalogVal();
    const auto& times = samples.store.AnalogTime();
    const auto walked = std::min<std::int64_t>(samples.AnalogCount,
                                               std::int64_t(std::min(values.size(), times.size())));
    if (walked > 0) {
        const auto last = std::size_t(walked - 1);
        handOver.PrevPointX = times[last];
        handOver.PrevPointY = limits.AMax + limits.AMin - values[last];
    }
    handOver.ResumeFromRedraw = true;
    handOver.RedrawLastX = handOver.PrevPointX;
    handOver.RedrawLastY = handOver.PrevPointY;
}

} // namespace trazeline
