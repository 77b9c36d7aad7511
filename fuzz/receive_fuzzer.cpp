// libFuzzer target: bytes as the serial port delivers them, through the receive loop of a real
// window (offscreen) into framing, dispatch, every line handler, the canvas and both logs.
//
// Input format (a plain text file with one leading option character is a valid input):
//   byte 0    options: bit 0 (1): a Timer1 tick first, which clears the overload count;
//             bit 1 (2): the device goes quiet after the last byte instead of ending it with CR;
//             bit 2 (4): the message list is topped up to its 500 items first;
//             bit 3 (8): the window is on the (offscreen) screen during the input; hidden, it
//             gets no paint events (the plot is still drawn into its image).
//             So "A" ticks, "@" does nothing, "E" ticks and fills the list, "I" ticks and shows.
//   then      the bytes the device sends. FF FF stands for one FF byte. FF followed by any other
//             byte b ends one read of the port (the text arrives in several reads) and b says
//             what happens at that point, by its low three bits, with p = b >> 3 (0 to 31):
//             1: p * 100 ms pass (both clocks move on while the run reads);
//             2: the time of day is set to 23:59:58 + p * 0.1 s, around midnight;
//             3: the time of day is set to p * 2787 s after midnight (it may go back);
//             4: once the run has ended, a Timer1 tick;
//             5: once the run has ended, one of the user's buttons, chosen by p (below);
//             6: the device came back (deviceBack) before this read's bytes are taken;
//             0, 7: nothing beyond the end of the read.
//             An input presses at most PressesPerInput buttons; later presses are left out.
//
// The window lives across inputs (creating one per input would cost most of the time); what
// would otherwise grow without bound between inputs is trimmed: the preset list, the sample
// store and the two logs. The message list keeps what the inputs left in it (it holds at most
// 500 items by itself), so later inputs meet a full list as well as an empty one.
//
// The window is told to assume a computer with little memory: a point count beyond what it
// could store is refused by the reset, as on a small machine. A large store costs little in a
// plain build (its pages are taken only as samples arrive), but the address sanitizer marks
// every byte of it on allocation and again on release.
#include "draw/reporter.h"
#include "platform/byte_source.h"
#include "platform/clock.h"
#include "platform/tarnik_comm.h"
#include "plot/sample_store.h"
#include "shell/frm_trazeline.h"
#include "support/window_probe.h"
#include "text/failure.h"
#include "view/message_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using trazeline::frmTrazeline;
using trazeline::testing::WindowProbe;

constexpr std::uint8_t Escape = 0xFF;
constexpr int MessagesShown = 500; // the list's own limit
constexpr int FillsPerInput = 2;   // times a button press may top the list up
// A person presses a few buttons a second and an input lasts milliseconds: these presses stand
// for the user acting between the device's reads. Without a bound, an input of 4 KB is 700
// presses (restarts, log deletions, list clearings, repaints), and the input's time is the
// harness's user rather than what the device sent.
constexpr int PressesPerInput = 32;
constexpr std::size_t PresetListLimit = 1024; // items; SPAN appends one per new text
constexpr double AssumedMemory = 4.0 * trazeline::SampleStore::BytesPerCell * 20000; // bytes
constexpr std::int64_t StoredSampleLimit = 20000;
constexpr int DefaultPoints = 200; // the window's own start-up point count
constexpr int InputsPerLogRestart = 4096;

/// Both clocks stand still unless the input moves them: passing time moves both, setting the
/// time of day only that.
class FuzzClock : public trazeline::Clock {
public:
    QTime now() const override { return time_; }
    std::int64_t SteadyUs() const override { return steadyUs_; }
    void setMSecs(std::int64_t msecs) {
        const std::int64_t day = 86400LL * 1000;
        time_ = QTime::fromMSecsSinceStartOfDay(int(((msecs % day) + day) % day));
    }
    void advance(std::int64_t msecs) {
        steadyUs_ += msecs * 1000;
        setMSecs(time_.msecsSinceStartOfDay() + msecs);
    }

private:
    QTime time_{12, 0, 0};
    std::int64_t steadyUs_ = 0;
};

/// Answers every box at once: Yes or No as the input chose, and counts what it was shown.
class FuzzReporter : public trazeline::Reporter {
public:
    void Beep() override { ++beeps; }
    void Message(QWidget*, const QString&, const QString&, const QString&) override { ++boxes; }
    bool AskYesNo(QWidget*, const QString&, const QString&) override {
        ++boxes;
        return answerYes;
    }

