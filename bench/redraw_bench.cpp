// The full redraw of dense traces against a piece-by-piece drawing into the same canvas.
//
// Each case is measured twice in one run: `reduced` is frmTrazeline::redraw, `reference` the
// plain redraw that draws one canvas line per trace piece. The summary at the end prints the
// speed-up of each case and whether it meets its goal.
#include "plot/trace_batch.h"
#include "shell/frm_trazeline.h"
#include "text/numbers.h"

#include <QApplication>
#include <QLabel>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace trazeline;

enum class Series { Analog, Binary };

struct Case {
    std::string name;
    Series series;
    std::int64_t samples;
    int pen;
    double goal; ///< least speed-up wanted (0.9: keeps pace with the reference)
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"analog_1e3_pen1", Series::Analog, 1000, 1, 0.9},
        {"analog_1e3_pen2", Series::Analog, 1000, 2, 0.9},
        {"analog_1e5_pen1", Series::Analog, 100000, 1, 1},
        {"analog_1e5_pen2", Series::Analog, 100000, 2, 1},
        {"analog_1e6_pen1", Series::Analog, 1000000, 1, 60},
        {"analog_1e6_pen2", Series::Analog, 1000000, 2, 60},
        {"analog_1e7_pen1", Series::Analog, 10000000, 1, 80},
        {"analog_1e7_pen2", Series::Analog, 10000000, 2, 80},
        {"binary10_1e5_pen1", Series::Binary, 100000, 1, 40},
        {"binary10_1e5_pen2", Series::Binary, 100000, 2, 40},
    };
    return cases;
}

/// One offscreen main window for all cases; its canvas is the window's 400 x 250 plot.
frmTrazeline& Window() {
    static frmTrazeline* window = [] {
        auto* w = new frmTrazeline();
        w->show();
        return w;
    }();
    return *window;
}

/// Fills the store once per data set: a noisy sine across the 0 .. 100 s window, or ten bits
/// whose k-th lane changes with probability 2^-k per sample.
void Load(Series series, std::int64_t n) {
    static Series loadedSeries = Series::Analog;
    static std::int64_t loadedSamples = -1;
    if (series == loadedSeries && n == loadedSamples) {
        return;
    }
    frmTrazeline& w = Window();
    w.samples.store.Recreate(double(n));
    w.samples.AnalogCount = 0;
    w.samples.BinCount = 0;
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> uniform(0, 1);
    std::string bits(10, '0');
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = 100.0 * double(i) / double(n);
        if (series == Series::Analog) {
            const double v = 125 + 100 * std::sin(2 * M_PI * t / 25) + 20 * (uniform(random) - 0.5);
            w.samples.store.SetAnalogVal(i, v);
            w.samples.store.SetAnalogTime(i, t);
            ++w.samples.AnalogCount;
        } else {
            for (std::size_t k = 0; k < bits.size(); ++k) {
                if (uniform(random) < std::ldexp(1.0, -int(k))) {
                    bits[k] = bits[k] == '0' ? '1' : '0';
                }
            }
            w.samples.store.SetBinBits(i, bits + '\r');
            w.samples.store.SetBinTime(i, t);
            ++w.samples.BinCount;
        }
    }
    loadedSeries = series;
    loadedSamples = n;
}

/// The plain redraw: labels, clear, grid, then one canvas line per trace piece.
void ReferenceRedraw(frmTrazeline& w) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    for (int i = 1; i <= 9; ++i) {
        w.ui.lblAtick[i - 1]->setText(QString::fromStdString(
            TickText(w.limits.AMin + i * ((w.limits.AMax - w.limits.AMin) / 10))));
    }
    for (int i = 1; i <= 4; ++i) {
        w.ui.lblTTick[i - 1]->setText(QString::fromStdString(
            TickText(w.limits.TMin + 2 * (i * ((w.limits.TMax - w.limits.TMin) / 10)))));
    }
    PlotCanvas& c = *w.ui.PicData;
    c.Cls();
    w.DrawGrid();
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
        if (c.ScaleLeft() < t && t < c.ScaleLeft() + c.ScaleWidth()) {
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
        if (c.ScaleLeft() < t && t < c.ScaleLeft() + c.ScaleWidth()) {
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
    QApplication::restoreOverrideCursor();
}

void RunCase(benchmark::State& state, const Case& c, bool reduced) {
    Load(c.series, c.samples);
    frmTrazeline& w = Window();
    w.ui.PicData->setDrawWidth(c.pen);
    for (auto _ : state) {
        if (reduced) {
            w.redraw();
        } else {
            ReferenceRedraw(w);
        }
        benchmark::DoNotOptimize(w.ui.PicData->image().constBits());
    }
    state.counters["samples"] = double(c.samples);
}

/// Console output as usual, and the time per iteration of every case kept for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                seconds_[run.run_name.function_name] =
                    run.real_accumulated_time / double(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    /// Prints one line per case with both times and the speed-up; returns whether all goals met.
    bool PrintSummary() const {
        bool allMet = true;
        std::printf("\n%-20s %12s %12s %9s %8s\n", "case", "reduced ms", "reference ms", "speed-up",
                    "goal");
        for (const Case& c : Cases()) {
            const auto reduced = seconds_.find(c.name + "/reduced");
            const auto reference = seconds_.find(c.name + "/reference");
            if (reduced == seconds_.end() || reference == seconds_.end()) {
                continue;
            }
            const double ratio = reference->second / reduced->second;
            const bool met = ratio >= c.goal;
            allMet = allMet && met;
            std::printf("%-20s %12.3f %12.3f %8.2fx %7.1fx %s\n", c.name.c_str(),
                        reduced->second * 1e3, reference->second * 1e3, ratio, c.goal,
                        met ? "met" : "MISSED");
        }
        return allMet;
    }

private:
    std::map<std::string, double> seconds_;
};

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (const Case& c : Cases()) {
        for (const bool reduced : {true, false}) {
            benchmark::RegisterBenchmark(
                (c.name + (reduced ? "/reduced" : "/reference")).c_str(),
                [&c, reduced](benchmark::State& state) { RunCase(state, c, reduced); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool allMet = reporter.PrintSummary();
    benchmark::Shutdown();
    return allMet ? 0 : 1;
}
