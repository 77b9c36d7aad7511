// The receive path: analog lines per second through the real handlers, and the same through a
// pseudo-terminal and the real serial port.
//
// handlers/<n>: batches of n analog lines go to frmTrazeline::DispatchLines (framing, dispatch,
// store, fields, one segment each, the sample-limit check with the default 200 points and
// "Restart"); between batches the one-second tick clears the overload count and the event loop
// runs once, so each batch is painted as a frame would be.
// pty/<n>: the same batches written by a thread to the master side of a pseudo-terminal that the
// window has connected to as a virtual port; the window's own receive handler reads them. Each
// batch ends with a message line, so that the next batch starts once this one is handled.
//
// logged/<n>: the handlers' batches with the data log on (in a scratch folder), a record a line.
//
// keys/<stream>: how long Alt+P waits to be answered (Plot Data toggles) while a thread feeds the
// shown, connected window through the pseudo-terminal: 0 nothing (at rest), 1 300 lines/s in
// 10 ms chunks, 2 bursts of 100 lines every 400 ms, 3 text without a line end, 9 bytes every
// 10 ms (a device printing progress). The key is queued behind whatever the window is doing, as
// one from the window system is; its time is from the queueing until Plot Data is drawn pressed.
//
// The summary prints lines per second of both paths against their goals and their ratio, what
// the data log adds to a line, and the keys' waits against the one at rest.
#include "draw/reporter.h"
#include "shell/frm_trazeline.h"
#include "support/pseudo_terminal.h"
#include "support/window_probe.h"
#include "view/message_list.h"

#include "bench_start.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace trazeline;
using trazeline::testing::WindowProbe;

constexpr double HandlerGoal = 100000; // lines per second on one core
constexpr double PtyGoal = 20000;
/// A key waits at most this much longer under any stream than it does at rest.
constexpr double KeyGoalMs = 30; // milliseconds, the worst key against the median at rest
constexpr int KeysPerStream = 60;

/// Counts boxes instead of showing them: an overload stop in a run is reported, not waited on.
class CountingReporter : public Reporter {
public:
    int boxes = 0;
    void Beep() override {}
    void Message(QWidget*, const QString&, const QString&, const QString&) override { ++boxes; }
    bool AskYesNo(QWidget*, const QString&, const QString&) override { return false; }
};

/// n analog lines of a noisy sine, each ended by CR, continuing from line `first`.
QByteArray AnalogLines(int n, std::int64_t first) {
    QByteArray text;
    text.reserve(n * 8);
    for (int i = 0; i < n; ++i) {
        const double k = double(first + i);
        const double v = 125 + 100 * std::sin(k / 200) + 5 * std::sin(k * 7.3);
        text += QByteArray::number(v, 'f', 2);
        text += '\r';
    }
    return text;
}

struct Rig {
    std::shared_ptr<CountingReporter> reporter = std::make_shared<CountingReporter>();
    std::unique_ptr<frmTrazeline> window;

    Rig() {
        Seams seams;
        seams.reporter = reporter;
        window = std::make_unique<frmTrazeline>(seams);
        window->Form_Load();
        window->Timer2_Timer(); // the splash closes
        WindowProbe(*window).ui.chkPlot->setChecked(true);
        QApplication::processEvents();
    }
};

void RunBatches(benchmark::State& state, frmTrazeline& w) {
    const int n = int(state.range(0));
    std::int64_t line = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray text = AnalogLines(n, line);
        state.ResumeTiming();
        w.DispatchLines(text);
        w.Timer1_Timer();
        QApplication::processEvents();
        line += n;
    }
    state.SetItemsProcessed(line);
}

void Handlers(benchmark::State& state) {
    Rig rig;
    RunBatches(state, *rig.window);
    if (rig.reporter->boxes > 0) state.SkipWithError("a message box (overload stop) came up");
}

void Logged(benchmark::State& state) {
    QTemporaryDir scratch;
    const QString previous = QDir::currentPath();
    if (!scratch.isValid() || !QDir::setCurrent(scratch.path())) {
        state.SkipWithError("no scratch folder for the log");
        return;
    }
    {
        Rig rig;
        WindowProbe(*rig.window).ui.chkSaveData->setChecked(true);
        RunBatches(state, *rig.window);
        if (rig.reporter->boxes > 0) state.SkipWithError("a message box came up");
    }
    QDir::setCurrent(previous);
}