    bool answerYes = false;
    long beeps = 0;
    long boxes = 0;
};

/// One read of the port and what happens when it is taken.
struct Read {
    QByteArray bytes;
    std::uint8_t action = 0;
};

/// Hands out one read per Input() and never waits: there is always a next read until the
/// input is used up, and then the device can deliver nothing more.
class ScriptedSource : public trazeline::ByteSource {
public:
    explicit ScriptedSource(std::function<void(std::uint8_t)> onRead) : onRead_(onRead) {}

    QByteArray Input() override {
        if (reads.empty()) {
            return {};
        }
        Read read = std::move(reads.front());
        reads.pop_front();
        onRead_(read.action);
        return read.bytes;
    }

    std::deque<Read> reads;

private:
    std::function<void(std::uint8_t)> onRead_;
};

struct Harness {
    Harness() {
        const InScratch here(*this);
        trazeline::SampleStore::AssumeMemory(AssumedMemory);
        trazeline::Seams seams;
        seams.clock = clock;
        seams.reporter = reporter;
        window = std::make_unique<frmTrazeline>(seams);
        w = window.get();
        probe = std::make_unique<WindowProbe>(*w);
        w->Form_Load();
        w->Timer2_Timer();
        // Ticks come from the input only, so that one input does the same each time it runs.
        probe->ui.Timer1->stop();
        probe->ui.chkSaveData->setChecked(true);
        probe->ui.chkSaveMsgs->setChecked(true);
    }

    void FillMessageList() {
        static const QStringList earlier = [] {
            QStringList texts;
            for (int k = 0; k < MessagesShown; ++k) {
                texts.append(QStringLiteral("earlier message ") + QString::number(k));
            }
            return texts;
        }();
        for (int k = probe->ui.lstMsgs->count(); k < MessagesShown; ++k) {
            probe->ui.lstMsgs->append(earlier[k]);
        }
    }

    void Tick() { w->Timer1_Timer(); }

    void PressButton(std::uint8_t p) {
        if (pressesThisInput == PressesPerInput) {
            return;
        }
        ++pressesThisInput;
        reporter->answerYes = (p & 8) != 0;
        auto press = [](QAbstractButton* button) { button->click(); };
        switch (p % 8) {
        case 0:
            press(probe->ui.cmdDelDat);
            break;
        case 1:
            press(probe->ui.cmdDelMsgFile);
            break;
        case 2:
            press(probe->ui.cmdResetPlot);
            break;
        case 3:
            press(probe->ui.cmdClearMsgs);
            break;
        case 4:
            press(probe->ui.cmdClearMM);
            break;
        case 5:
            press(probe->ui.chkPlot);
            break;
        case 6:
            // Topping the list up is a shortcut of the harness, not something a user or the
            // device does: twice per input reaches every state a full list gives, and keeps
            // inputs that alternate clearing and filling from timing the harness's own work.
            if (fillsThisInput < FillsPerInput) {
                ++fillsThisInput;
                FillMessageList();
            }
            break;
        default:
            QApplication::processEvents();
            break; // paints the window
        }
    }

    /// Clock changes happen as the run reads; the rest waits until the run is over.
    void OnRead(std::uint8_t action) {
        const std::uint8_t p = action >> 3;
        switch (action & 7) {
        case 1:
            clock->advance(std::int64_t(p) * 100);
            break;
        case 2:
            clock->setMSecs(86398LL * 1000 + std::int64_t(p) * 100);
            break;
        case 3:
            clock->setMSecs(std::int64_t(p) * 2787 * 1000);
            break;
        case 4:
            afterRun.push_back([this] { Tick(); });
            break;
        case 5:
            afterRun.push_back([this, p] { PressButton(p); });
            break;
        case 6:
            // The device came back after going away, right before the rest of this read:
            // what it sends up to its first line end is dropped.
            Q_EMIT probe->comm->deviceBack();
            break;
        default:
            break;
        }
    }

