// The two programs as processes: tarnik-sim's port, pacing, signals and options; trazeline's
// command line answered without a display.
#include "e2e/sim_process.h"
#include "platform/virtual_ports.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace trazeline::testing {
namespace {

// An upper bound, not a delay: the waits return as soon as their condition holds, so only a
// failing test spends the full time.
constexpr int Eventually = 15000; // ms

/// A private runtime folder with nothing in it yet, as on a fresh login.
class SimProcessTest : public ::testing::Test {
protected:
    // A runtime folder is expected to be open to its owner alone. A failed assertion here keeps
    // the test body from running.
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    /// Opens the simulator's device as the program would, and reads until `until` holds.
    QByteArray ReadFrom(SimProcess& sim, const std::function<bool(const QByteArray&)>& until) {
        QSerialPort port;
        // The link is resolved first, so the port is opened by its real device path.
        port.setPortName(QFileInfo(sim.linkPath()).canonicalFilePath());
        if (!port.open(QIODevice::ReadWrite)) {
            // ASSERT macros need a void function, so the failure is recorded by hand and the
            // caller gets an empty array.
            ADD_FAILURE() << port.errorString().toStdString();
            return {};
        }
        QByteArray received;
        const bool done = QTest::qWaitFor(
            [&] {
                // Each poll waits up to 10 ms for new bytes and appends them. The condition sees
                // everything received so far, and the result may hold more than the condition
                // asked for.
                port.waitForReadyRead(10);
                received += port.readAll();
                return until(received);
            },
            Eventually);
        // A timeout marks the test as failed but still returns the partial text, so the caller's
        // own checks run on it.
        EXPECT_TRUE(done) << "received only: " << received.toStdString();
        return received;
    }