/// One message line per run, as a device that prints one line at a time delivers it, to a list
/// that holds from `from` to `from + span - 1` items before it: the list is refilled to `from`
/// items (not timed) whenever a run would take it past that. So span 1 holds `from` items each
/// time (0: an empty list; 500: a full one, whose oldest item goes), and span 100 lets the list
/// grow by a row each run, as it does while a device talks. The window is shown, and each run
/// is painted.
void Messages(benchmark::State& state) {
    Rig rig;
    frmTrazeline& w = *rig.window;
    WindowProbe probe(w);
    w.show();
    const int from = int(state.range(0));
    const int span = int(state.range(1));
    std::int64_t line = 0;
    for (auto _ : state) {
        const int held = probe.ui.lstMsgs->count();
        if (held < from || held >= from + span) {
            state.PauseTiming();
            probe.ui.lstMsgs->clear();
            while (probe.ui.lstMsgs->count() < from) {
                probe.ui.lstMsgs->append(
                    QStringLiteral("earlier message %1").arg(probe.ui.lstMsgs->count()));
            }
            QApplication::processEvents();
            state.ResumeTiming();
        }
        const QByteArray text = "device message " + QByteArray::number(line) + "\r";
        w.DispatchLines(text);
        QApplication::processEvents();
        ++line;
    }
    state.SetItemsProcessed(line);
}

/// A raw pseudo-terminal pair offered as the first virtual port, in a private runtime folder.
class VirtualPty {
public:
    bool valid() const { return linked_; }
    void write(const QByteArray& bytes) { pty_.write(bytes); }

private:
    trazeline::testing::VirtualPortRig rig_;
    trazeline::testing::PseudoTerminal pty_;
    bool linked_ =
        rig_.isValid() && pty_.isValid() && rig_.link(QStringLiteral("bench"), pty_.device());
};

/// Connects the rig's window to the pseudo-terminal, its first port; false (and the case
/// skipped) when there is none or it does not open.
bool Connect(benchmark::State& state, const VirtualPty& pty, Rig& rig) {
    if (!pty.valid()) {
        state.SkipWithError("no pseudo-terminal");
        return false;
    }
    frmTrazeline& w = *rig.window;
    WindowProbe probe(w);
    probe.ui.cboCom->setCurrentIndex(0);
    probe.ui.chkConnect->setChecked(true);
    if (rig.reporter->boxes > 0 || !probe.ui.chkConnect->isChecked()) {
        state.SkipWithError("the virtual port did not open");
        return false;
    }
    return true;
}

void Pty(benchmark::State& state) {
    VirtualPty pty;
    Rig rig;
    if (!Connect(state, pty, rig)) {
        return;
    }
    frmTrazeline& w = *rig.window;
    WindowProbe probe(w);
    const int n = int(state.range(0));
    std::int64_t line = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray text = AnalogLines(n, line);
        // Numbered: once the list holds its 500 items, its count no longer changes.
        const QString marker = QStringLiteral("end of batch %1").arg(line);
        text += marker.toLatin1() + "\r";
        const auto batchShown = [&] {
            const int count = probe.ui.lstMsgs->count();
            return count > 0 && probe.ui.lstMsgs->text(count - 1).contains(marker);
        };
        state.ResumeTiming();
        std::thread writer([&] { pty.write(text); });
        QElapsedTimer waited;
        waited.start();
        while (!batchShown() && rig.reporter->boxes == 0 && waited.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        writer.join();
        w.Timer1_Timer();
        line += n;
        if (rig.reporter->boxes > 0 || waited.elapsed() >= 10000) {
            state.SkipWithError("a batch was not handled (overload stop or lost text)");
            break;
        }
    }
    state.SetItemsProcessed(line);
    probe.ui.chkConnect->setChecked(false);
}

