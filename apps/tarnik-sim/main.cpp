// tarnik-sim: a simulated Tarnik on a pseudo-terminal, offered to Trazeline as a virtual port.
#include "scenario.h"
#include "sim_port.h"

#include "platform/virtual_ports.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <memory>
#include <optional>

using namespace tarniksim;

namespace {

/// Plays a scenario on from where it stands until the program closes the port, a signal comes,
/// or an away step; returns that step's milliseconds.
std::optional<int> Play(const SimPty& pty, Scenario& scenario, bool paced) {
    // The loop in main calls this after each open, so a resumed play gets the settling time too.
    // The sleep returns false on a hang-up or a stop signal, before any step is taken.
    if (!pty.sleepUntil(Clock::now() + SettleAfterOpen)) {
        return std::nullopt;
    }
    for (;;) {
        const std::optional<Step> step = scenario.Next();
        // Only a replay can run out; the demo, flood and nocr scenarios always have a next step.
        if (!step) {
            // Said all there is: stay quiet until the program lets go of the port.
            while (pty.sleepUntil(Clock::now() + LookEvery)) {
            }
            return std::nullopt;
        }
        // Handed back before anything is sent or slept: the milliseconds are time without a port,
        // and main has to take the port down first.
        if (step->away) {
            return step->slotMs;
        }
        // The slot counts from before the send, so the time spent sending is part of it. A paced
        // demo sample such as "123.4" with its CR is 6 characters, about 6.25 ms, which leaves
        // about 44 ms of its 50 ms slot. With a slot of 0 the next step follows as soon as the
        // send is done.
        const auto start = Clock::now();
        if (!pty.send(step->bytes, paced) ||
            !pty.sleepUntil(start + std::chrono::milliseconds(step->slotMs))) {
            return std::nullopt;
        }
    }
}

/// The simulator's port: a pseudo-terminal and the link that offers it.
struct Port {
    // Declared before the link so that it is destroyed after it: when main returns, the link goes
    // first and never points to a closed device.
    std::unique_ptr<SimPty> pty;
    std::unique_ptr<PortLink> link;
    // Empty when both parts are usable. Check it before touching link, which stays null when the
    // pseudo-terminal could not be made.
    QString error;
};

// The pseudo-terminal comes first because the link needs its device path. A failure is reported in
// the result's error, not thrown.
Port Offer(const QString& name) {
    Port port;
    port.pty = std::make_unique<SimPty>();
    if (!port.pty->isValid()) {
        port.error = port.pty->error();
        return port;
    }
    port.link =
        std::make_unique<PortLink>(trazeline::UserVirtualPortFolder(), name, port.pty->device());
    if (!port.link->isValid()) {
        port.error = port.link->error();
    }
    return port;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarnik-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARNIK_SIM_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A simulated Tarnik for Trazeline, without hardware. It opens a pseudo-terminal, offers\n"
        "it as a virtual port (a link in $XDG_RUNTIME_DIR/trazeline/ports/, the first entries\n"
        "of Trazeline's port list) and plays a scenario each time a program opens the port,\n"
        "from its start, lines ended by CR, paced like a 9600-baud line. Ctrl-C ends it and\n"
        "removes the link.\n"
        "\n"
        "Scenarios:\n"
        "  demo         (default) a reset, plotting on, a title, a range, a 20 s time window,\n"
        "               a status line and Enable Shift, then a noisy sine at 20 samples a\n"
        "               second, an 8-bit counter as \"%\" lines and a message every 3 s.\n"
        "               Saving and time stamps are left to you.\n"
        "  flood        plotting on, then about 480 lines a second: Trazeline stops the\n"
        "               connection when more than 350 arrive within a second.\n"
        "  nocr         text that never ends a line (no CR at all).\n"
        "  replay FILE  the lines of FILE, each ended by CR instead of LF or CR LF; a line\n"
        "               \"#pause MS\" waits MS milliseconds instead. Then it stays quiet.\n"
        "               A line \"#away MS\" goes away as an unplugged device does: once the\n"
        "               program has read what was sent, the link is removed and the\n"
        "               pseudo-terminal closed; MS milliseconds later a\n"
        "               new one is offered under the same name. When a program opens that\n"
        "               one, the replay goes on with the line after \"#away\" (any other new\n"
        "               open, after the program closed the port itself, starts from the top)."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption nameOption(
        QStringLiteral("name"), QStringLiteral("Name of the link in the ports folder (\"sim\")."),
        QStringLiteral("name"), QStringLiteral("sim"));
    const QCommandLineOption unpacedOption(
        QStringLiteral("unpaced"),
        QStringLiteral("Send each line at once instead of one character per 1.04 ms."));
    const QCommandLineOption portsFolderOption(
        QStringLiteral("ports-folder"),
        QStringLiteral("Print the folder of the virtual ports (as Trazeline reads it) and end."));
    parser.addOption(nameOption);
    parser.addOption(unpacedOption);
    parser.addOption(portsFolderOption);
    parser.addPositionalArgument(QStringLiteral("scenario"),
                                 QStringLiteral("demo, flood, nocr or replay"),
                                 QStringLiteral("[scenario]"));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The file to replay."),
                                 QStringLiteral("[file]"));
    // Ends the program here for --help, --version or an unknown option, so nothing below has to
    // handle them.
    parser.process(app);