    /// Keeps the window's state small enough that each input stays fast.
    void Trim() {
        if (std::size_t(probe->ui.cboASpans->count()) > PresetListLimit) {
            // Back to the five start-up presets, in one removal.
            const QSignalBlocker quiet(probe->ui.cboASpans);
            probe->ui.cboASpans->model()->removeRows(5, probe->ui.cboASpans->count() - 5);
        }
        if (probe->samples.AnalogCount > StoredSampleLimit ||
            probe->samples.BinCount > StoredSampleLimit) {
            trazeline::Attempt([&] { w->cmdResetPlot_Click(); });
        }
        if (probe->limits.MaxSamples > double(StoredSampleLimit) ||
            probe->limits.MaxSamples < double(DefaultPoints)) {
            // A point count left large by one input would make every later reset size a huge
            // store, which the address sanitizer makes slow to set aside; one left small would
            // make every sample of every later input restart the plot. An input that wants a
            // small count sets it itself.
            probe->ui.txtMaxSamples->setText(QString::number(DefaultPoints));
            trazeline::Attempt([&] { w->txtMaxSamples_LostFocus(); });
        }
        if (++inputs % InputsPerLogRestart == 0) {
            probe->DelDatFile();
            probe->DelMsgFile();
        }
    }

    /// Both logs are written in the working directory: a scratch folder while the window
    /// works, and libFuzzer's own folder (corpus, artifacts given as relative paths) otherwise.
    struct InScratch {
        explicit InScratch(const Harness& h) : previous(QDir::currentPath()) {
            QDir::setCurrent(h.scratch.path());
        }
        ~InScratch() { QDir::setCurrent(previous); }
        QString previous;
    };

    void Run(const std::uint8_t* data, std::size_t size) {
        if (size == 0) {
            return;
        }
        const InScratch here(*this);
        const std::uint8_t options = data[0];
        fillsThisInput = 0;
        pressesThisInput = 0;
        ScriptedSource source([this](std::uint8_t action) { OnRead(action); });
        source.reads.emplace_back();
        for (std::size_t i = 1; i < size; ++i) {
            if (data[i] != Escape || i + 1 == size) {
                source.reads.back().bytes.append(char(data[i]));
            } else if (data[++i] == Escape) {
                source.reads.back().bytes.append(char(Escape));
            } else {
                source.reads.push_back(Read{QByteArray(), data[i]});
            }
        }
        if ((options & 2) == 0) {
            source.reads.back().bytes.append('\r'); // no run has to wait out the quiet budget
        }
        if (options & 1) {
            Tick();
        }
        if (options & 4) {
            FillMessageList();
        }
        w->setVisible((options & 8) != 0);
        // A run takes one read; the next run takes the next.
        while (!source.reads.empty()) {
            w->ReceiveFrom(source);
            for (const auto& action : afterRun) {
                action();
            }
            afterRun.clear();
        }
        // A line still kept ends as the quiet budget would end it, without waiting for it.
        if (std::optional<std::string> line = probe->receive.Framer.EndNow()) {
            w->DispatchLines(std::vector<std::string>{*line});
        }
        Trim();
    }

    QTemporaryDir scratch;
    std::shared_ptr<FuzzClock> clock = std::make_shared<FuzzClock>();
    std::shared_ptr<FuzzReporter> reporter = std::make_shared<FuzzReporter>();
    std::unique_ptr<frmTrazeline> window;
    frmTrazeline* w = nullptr;
    std::unique_ptr<WindowProbe> probe; ///< the window's state and helpers
    std::vector<std::function<void()>> afterRun;
    long inputs = 0;
    int fillsThisInput = 0;
    int pressesThisInput = 0;
};

Harness* harness = nullptr;

/// The part of the window's state that decides what the next input costs, for the slow report.
struct StateAtStart {
    static StateAtStart Of(const frmTrazeline& window, const WindowProbe& w) {
        return {w.samples.AnalogCount,
                w.samples.BinCount,
                w.limits.MaxSamples,
                w.limits.TMin,
                w.limits.TMax,
                w.limits.AMin,
                w.limits.AMax,
                w.ui.lstMsgs->count(),
                w.ui.chkPlot->isChecked(),
                w.ui.chkAutoShift->isChecked(),
                window.isVisible(),
                w.ui.cboASpans->count(),
                w.logs[trazeline::DataLog].file.isOpen(),
                w.logs[trazeline::MessageLog].file.isOpen()};
    }
    long long analog, binary;
    double points, tMin, tMax, aMin, aMax;
    int messages;
    bool plot, shift, shown;
    int presets;
    bool dataLog, messageLog;
};

} // namespace