/// What a device sends for the key cases, until told to stop.
void FeedStream(VirtualPty& pty, int stream, const std::atomic<bool>& stop) {
    using namespace std::chrono_literals;
    std::int64_t line = 0;
    auto next = std::chrono::steady_clock::now();
    for (int tick = 0; !stop; ++tick) {
        switch (stream) {
        case 1:
            pty.write(AnalogLines(3, line));
            line += 3;
            break;
        case 2:
            if (tick % 40 == 0) {
                pty.write(AnalogLines(100, line));
                line += 100;
            }
            break;
        case 3:
            pty.write(".........");
            break;
        default:
            break;
        }
        next += 10ms;
        std::this_thread::sleep_until(next);
    }
}

void Keys(benchmark::State& state) {
    VirtualPty pty;
    Rig rig;
    frmTrazeline& w = *rig.window;
    WindowProbe probe(w);
    // No restart while the keys are timed.
    probe.ui.txtMaxSamples->setText(QStringLiteral("100000"));
    w.txtMaxSamples_LostFocus();
    w.show();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w)) {
        state.SkipWithError("the window did not become active");
        return;
    }
    if (!Connect(state, pty, rig)) {
        return;
    }
    std::atomic<bool> stop{false};
    std::thread feeder([&] { FeedStream(pty, int(state.range(0)), stop); });
    QElapsedTimer clock;
    clock.start();
    // An access key draws its check box pressed at once (the answer a person sees) and clicks it
    // a moment later, as Qt animates the click.
    qint64 answeredNs = -1;
    bool toggled = false;
    QObject::connect(probe.ui.chkPlot, &QCheckBox::pressed, &w,
                     [&] { answeredNs = clock.nsecsElapsed(); });
    QObject::connect(probe.ui.chkPlot, &QCheckBox::toggled, &w, [&] { toggled = true; });
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pauseMs(20, 80);
    std::vector<double> waits;
    const auto runEventLoopFor = [](int ms) {
        QElapsedTimer spent;
        spent.start();
        while (spent.elapsed() < ms) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, ms - int(spent.elapsed()));
        }
    };
    runEventLoopFor(300); // the stream is under way
    for (auto _ : state) {
        answeredNs = -1;
        toggled = false;
        // The key comes from another thread at any moment of the stream, as one from the window
        // system does: it waits for whatever the window is doing then.
        std::atomic<qint64> queuedNs{-1};
        std::thread user([&, pause = pauseMs(random)] {
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
            queuedNs = clock.nsecsElapsed();
            QMetaObject::invokeMethod(
                &w,
                [&] {
                    QWidget* focus = QApplication::focusWidget();
                    QTest::keyClick(focus != nullptr ? focus : &w, Qt::Key_P, Qt::AltModifier);
                },
                Qt::QueuedConnection);
        });
        const qint64 giveUpNs = clock.nsecsElapsed() + 5'000'000'000;
        while (!toggled && clock.nsecsElapsed() < giveUpNs) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        user.join();
        if (answeredNs < 0) {
            state.SkipWithError("Alt+P was not answered");
            break;
        }
        const double seconds = double(answeredNs - queuedNs) / 1e9;
        waits.push_back(seconds * 1000);
        state.SetIterationTime(seconds);
    }
    stop = true;
    feeder.join();
    if (rig.reporter->boxes > 0) {
        state.SkipWithError("a message box (overload stop) came up");
    }
    probe.ui.chkConnect->setChecked(false);
    if (!waits.empty()) {
        std::sort(waits.begin(), waits.end());
        state.counters["median_ms"] = waits[waits.size() / 2];
        state.counters["max_ms"] = waits.back();
    }
}

