// The full redraw at 10^3 to 10^8 stored samples, and the store's memory per sample.
//
// Each case is measured in up to three ways in one run: `summarised` is frmTrazeline::redraw,
// which takes crowded pixel columns from the store's summary; `walked` hands the same batch every
// stored sample (the redraw before the summary); `every_piece` draws one canvas line per trace
// piece (skipped where that takes seconds per redraw). The summary at the end prints, per series
// and pen, each redraw's cost against the same redraw at 10^3 samples and the speed-ups, and the
// bytes the store takes per analog and per binary sample. The summarised redraw is repeated five
// times and its fastest repetition counts, so that other work on the machine does not decide
// whether its cost goals are met.
#include "plot/trace_walk.h"
#include "shell/frm_trazeline.h"
#include "support/every_piece_redraw.h"
#include "text/numbers.h"

#include "bench_start.h"

#include <QApplication>
#include <QLabel>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace trazeline;
using trazeline::testing::WindowProbe;

enum class Series { Analog, Binary };
enum class Way { Summarised, Walked, EveryPiece };

const char* Name(Series s) {
    return s == Series::Analog ? "analog" : "binary10";
}
const char* Name(Way w) {
    return w == Way::Summarised ? "summarised" : w == Way::Walked ? "walked" : "every_piece";
}

constexpr std::int64_t Sizes[] = {1000, 100000, 1000000, 10000000, 100000000};
/// Largest store drawn piece by piece: beyond it one redraw takes seconds.
std::int64_t EveryPieceLimit(Series s) {
    return s == Series::Analog ? 1000000 : 100000;
}
/// Most a summarised redraw at 10^7 and at 10^8 samples may cost against one at 10^3.
double CostGoal(std::int64_t samples) {
    return samples >= 100000000 ? 3 : samples >= 10000000 ? 2 : 0;
}

/// One offscreen main window for all cases; its canvas is the window's 400 x 250 plot.
WindowProbe& Window() {
    static WindowProbe* window = [] {
        auto* w = new frmTrazeline();
        w->show();
        return new WindowProbe(*w);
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
    WindowProbe& w = Window();
    w.samples.store.Recreate(0); // frees the previous data set before the next is made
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

void Labels(WindowProbe& w) {
    for (int i = 1; i <= 9; ++i) {
        w.ui.lblAtick[i - 1]->setText(QString::fromStdString(
            TickText(w.limits.AMin + i * ((w.limits.AMax - w.limits.AMin) / 10))));
    }
    for (int i = 1; i <= 4; ++i) {
        w.ui.lblTTick[i - 1]->setText(QString::fromStdString(
            TickText(w.limits.TMin + 2 * (i * ((w.limits.TMax - w.limits.TMin) / 10)))));
    }
}

/// The redraw before the summary: the same batch, handed every stored sample.
void WalkedRedraw(WindowProbe& w) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    Labels(w);
    PlotCanvas& c = *w.ui.PicData;
    c.Cls();
    w.DrawGrid();
    DrawAnalogTrace(c, w.limits, w.samples, TraceWalk::Every);
    DrawBinaryTraces(c, w.samples, TraceWalk::Every);
    QApplication::restoreOverrideCursor();
}

/// The plain redraw: labels, then clear, grid and one canvas line per trace piece.
void EveryPieceRedrawAndLabels(WindowProbe& w) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    Labels(w);
    trazeline::testing::EveryPieceRedraw(w);
    QApplication::restoreOverrideCursor();
}

std::string CaseName(Series s, std::int64_t n, int pen, Way way) {
    return std::string(Name(s)) + "_1e" + std::to_string(int(std::lround(std::log10(n)))) + "_pen" +
           std::to_string(pen) + "/" + Name(way);
}

void RunCase(benchmark::State& state, Series series, std::int64_t n, int pen, Way way) {
    Load(series, n);
    WindowProbe& w = Window();
    w.ui.PicData->setDrawWidth(pen);
    for (auto _ : state) {
        switch (way) {
        case Way::Summarised:
            w.redraw();
            break;
        case Way::Walked:
            WalkedRedraw(w);
            break;
        case Way::EveryPiece:
            EveryPieceRedrawAndLabels(w);
            break;
        }
        benchmark::DoNotOptimize(w.ui.PicData->image().constBits());
    }
    state.counters["samples"] = double(n);
}

/// Resident memory of this process in bytes.
double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    double size = 0, resident = 0;
    statm >> size >> resident;
    return resident * double(sysconf(_SC_PAGE_SIZE));
}

/// Bytes per stored sample: the growth of the resident memory while a fresh store of 10^7 cells
/// fills with one series (values, times and summary; the other series' cells stay untouched).
double BytesPerSample(Series series) {
    constexpr std::int64_t N = 10000000;
    const double before = ResidentBytes();
    auto store = std::make_unique<SampleStore>();
    store->Recreate(double(N));
    for (std::int64_t i = 0; i < N; ++i) {
        if (series == Series::Analog) {
            store->SetAnalogVal(i, double(i % 977));
            store->SetAnalogTime(i, double(i) / 100);
        } else {
            store->SetBinBits(i, "0101010101\r");
            store->SetBinTime(i, double(i) / 100);
        }
    }
    return (ResidentBytes() - before) / double(N);
}

