// Plays a Tarnik on a pseudo-terminal offered as a virtual port, for the CPU measurement
// (bench/cpu_load.sh): lines at a steady rate, written in chunks every 10 ms, each ended by CR,
// from the moment SIGUSR1 comes (so that nothing piles up before the program connects) until
// SIGTERM or SIGINT, or the duration ends.
//
// Kinds of stream: "analog" sends numbers only (a slow sine with some noise); "mixed" sends 10%
// binary lines ("%" and eight bits) and 5% messages among the numbers.
#include "platform/pseudo_terminal.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <signal.h>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

/// The stream's lines, the same sequence every run.
class Lines {
public:
    explicit Lines(bool mixed) : mixed_(mixed) {}
    std::string next() {
        ++n_;
        const double pick = mixed_ ? unit_(rng_) : 1.0;
        if (pick < 0.10) {
            std::string bits = "%";
            for (int k = 0; k < 8; ++k) {
                bits += unit_(rng_) < 0.5 ? '0' : '1';
            }
            return bits;
        }
        if (pick < 0.15) {
            return "Status " + std::to_string(n_) + ": all well";
        }
        char value[32];
        std::snprintf(value, sizeof value, "%.2f",
                      125 + 100 * std::sin(double(n_) / 200) + (unit_(rng_) * 10 - 5));
        return value;
    }

private:
    bool mixed_;
    long n_ = 0;
    std::mt19937 rng_{7};
    std::uniform_real_distribution<double> unit_{0.0, 1.0};
};

/// Blocks the start and stop wanted, so that they are taken where the feeder waits for them.
sigset_t BlockSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGUSR1, SIGTERM, SIGINT}) {
        sigaddset(&set, signal);
    }
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    return set;
}

/// Waits up to `wait` (not at all when it is over already) for one of `set`; returns the
/// signal, or 0 when the time ran out.
int WaitForSignal(const sigset_t& set, Clock::duration wait) {
    const auto ns = std::max<std::int64_t>(
        0, std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count());
    const timespec timeout{time_t(ns / 1000000000), long(ns % 1000000000)};
    const int got = sigtimedwait(&set, nullptr, &timeout);
    return got > 0 ? got : 0;
}

bool StopAsked() {
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, SIGTERM) || sigismember(&pending, SIGINT);
}

} // namespace

int main(int argc, char** argv) {
    const sigset_t wanted = BlockSignals();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Plays a steady Tarnik stream on a virtual port.");
    parser.addHelpOption();
    const QCommandLineOption rateOption("rate", "Lines per second (0: idle).", "lines");
    const QCommandLineOption kindOption("kind", "analog or mixed.", "kind", "analog");
    const QCommandLineOption folderOption("folder", "The virtual-port folder.", "folder");
    const QCommandLineOption nameOption("name", "Name of the virtual port.", "name", "feeder");
    const QCommandLineOption chunkOption("chunk-ms", "Milliseconds between writes.", "ms", "10");
    const QCommandLineOption durationOption("duration", "Seconds; 0 runs until stopped.", "seconds",
                                            "0");
    parser.addOptions(
        {rateOption, kindOption, folderOption, nameOption, chunkOption, durationOption});
    parser.process(app);
    if (!parser.isSet(rateOption) || !parser.isSet(folderOption)) {
        std::fprintf(stderr, "pty_feeder: --rate and --folder are needed\n");
        return 2;
    }
    const double rate = parser.value(rateOption).toDouble();
    const double stepS = parser.value(chunkOption).toDouble() / 1000;
    const double duration = parser.value(durationOption).toDouble();
    Lines lines(parser.value(kindOption) == QLatin1String("mixed"));

    trazeline::PseudoTerminal pty;
    if (!pty.isValid()) {
        std::fprintf(stderr, "pty_feeder: %s\n", qPrintable(pty.error()));
        return 1;
    }
    const QString folder = parser.value(folderOption);
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString link = folder + QLatin1Char('/') + parser.value(nameOption);
    QFile::remove(link);
    if (!QFile::link(pty.device(), link)) {
        std::fprintf(stderr, "pty_feeder: cannot offer %s\n", qPrintable(link));
        return 1;
    }
    std::printf("ready %s\n", qPrintable(pty.device()));
    std::fflush(stdout);

    long sent = 0;
    int started = 0;
    while (sigwait(&wanted, &started) != 0) {
    }
    if (started == SIGUSR1) {
        const auto start = Clock::now();
        const auto step =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(stepS));
        auto tick = start;
        const auto goOn = [] { return !StopAsked(); };
        for (;;) {
            const double since = std::chrono::duration<double>(Clock::now() - start).count();
            if (duration > 0 && since >= duration) {
                break;
            }
            const long due = long(since * rate);
            // After a stall (a busy machine) the backlog is dropped rather than sent in a burst,
            // which could push one second over the program's 350-line overload limit.
            const long most = std::max(1L, long(rate * stepS * 2));
            if (due - sent > most) {
                sent = due - most;
            }
            if (due > sent) {
                QByteArray chunk;
                for (; sent < due; ++sent) {
                    chunk += QByteArray::fromStdString(lines.next()) + '\r';
                }
                if (!pty.write(chunk, goOn)) {
                    break;
                }
            }
            tick += step;
            const int got = WaitForSignal(wanted, tick - Clock::now());
            if (got == SIGTERM || got == SIGINT) {
                break;
            }
        }
    }
    QFile::remove(link);
    std::printf("sent up to line %ld\n", sent);
    return 0;
}