/// Console output as usual; keeps lines per second of every case for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto rate = run.counters.find("items_per_second");
            if (run.run_type == Run::RT_Iteration && !run.error_occurred &&
                rate != run.counters.end()) {
                linesPerSecond_[run.run_name.str()] = rate->second.value;
            }
            const auto median = run.counters.find("median_ms");
            const auto max = run.counters.find("max_ms");
            if (run.run_type == Run::RT_Iteration && !run.error_occurred &&
                median != run.counters.end() && max != run.counters.end()) {
                keyWaits_[run.run_name.str()] = {median->second.value, max->second.value};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    bool PrintSummary() const {
        bool allMet = true;
        std::printf("\n%-22s %14s %10s\n", "case", "lines/s", "goal");
        for (const auto& [name, rate] : linesPerSecond_) {
            if (name.rfind("messages", 0) == 0 || name.rfind("logged", 0) == 0) {
                continue;
            }
            const double goal = name.rfind("pty", 0) == 0 ? PtyGoal : HandlerGoal;
            const bool met = rate >= goal;
            allMet = allMet && met;
            std::printf("%-22s %14.0f %10.0f %s\n", name.c_str(), rate, goal,
                        met ? "met" : "MISSED");
        }
        const auto h = linesPerSecond_.find("handlers/300/real_time");
        const auto p = linesPerSecond_.find("pty/300/real_time");
        if (h != linesPerSecond_.end() && p != linesPerSecond_.end()) {
            std::printf("through the pseudo-terminal: %.2f of the handler path's rate\n",
                        p->second / h->second);
        }
        for (const int n : {300, 3}) {
            const auto plain = linesPerSecond_.find("handlers/" + std::to_string(n) + "/real_time");
            const auto logged = linesPerSecond_.find("logged/" + std::to_string(n) + "/real_time");
            if (plain != linesPerSecond_.end() && logged != linesPerSecond_.end()) {
                std::printf("batches of %d with the data log on: %.0f lines/s, %.2f us a line "
                            "more\n",
                            n, logged->second, 1e6 / logged->second - 1e6 / plain->second);
            }
        }
        const auto empty = linesPerSecond_.find("messages/0/1/real_time");
        if (empty != linesPerSecond_.end()) {
            for (const auto& [name, rate] : linesPerSecond_) {
                int from = 0;
                int span = 0;
                if (name == empty->first ||
                    std::sscanf(name.c_str(), "messages/%d/%d/", &from, &span) != 2) {
                    continue;
                }
                const std::string held = span == 1
                                             ? "of " + std::to_string(from)
                                             : "growing from " + std::to_string(from) + " to " +
                                                   std::to_string(std::min(from + span, 500) - 1);
                std::printf("a message to a list %s costs %.2f times one to an empty list "
                            "(%.1f us against %.1f us)\n",
                            held.c_str(), empty->second / rate, 1e6 / rate, 1e6 / empty->second);
            }
        }
        const auto rest = keyWaits_.find("keys/0/iterations:60/manual_time");
        if (rest != keyWaits_.end()) {
            std::printf("\n%-38s %10s %10s %12s\n", "Alt+P answered after, ms", "median", "max",
                        "goal (max)");
            for (const auto& [name, wait] : keyWaits_) {
                const bool atRest = name == rest->first;
                const double goal = rest->second.first + KeyGoalMs;
                const bool met = atRest || wait.second <= goal;
                allMet = allMet && met;
                std::printf("%-38s %10.1f %10.1f %12s %s\n", name.c_str(), wait.first, wait.second,
                            atRest ? "at rest" : std::to_string(int(goal)).c_str(),
                            atRest ? "" : (met ? "met" : "MISSED"));
            }
        }
        return allMet;
    }

private:
    std::map<std::string, double> linesPerSecond_;
    std::map<std::string, std::pair<double, double>> keyWaits_; ///< median and max, ms
};

} // namespace

int main(int argc, char** argv) {
    const BenchStart start(argc, argv);
    // 300 lines: a second's worth below the overload limit in one run; 3 lines: one 10 ms chunk
    // of a 300 lines/s stream (through the port, each batch's closing message would weigh too
    // much there, so the port runs the large batches only).
    benchmark::RegisterBenchmark("handlers", Handlers)->Arg(300)->Arg(3)->UseRealTime();
    benchmark::RegisterBenchmark("logged", Logged)->Arg(300)->Arg(3)->UseRealTime();
    benchmark::RegisterBenchmark("pty", Pty)->Arg(300)->UseRealTime();
    benchmark::RegisterBenchmark("keys", Keys)
        ->DenseRange(0, 3)
        ->Iterations(KeysPerStream)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("messages", Messages)
        ->Args({0, 1})
        ->Args({500, 1})
        ->Args({0, 100})
        ->Args({200, 100})
        ->Args({400, 100})
        ->UseRealTime();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool allMet = reporter.PrintSummary();
    benchmark::Shutdown();
    return allMet ? 0 : 1;
}