    if (parser.isSet(portsFolderOption)) {
        // For scripts and recipes: the one definition of the folder, not a copy of it.
        trazeline::SettleRuntimeFolder();
        std::printf("%s\n", qPrintable(trazeline::UserVirtualPortFolder()));
        return 0;
    }
    const QStringList words = parser.positionalArguments();
    const auto fail = [](const QString& text) {
        std::fprintf(stderr, "tarnik-sim: %s\n", qPrintable(text));
        return 2;
    };
    if (words.size() > 2) {
        return fail(QStringLiteral("too many arguments; see tarnik-sim --help"));
    }
    // The name becomes the last part of the link's path. A slash would lead into another folder,
    // and refusing a leading dot also rules out "." and "..".
    const QString name = parser.value(nameOption);
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.'))) {
        return fail(QStringLiteral("--name wants a plain file name"));
    }
    QString error;
    // Made before the port is offered, so a wrong scenario or an unreadable file leaves no link
    // behind. A missing second word arrives as an empty string, which replay refuses and the other
    // scenarios require.
    const std::optional<ScenarioFactory> factory =
        ScenarioFactory::Make(words.value(0, QStringLiteral("demo")), words.value(1), error);
    if (!factory) {
        return fail(error);
    }

    trazeline::SettleRuntimeFolder();
    // Must come before the link exists: from here on Ctrl-C only sets a flag, and main returns
    // normally so that the destructors remove the link.
    InstallStopSignals();
    Port port = Offer(name);
    if (!port.error.isEmpty()) {
        return fail(port.error);
    }
    std::printf("tarnik-sim: %s is the virtual port \"%s\" (%s), playing %s\n",
                qPrintable(port.pty->device()), qPrintable(name), qPrintable(port.link->path()),
                qPrintable(words.value(0, QStringLiteral("demo"))));
    // Output to a pipe is buffered in blocks; without the flush a script waiting for this line
    // would not see it while the simulator runs.
    std::fflush(stdout);

    // Unpaced drops only the gap between characters; the slots still hold, so the demo keeps to
    // its 50 ms per sample.
    const bool paced = !parser.isSet(unpacedOption);
    std::unique_ptr<Scenario> resumed; ///< the play to go on with after an away step
    // False only after a stop signal, which is the normal way out.
    while (port.pty->waitForOpen()) {
        // Moving empties resumed, so a continued play is used for one open only. If the program
        // closes the port during it, the next open gets a fresh play from the factory.
        std::unique_ptr<Scenario> scenario = resumed ? std::move(resumed) : factory->Start();
        const std::optional<int> awayMs = Play(*port.pty, *scenario, paced);
        // Either a hang-up or a stop signal; waitForOpen tells them apart on the next round.
        if (!awayMs) {
            port.pty->discardUnread();
            continue;
        }
        // Gone as an unplugged device, once what it said has arrived: first no longer offered,
        // then the line hangs up.
        port.pty->drain(DrainLimit);
        port.link.reset();
        port.pty.reset();
        std::printf("tarnik-sim: away for %d ms\n", *awayMs);
        std::fflush(stdout);
        // Stopped while away: link and pseudo-terminal are already gone, so there is nothing left
        // to remove.
        if (!RestFor(std::chrono::milliseconds(*awayMs))) {
            return 0;
        }
        // Both old parts must be gone by now, as the new link takes the same path. This can still
        // fail, for instance when another simulator took the name meanwhile.
        port = Offer(name);
        if (!port.error.isEmpty()) {
            return fail(port.error);
        }
        std::printf("tarnik-sim: back as %s under \"%s\"\n", qPrintable(port.pty->device()),
                    qPrintable(name));
        std::fflush(stdout);
        // The scenario object holds the position. In a replay of five steps with the away step
        // third, its index already stands at 3, so the next open begins with the fourth.
        resumed = std::move(scenario);
    }
    return 0;
}
