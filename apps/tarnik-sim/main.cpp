// tarnik-sim: a simulated Tarnik on a pseudo-terminal, offered to Trazeline as a virtual port.
#include "scenario.h"
#include "sim_port.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

using namespace tarniksim;

namespace {

/// Plays one scenario from its start until the program closes the port or a signal comes.
void Play(const SimPty& pty, const ScenarioFactory& factory, bool paced) {
    // A new Scenario for each opening is what makes every play begin at the first step: the
    // position and counters live in that object, while the factory stays unchanged.
    const std::unique_ptr<Scenario> scenario = factory.Start();
    if (!pty.sleepUntil(Clock::now() + SettleAfterOpen)) {
        return;
    }
    for (;;) {
        const std::optional<Step> step = scenario->Next();
        if (!step) {
            // Said all there is: stay quiet until the program lets go of the port.
            while (pty.sleepUntil(Clock::now() + LookEvery)) {
            }
            return;
        }
        // Taken before sending, so the slot includes the sending time: a paced demo sample "100.0"
        // plus CR takes 6 × 1.04 = 6.25 ms, and the wait fills only the rest of its 50 ms. A slot
        // of 0 is already over, so the next step follows at once.
        const auto start = Clock::now();
        // For a pause step send() has no bytes and returns true without looking at the port;
        // sleepUntil() then does the waiting and notices a hang-up or a signal.
        if (!pty.send(step->bytes, paced) ||
            !pty.sleepUntil(start + std::chrono::milliseconds(step->slotMs))) {
            return;
        }
    }
}

} // namespace

// Arguments and the replay file are checked before the pseudo-terminal and the link are made, so a
// wrong command line leaves nothing in the ports folder.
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
        "               a status line and Enable Shift, then a noisy sine at 20 samples a second, "
        "an 8-bit counter as\n"
        "               \"%\" lines and a message every 3 s. Saving and time stamps are left\n"
        "               to you.\n"
        "  flood        plotting on, then about 480 lines a second: Trazeline stops the\n"
        "               connection when more than 350 arrive within a second.\n"
        "  nocr         text that never ends a line (no CR at all).\n"
        "  replay FILE  the lines of FILE, each ended by CR instead of LF or CR LF; a line\n"
        "               \"#pause MS\" waits MS milliseconds instead. Then it stays quiet."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption nameOption(
        QStringLiteral("name"), QStringLiteral("Name of the link in the ports folder (\"sim\")."),
        QStringLiteral("name"), QStringLiteral("sim"));
    const QCommandLineOption unpacedOption(
        QStringLiteral("unpaced"),
        QStringLiteral("Send each line at once instead of one character per 1.04 ms."));
    parser.addOption(nameOption);
    parser.addOption(unpacedOption);
    parser.addPositionalArgument(QStringLiteral("scenario"),
                                 QStringLiteral("demo, flood, nocr or replay"),
                                 QStringLiteral("[scenario]"));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The file to replay."),
                                 QStringLiteral("[file]"));
    // Ends the program itself on --help, --version or an unknown option.
    parser.process(app);

    const QStringList words = parser.positionalArguments();
    // Returns the exit status instead of exiting, so that main's return still runs the destructors
    // of what was already made.
    const auto fail = [](const QString& text) {
        std::fprintf(stderr, "tarnik-sim: %s\n", qPrintable(text));
        return 2;
    };
    if (words.size() > 2) {
        return fail(QStringLiteral("too many arguments; see tarnik-sim --help"));
    }
    const QString name = parser.value(nameOption);
    // The name is appended to the folder path: a slash would put the link elsewhere, and "." or
    // ".." would name a folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.'))) {
        return fail(QStringLiteral("--name wants a plain file name"));
    }
    QString error;
    const std::optional<ScenarioFactory> factory =
        ScenarioFactory::Make(words.value(0, QStringLiteral("demo")), words.value(1), error);
    if (!factory) {
        return fail(error);
    }

    // Must precede the link: a signal's default action would end the process without running the
    // destructor that removes it.
    InstallStopSignals();
    // Declared before the link, hence destroyed after it: the link goes while its device still
    // exists.
    const SimPty pty;
    if (!pty.isValid()) {
        return fail(pty.error());
    }
    const PortLink link(VirtualPortFolder(), name, pty.device());
    if (!link.isValid()) {
        return fail(link.error());
    }
    std::printf("tarnik-sim: %s is the virtual port \"%s\" (%s), playing %s\n",
                qPrintable(pty.device()), qPrintable(name), qPrintable(link.path()),
                qPrintable(words.value(0, QStringLiteral("demo"))));
    // Into a pipe or file, stdout is buffered, and the loop below may run for hours before an exit
    // would flush it.
    std::fflush(stdout);

    // Unpaced drops only the gaps between characters; slots still hold, so the demo keeps its 50
    // ms per sample.
    const bool paced = !parser.isSet(unpacedOption);
    // Play() returns alike for a hang-up and a signal; waitForOpen() tells them apart, waiting for
    // the next program or ending the loop.
    while (pty.waitForOpen()) {
        Play(pty, *factory, paced);
        pty.discardUnread();
    }
    return 0;
}