    // Each test gets a new fixture and so a new folder. It outlives the SimProcess objects, which
    // are locals of the test body.
    QTemporaryDir runtime;
};

TEST_F(SimProcessTest, OffersItsPortInAPrivateFolderAndRemovesTheLinkOnEachStopSignal) {
    // All three rounds share one runtime folder, so the second and third also show that a stopped
    // simulator leaves nothing that hinders the next one.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        SimProcess sim({QStringLiteral("demo")}, runtime.path());
        ASSERT_TRUE(sim.waitForPort()) << sim.process().readAllStandardError().toStdString();
        const QString ports = VirtualPortFolderIn(runtime.path());
        for (const QString& folder : {QFileInfo(ports).path(), ports}) {
            // Qt keeps owner, current user, group and other in four hex digits. The mask 0x7077
            // drops the current user's digit, which repeats rights held through the others, so
            // owner-only access leaves exactly 0x7000.
            EXPECT_EQ(QFile::permissions(folder) & 0x7077,
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
                << folder.toStdString();
        }
        EXPECT_TRUE(QFileInfo(sim.linkPath()).isSymLink());
        EXPECT_TRUE(QFileInfo(sim.linkPath()).canonicalFilePath().startsWith("/dev/pts/"));

        ::kill(pid_t(sim.process().processId()), signal);
        ASSERT_TRUE(sim.process().waitForFinished(Eventually));
        // A signal the simulator did not handle would end it as CrashExit. A normal exit with code
        // 0 shows that it caught the signal and shut down by itself.
        EXPECT_EQ(sim.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(sim.process().exitCode(), 0);
        // isSymLink looks at the link itself. An existence check would follow it and also report
        // false for a leftover link whose device is gone.
        EXPECT_FALSE(QFileInfo(sim.linkPath()).isSymLink()) << "link left behind";
    }
}

TEST_F(SimProcessTest, PortsFolderNamesTheFolderTheProgramListsForScripts) {
    SimProcess sim({QStringLiteral("--ports-folder")}, runtime.path());
    ASSERT_TRUE(sim.process().waitForFinished(Eventually));
    EXPECT_EQ(sim.process().exitCode(), 0);
    // The comparison is exact, so a script can rely on the output being the path and one newline,
    // with nothing around it.
    EXPECT_EQ(sim.process().readAllStandardOutput().toStdString(),
              (VirtualPortFolderIn(runtime.path()) + QLatin1Char('\n')).toStdString());
    EXPECT_TRUE(QDir(runtime.path()).isEmpty()) << "it offers no port";
}

TEST_F(SimProcessTest, DemoOpensWithTheDirectivesThatShowThePlotThenSamples) {
    SimProcess sim({}, runtime.path());
    ASSERT_TRUE(sim.waitForPort());
    // Twenty carriage returns guarantee twenty complete lines. The checks below use the first 19,
    // nine directives and ten samples, so a line cut off at the end of the read does no harm.
    const QByteArray received =
        ReadFrom(sim, [](const QByteArray& text) { return text.count('\r') >= 20; });
    const QList<QByteArray> lines = received.split('\r');
    ASSERT_GE(lines.size(), 20);
    EXPECT_EQ(lines.mid(0, 9),
              (QList<QByteArray>{"!PNTS 6000", "!RSET", "!PLOT ON", "!TITLTarnik simulator (demo)",
                                 "!AMIN 0", "!AMAX 200", "!TMAX 20",
                                 "!USRSSimulated Tarnik: noisy sine, 8-bit counter", "!SHFT ON"}));
    EXPECT_FALSE(received.contains("!SAV")) << "saving stays the user's choice";
    EXPECT_FALSE(received.contains("!TSMP")) << "time stamps stay the user's choice";
    // A carriage return alone ends each line, which is why the text is split on it.
    EXPECT_FALSE(received.contains('\n'));
    int numbers = 0;
    for (const QByteArray& line : lines.mid(9, 10)) {
        bool ok = false;
        const double value = line.toDouble(&ok);
        // The bounds match the 0 and 200 of the !AMIN and !AMAX lines. Text that is no number
        // leaves ok false and is not counted, and up to two of the ten lines may be so.
        numbers += ok && value >= 0 && value <= 200;
    }
    EXPECT_GE(numbers, 8);
}

TEST_F(SimProcessTest, ALineTakesOneCharacterTimePerCharacterUnlessUnpaced) {
    QTemporaryDir scripts;
    QFile script(scripts.filePath(QStringLiteral("long.txt")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The file's newline goes out as a carriage return, so 499 letters and one terminator make 500
    // characters. At ten bits each, with start and stop bit, that is 5000 bits, or about 521 ms at
    // 9600 baud.
    script.write(QByteArray(499, 'x') + "\n");
    // Closing flushes the buffered text, so the simulator finds the whole line when it reads the
    // file.
    script.close();
    // 500 characters at 9600 baud take 521 ms; unpaced they arrive in one go.
    struct Case {
        bool unpaced;
        qint64 atLeastMs;
        qint64 belowMs;
    };
    // The paced minimum is 450 rather than 521 because the clock starts only once the first bytes
    // are read. The paced maximum is deliberately loose, as ReadFrom gives up after 15000 ms
    // anyway. The unpaced limit of 300 lies below 450, so one speed cannot satisfy both cases.
    for (const Case& c : {Case{false, 450, 60000}, Case{true, 0, 300}}) {
        SCOPED_TRACE(c.unpaced ? "unpaced" : "paced");
        QStringList arguments{QStringLiteral("replay"), script.fileName()};
        if (c.unpaced) {
            arguments << QStringLiteral("--unpaced");
        }
        SimProcess sim(arguments, runtime.path());
        ASSERT_TRUE(sim.waitForPort());
        QElapsedTimer fromFirstByte;
        const QByteArray received = ReadFrom(sim, [&](const QByteArray& text) {
            // The condition is called on every poll, also before anything has arrived. isValid()
            // is false until the first start, so later calls do not restart the clock.
            if (!text.isEmpty() && !fromFirstByte.isValid()) {
                fromFirstByte.start();
            }
            return text.endsWith('\r');
        });
        const qint64 took = fromFirstByte.elapsed();
        EXPECT_EQ(received, QByteArray(499, 'x') + '\r');
        EXPECT_GE(took, c.atLeastMs);
        EXPECT_LT(took, c.belowMs);
    }
}

TEST(ProgramOptions, ArgumentsAreAnsweredWithoutADisplay) {
    // The first argument selects the program and is not passed on. The expected texts are
    // fragments searched for in the output, not the whole of it.
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* out;
        const char* err;
    };
    const std::vector<Case> cases = {
        {{QStringLiteral("trazeline"), QStringLiteral("--help")}, 0, "Usage: trazeline", ""},
        {{QStringLiteral("trazeline"), QStringLiteral("--version")}, 0, "Trazeline 1.1.0\n", ""},
        {{QStringLiteral("trazeline"), QStringLiteral("--bogus")}, 2, "", "trazeline: unknown"},
        {{QStringLiteral("tarnik-sim"), QStringLiteral("--help")}, 0, "replay FILE", ""},
        {{QStringLiteral("tarnik-sim"), QStringLiteral("--version")}, 0, "tarnik-sim 1.1.0", ""},
        {{QStringLiteral("tarnik-sim"), QStringLiteral("bogus")}, 2, "", "unknown scenario"},
        {{QStringLiteral("tarnik-sim"), QStringLiteral("replay")}, 2, "", "needs a file"},
        {{QStringLiteral("tarnik-sim"), QStringLiteral("replay"), QStringLiteral("/nonexistent")},
         2,
         "",
         "cannot read /nonexistent"},
        {{QStringLiteral("tarnik-sim"), QStringLiteral("demo"), QStringLiteral("x")},
         2,
         "",
         "takes no file"},
        {{QStringLiteral("tarnik-sim"), QStringLiteral("--name"), QStringLiteral("a/b")},
         2,
         "",
         "plain file name"},
    };
    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, because a test run that sets it to offscreen would let the program
    // start without a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(c.arguments[0] == QStringLiteral("trazeline") ? ProgramPath()
                                                                    : SimulatorPath(),
                      c.arguments.mid(1));
        ASSERT_TRUE(process.waitForFinished(Eventually));
        const QByteArray out = process.readAllStandardOutput();
        const QByteArray err = process.readAllStandardError();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.exitCode) << err.toStdString();
        EXPECT_TRUE(out.contains(c.out)) << out.toStdString();
        EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
        // Refused arguments have a stricter contract: nothing on standard output, and a single
        // line on standard error.
        if (c.exitCode != 0) {
            EXPECT_TRUE(out.isEmpty()) << out.toStdString();
            EXPECT_EQ(err.count('\n'), 1) << "one line: " << err.toStdString();
        }
    }
}