// The sanitizers' settings live in the target itself, so that replaying an input by hand behaves
// as the fuzzing run does. The environment's ASAN_OPTIONS and LSAN_OPTIONS still come on top.
//
// A small quarantine keeps the leak check after each input fast (it scans the whole heap). Freed
// memory stays with the process instead of going back to the system every 5 s, after which the
// next inputs would fault its pages in again (-rss_limit_mb bounds the process).
extern "C" const char* __asan_default_options() {
    return "halt_on_error=1:detect_leaks=1:quarantine_size_mb=16:"
           "allocator_release_to_os_interval_ms=-1";
}
extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}
// Only leaks whose allocation is made and lost entirely inside a system library belong here,
// never a leak in Trazeline's own code: fontconfig keeps parts of its parsed configuration
// (FcInitLoadConfigAndFonts, through expat) unreachable after Qt's font database loads it on the
// first text drawn. The list of used suppressions is not printed after every input.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Both live as long as the process and are never destroyed: libFuzzer ends it with exit(),
    // and a QApplication must not go before its windows.
    new QApplication(*argc, *argv);
    harness = new Harness;
    return 0;
}

/// What the process used while one input ran: processor time in user and kernel mode, page
/// faults (of them those that read from disk: a page the system took back), and the times it gave
/// the processor up or had it taken away.
struct Usage {
    static Usage Now() {
        rusage u{};
        ::getrusage(RUSAGE_SELF, &u);
        const auto ms = [](const timeval& t) { return t.tv_sec * 1000LL + t.tv_usec / 1000; };
        return {ms(u.ru_utime), ms(u.ru_stime), u.ru_minflt + u.ru_majflt,
                u.ru_majflt,    u.ru_nvcsw,     u.ru_nivcsw};
    }
    Usage operator-(const Usage& o) const {
        return {user - o.user,         system - o.system,   faults - o.faults,
                fromDisk - o.fromDisk, yielded - o.yielded, preempted - o.preempted};
    }
    long long user, system;
    long faults, fromDisk, yielded, preempted;
};

/// With TRAZELINE_FUZZ_SLOW_MS set, an input that takes longer is reported, and kept in the
/// folder TRAZELINE_FUZZ_SLOW_DIR when that is set (libFuzzer's own -timeout counts whole seconds
/// and ends the run). The report gives the processor time the input used beside the time it
/// took: an input that waited (for the machine, the disk) took longer than it worked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const long slowMs = qEnvironmentVariableIntValue("TRAZELINE_FUZZ_SLOW_MS");
    static const QString slowDir = qEnvironmentVariable("TRAZELINE_FUZZ_SLOW_DIR");
    const StateAtStart state = StateAtStart::Of(*harness->w, *harness->probe);
    const auto from = std::chrono::steady_clock::now();
    const Usage usageFrom = Usage::Now();
    harness->Run(data, size);
    const long long took = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - from)
                               .count();
    if (slowMs > 0 && took > slowMs) {
        const Usage used = Usage::Now() - usageFrom;
        const long long worked = used.user + used.system;
        std::fprintf(stderr,
                     "==Trazeline== slow input: %lld ms (processor %lld ms: user %lld, system "
                     "%lld; %ld page faults, %ld from disk; %ld waits, %ld preemptions)\n",
                     took, worked, used.user, used.system, used.faults, used.fromDisk, used.yielded,
                     used.preempted);
        // When it began (monotonic, to match a profile recorded with -k CLOCK_MONOTONIC) and
        // the window's state then: what an input costs may depend on what earlier ones left.
        std::fprintf(stderr,
                     "==Trazeline== began at %.6f s; samples %lld analog, %lld binary; points "
                     "%g; time %g to %g; values %g to %g; %d messages; %d presets; plot %s, shift "
                     "%s%s%s%s\n",
                     std::chrono::duration<double>(from.time_since_epoch()).count(), state.analog,
                     state.binary, state.points, state.tMin, state.tMax, state.aMin, state.aMax,
                     state.messages, state.presets, state.plot ? "on" : "off",
                     state.shift ? "on" : "off", state.shown ? ", shown" : "",
                     state.dataLog ? ", data log" : "", state.messageLog ? ", message log" : "");
        if (!slowDir.isEmpty()) {
            QFile file(QStringLiteral("%1/slow-%2ms-%3-%4-cpu%5ms")
                           .arg(slowDir)
                           .arg(took)
                           .arg(QCoreApplication::applicationPid())
                           .arg(harness->inputs)
                           .arg(worked));
            if (file.open(QIODevice::WriteOnly)) {
                file.write(reinterpret_cast<const char*>(data), qint64(size));
            }
        }
    }
    return 0;
}