/// A figure of the summary table, or "-" where a series was not measured.
std::string Cell(double value, const char* format) {
    if (std::isnan(value)) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

/// Console output as usual, and the time per iteration of every case kept for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                // The fastest repetition: other work on the machine only ever adds time.
                const double seconds = run.real_accumulated_time / double(run.iterations);
                const auto [at, added] = seconds_.emplace(run.run_name.function_name, seconds);
                if (!added) {
                    at->second = std::min(at->second, seconds);
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double ms(Series s, std::int64_t n, int pen, Way way) const {
        const auto found = seconds_.find(CaseName(s, n, pen, way));
        return found == seconds_.end() ? NAN : found->second * 1e3;
    }

    /// One line per case: the three times, each redraw's cost against its own at 10^3, and the
    /// speed-ups; returns whether the summarised redraw met its cost goals.
    bool PrintSummary() const {
        bool allMet = true;
        std::printf("\n%-20s %11s %11s %11s %9s %9s %9s %9s %s\n", "case", "summ. ms", "walked ms",
                    "every ms", "summ./1e3", "walk/1e3", "vs walk", "vs every", "goal");
        for (const Series s : {Series::Analog, Series::Binary}) {
            for (const int pen : {1, 2}) {
                const double base = ms(s, Sizes[0], pen, Way::Summarised);
                const double walkedBase = ms(s, Sizes[0], pen, Way::Walked);
                for (const std::int64_t n : Sizes) {
                    const double summarised = ms(s, n, pen, Way::Summarised);
                    if (std::isnan(summarised)) {
                        continue;
                    }
                    const double walked = ms(s, n, pen, Way::Walked);
                    const double every = ms(s, n, pen, Way::EveryPiece);
                    const double cost = summarised / base;
                    const double goal = CostGoal(n);
                    const bool met = goal == 0 || cost <= goal;
                    allMet = allMet && met;
                    char goalText[32] = "";
                    if (goal > 0) {
                        std::snprintf(goalText, sizeof goalText, "<= %.0fx %s", goal,
                                      met ? "met" : "MISSED");
                    }
                    const std::string name = CaseName(s, n, pen, Way::Summarised);
                    std::printf("%-20s %11s %11s %11s %9s %9s %9s %9s %s\n",
                                name.substr(0, name.find('/')).c_str(),
                                Cell(summarised, "%.3f").c_str(), Cell(walked, "%.3f").c_str(),
                                Cell(every, "%.3f").c_str(), Cell(cost, "%.2fx").c_str(),
                                Cell(walked / walkedBase, "%.1fx").c_str(),
                                Cell(walked / summarised, "%.1fx").c_str(),
                                Cell(every / summarised, "%.1fx").c_str(), goalText);
                }
            }
        }
        std::printf("(every_piece is not run above %lld analog or %lld binary samples: seconds per "
                    "redraw)\n",
                    static_cast<long long>(EveryPieceLimit(Series::Analog)),
                    static_cast<long long>(EveryPieceLimit(Series::Binary)));
        return allMet;
    }

private:
    std::map<std::string, double> seconds_;
};

} // namespace

int main(int argc, char** argv) {
    const BenchStart start(argc, argv);
    // Measured first, while the process holds no other store.
    const double analogBytes = BytesPerSample(Series::Analog);
    const double binaryBytes = BytesPerSample(Series::Binary);
    const double maxSamples = double(SampleStore::MaxCells() - 1);
    for (const Series s : {Series::Analog, Series::Binary}) {
        for (const std::int64_t n : Sizes) {
            if (double(n) > maxSamples) {
                std::printf("%s at %lld samples skipped: this machine's store holds at most %.0f\n",
                            Name(s), static_cast<long long>(n), maxSamples);
                continue;
            }
            for (const int pen : {1, 2}) {
                for (const Way way : {Way::Summarised, Way::Walked, Way::EveryPiece}) {
                    if (way == Way::EveryPiece && n > EveryPieceLimit(s)) {
                        continue;
                    }
                    benchmark::RegisterBenchmark(CaseName(s, n, pen, way).c_str(),
                                                 [s, n, pen, way](benchmark::State& state) {
                                                     RunCase(state, s, n, pen, way);
                                                 })
                        ->Unit(benchmark::kMillisecond)
                        ->UseRealTime()
                        ->Repetitions(way == Way::Summarised ? 5 : 1)
                        ->ReportAggregatesOnly(false);
                }
            }
        }
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool allMet = reporter.PrintSummary();
    constexpr double MemoryGoal = 17;
    std::printf("\nstore bytes per analog sample: %.2f (goal <= %.0f: %s); per binary sample: "
                "%.2f\n",
                analogBytes, MemoryGoal, analogBytes <= MemoryGoal ? "met" : "MISSED", binaryBytes);
    benchmark::Shutdown();
    return allMet && analogBytes <= MemoryGoal ? 0 : 1;
}