/// The environment of a machine without any display.
QProcessEnvironment WithoutDisplay(const QString& runtime) {
    // The rest of the environment is kept, so things like search paths still work. Only this copy
    // changes, not the environment of the test process.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return environment;
}

TEST(ProgramOptions, WithoutADisplayTheProgramSaysSoInOneLine) {
    struct Case {
        QStringList arguments;
        // Compared with the whole of standard error, so an extra line printed by Qt fails the case
        // as well.
        const char* says;
    };
    const Case cases[] = {
        {{},
         "trazeline: no display available (DISPLAY is not set); start it from a desktop "
         "session, or under xvfb-run.\n"},
        // -display reaches Qt's X11 connection, which names the display it tried.
        {{QStringLiteral("-display"), QStringLiteral(":987")},
         "trazeline: no display available (cannot connect to display \":987\"); start it from "
         "a desktop session, or under xvfb-run.\n"},
        // -platform reaches Qt, which has no such window system.
        {{QStringLiteral("-platform"), QStringLiteral("bogus")},
         "trazeline: the window system could not be started (Could not find the Qt platform "
         "plugin \"bogus\" in \"\").\n"},
    };
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QProcess process;
        process.setProcessEnvironment(WithoutDisplay(runtime.path()));
        process.start(ProgramPath(), c.arguments);
        ASSERT_TRUE(process.waitForFinished(Eventually));
        // Qt by itself aborts when it cannot start a platform plugin, which would show as a crash
        // exit. Code 1 also sets this failure apart from the 2 given for refused arguments.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "not aborted";
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_EQ(process.readAllStandardError().toStdString(), c.says);
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    }
}

TEST(ProgramOptions, QtStandardOptionsReachQtAndOthersAreStillRefused) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QProcessEnvironment environment = WithoutDisplay(runtime.path());
    {
        // With -platform offscreen the program starts without any display; -style and the
        // window options are Qt's too. Running, it holds its place among the instances.
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(ProgramPath(), {QStringLiteral("-platform"), QStringLiteral("offscreen"),
                                      QStringLiteral("-style"), QStringLiteral("fusion"),
                                      QStringLiteral("-qwindowtitle"), QStringLiteral("Bench 2")});
        ASSERT_TRUE(process.waitForStarted(Eventually));
        // The wait ends on a file in the runtime folder or on the end of the process, so an early
        // exit is noticed at once. Both outcomes make running true, and the state check after it
        // tells them apart.
        const bool running = QTest::qWaitFor(
            [&] {
                return process.state() != QProcess::Running ||
                       !QDir(runtime.path())
                            .entryList(QDir::Files | QDir::NoDotAndDotDot)
                            .isEmpty();
            },
            Eventually);
        EXPECT_TRUE(running);
        EXPECT_EQ(process.state(), QProcess::Running)
            << process.readAllStandardError().toStdString();
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(Eventually));
    }
    // The first case puts the unknown argument after a valid Qt option, and the second ends where
    // a value should follow. Only the start of the message is fixed; what comes after the
    // semicolon is free.
    const std::vector<std::pair<QStringList, const char*>> refused = {
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--bogus")},
         "trazeline: unknown argument \"--bogus\";"},
        {{QStringLiteral("-style")}, "trazeline: option \"-style\" needs a value;"},
    };
    for (const auto& [arguments, says] : refused) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(ProgramPath(), arguments);
        ASSERT_TRUE(process.waitForFinished(Eventually));
        EXPECT_EQ(process.exitCode(), 2);
        const QByteArray err = process.readAllStandardError();
        EXPECT_TRUE(err.startsWith(says)) << err.toStdString();
        EXPECT_EQ(err.count('\n'), 1);
    }
}

TEST(ProgramOptions, WithoutXdgRuntimeDirBothProgramsUseQtsFolderWithoutAWarning) {
    // Qt's fallback folder lies in the temporary folder, here a private one.
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    QProcessEnvironment environment = WithoutDisplay(QString());
    // WithoutDisplay always inserts this variable, so it has to be taken out again for the
    // programs to see it as unset.
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    // Looked up anew on each poll, because the folder appears only once a program has made it. The
    // pattern avoids having to know the name after "runtime-", and an empty string means not yet.
    const auto runtimeFolder = [&] {
        const QStringList found =
            QDir(temporary.path()).entryList({QStringLiteral("runtime-*")}, QDir::Dirs);
        return found.isEmpty() ? QString() : temporary.path() + QLatin1Char('/') + found.front();
    };
    const struct {
        QString program;
        QStringList arguments;
        /// What the running program has made in the runtime folder by the time it is settled.
        std::function<bool(const QString&)> settled;
    } cases[] = {
        {ProgramPath(),
         {QStringLiteral("-platform"), QStringLiteral("offscreen")},
         [](const QString& folder) {
             // Any file counts here, which works because this case runs first, in a fresh
             // temporary folder. The simulator's case looks for its own link, so leftovers of the
             // first run cannot satisfy it.
             return !QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty();
         }},
        {SimulatorPath(),
         {QStringLiteral("demo")},
         [](const QString& folder) {
             return QFileInfo(VirtualPortFolderIn(folder) + QStringLiteral("/sim")).isSymLink();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(c.program, c.arguments);
        ASSERT_TRUE(process.waitForStarted(Eventually));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QString folder = runtimeFolder();
                // The empty check must come before settled: a QDir made from an empty path means
                // the current directory, whose files would pass for the program's own.
                return process.state() != QProcess::Running ||
                       (!folder.isEmpty() && c.settled(folder));
            },
            Eventually));
        EXPECT_EQ(process.state(), QProcess::Running);
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(Eventually));
        // Read only after the process has ended, so a warning printed during shutdown is caught
        // too.
        const QByteArray err = process.readAllStandardError();
        EXPECT_FALSE(err.contains("XDG_RUNTIME_DIR")) << err.toStdString();
        EXPECT_FALSE(err.contains("QStandardPaths")) << err.toStdString();
    }
}

} // namespace
} // namespace trazeline::testing
