// Streams that once made the program drop a live device: huge lines, endless lines, noise and
// steady floods over a real pseudo-terminal. After each, the port is still open and three marker
// samples are handled and logged. Also: a program killed while logging loses only what was in
// flight.
#include "platform/tarnik_comm.h"
#include "stream_test_util.h"
#include "support/port_window_fixture.h"
#include "support/pseudo_terminal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <csignal>
#include <functional>
#include <ostream>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace trazeline::testing {
namespace {

using namespace std::chrono_literals;

constexpr int Eventually = 20000; // ms: generous, the streams below take seconds to send

/// Sends text in chunks of at most `chunk` bytes, pausing between them, so that the sender's
/// rate stays far below the overload limit while the text keeps coming.
void SendPaced(PseudoTerminal& pty, const QByteArray& text, qsizetype chunk,
               std::chrono::milliseconds pause) {
    for (qsizetype from = 0; from < text.size(); from += chunk) {
        if (!pty.write(text.mid(from, chunk))) {
            return;
        }
        std::this_thread::sleep_for(pause);
    }
}

struct HostileStream {
    const char* name;
    std::function<void(PseudoTerminal&)> send;
};

void PrintTo(const HostileStream& stream, std::ostream* out) {
    *out << stream.name;
}

QByteArray RandomBytes(qsizetype size, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray bytes(size, '\0');
    for (char& c : bytes) {
        c = char(byte(random));
        if (c == '!' || c == '%') {
            c = '?'; // noise must not switch plotting, saving or the port by a lucky directive
        }
    }
    return bytes;
}

const HostileStream Streams[] = {
    {"TitleOf100KiB",
     [](PseudoTerminal& pty) {
         SendPaced(pty, "!TITL " + QByteArray(100 * 1024, 't') + "\r", 4096, 5ms);
     }},
    {"SpanWith20000Arguments",
     [](PseudoTerminal& pty) {
         QByteArray span = "!SPAN 0";
         for (int k = 1; k < 20000; ++k) {
             span += "," + QByteArray::number(k);
         }
         SendPaced(pty, span + "\r", 4096, 5ms);
     }},
    {"LineOf1MiB",
     [](PseudoTerminal& pty) { SendPaced(pty, QByteArray(1024 * 1024, 'm') + "\r", 16384, 2ms); }},
    {"RandomBytesForSeconds",
     [](PseudoTerminal& pty) { SendPaced(pty, RandomBytes(3 * 20 * 1024, 7), 200, 10ms); }},
    {"SteadyStreamForSeconds",
     [](PseudoTerminal& pty) {
         QByteArray lines;
         for (int k = 0; k < 600; ++k) {
             lines += QByteArray::number(k % 200) + "\r";
         }
         SendPaced(pty, lines, 8, 10ms); // about 200 lines a second, in reads cut anywhere
     }},
    {"CrLfStreamAt250LinesASecond",
     [](PseudoTerminal& pty) {
         QByteArray lines;
         for (int k = 0; k < 1000; ++k) {
             lines += "123\r\n";
         }
         // Every read ends on a line feed, so no run ever sees its text end with CR; the
         // one-second count of lines must still restart every second.
         SendPaced(pty, lines, 35, 28ms);
     }},
};

class HostileStreams : public PortWindowTest, public ::testing::WithParamInterface<HostileStream> {
protected:
    void SetUp() override {
        PortWindowTest::SetUp();
        probe->ui.txtMaxSamples->setText("100000"); // no restart in the middle of a stream
        w->txtMaxSamples_LostFocus();
        probe->ui.chkSaveData->setChecked(true);
        probe->ui.chkConnect->setChecked(true);
        ASSERT_TRUE(probe->comm->PortOpen());
    }
};

TEST_P(HostileStreams, PortStaysOpenAndTheMarkersAfterwardsAreHandledAndLogged) {
    const HostileStream& stream = GetParam();
    {
        TarnikWriter writer(pty, [&](PseudoTerminal& tarnik) {
            stream.send(tarnik);
            std::this_thread::sleep_for(300ms); // whatever was unfinished is ended by the quiet
            tarnik.write("9001\r9002\r9003\r");
        });
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return ReadFile("tarnikdat.txt").endsWith(", 9003, 0,\r\n"); }, Eventually))
            << "markers not logged after " << stream.name << "; the data log ends with \""
            << ReadFile("tarnikdat.txt").right(60).toStdString() << "\", " << pty.queued()
            << " bytes unread, the sender " << (writer.finished() ? "finished" : "still sending");
    }
    EXPECT_TRUE(probe->comm->PortOpen());
    EXPECT_TRUE(probe->comm->Receiving());
    EXPECT_TRUE(probe->ui.chkConnect->isChecked());
    EXPECT_TRUE(reporter->boxes.empty()) << reporter->boxes.front().text.toStdString() << " / "
                                         << reporter->boxes.front().detail.toStdString();
    const std::vector<double> values = probe->samples.store.AnalogVal();
    ASSERT_GE(values.size(), 3u);
    EXPECT_EQ(std::vector<double>(values.end() - 3, values.end()),
              (std::vector<double>{9001, 9002, 9003}));
    // The window is on screen: the field shows the last value at its next repaint.
    EXPECT_TRUE(QTest::qWaitFor([&] { return probe->ui.txtDataVal->text() == "9003"; }, Eventually))
        << probe->ui.txtDataVal->text().toStdString();
}

TEST_F(HostileStreams, CrLfStreamIsNeverCutInsideALine) {
    TarnikWriter writer(pty, [&](PseudoTerminal& tarnik) {
        QByteArray lines;
        for (int k = 0; k < 400; ++k) {
            lines += "123\r\n";
        }
        // Reads of seven bytes never end on the CR, and the sender never goes quiet for long.
        SendPaced(tarnik, lines + "9\r", 7, 5ms);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe->ui.txtDataVal->text() == "9"; }, Eventually));
    std::vector<double> values = probe->samples.store.AnalogVal();
    ASSERT_EQ(values.size(), 401u);
    values.pop_back();
    EXPECT_EQ(values, std::vector<double>(400, 123.0)) << "a line was cut where a read ended";
    QByteArray expected;
    for (int k = 1; k <= 400; ++k) {
        expected += " " + QByteArray::number(k) + ", 123, 0,\r\n";
    }
    expected += " 401, 9, 0,\r\n";
    EXPECT_EQ(ReadFile("tarnikdat.txt"), expected);
}

TEST_F(HostileStreams, WindowAnswersWithinAFractionOfASecondWhileTextComesWithoutCr) {
    QElapsedTimer clockOfTest;
    clockOfTest.start();
    std::atomic<bool> streaming{true};
    std::vector<qint64> delays;
    TarnikWriter writer(pty, [&](PseudoTerminal& tarnik) {
        QElapsedTimer sending;
        sending.start();
        while (sending.elapsed() < 2500 && tarnik.write("xxxxx")) {
            std::this_thread::sleep_for(5ms);
        }
        streaming = false;
    });
    // Events posted while the endless line streams in are served at once, though the line goes
    // on until the sender stops.
    while (streaming && delays.size() < 8) {
        const qint64 postedAt = clockOfTest.elapsed();
        qint64 servedAt = -1;
        QMetaObject::invokeMethod(
            w, [&] { servedAt = clockOfTest.elapsed(); }, Qt::QueuedConnection);
        ASSERT_TRUE(QTest::qWaitFor([&] { return servedAt >= 0; }, Eventually));
        if (streaming) {
            delays.push_back(servedAt - postedAt);
        }
        QTest::qWait(97);
    }
    ASSERT_GE(delays.size(), 4u);
    std::sort(delays.begin(), delays.end());
    EXPECT_LT(delays[delays.size() / 2], 400) << "median wait for the event loop, ms";
    ASSERT_TRUE(QTest::qWaitFor([&] { return writer.finished(); }, Eventually));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !MessageTexts().empty(); }, Eventually));
    QTest::qWait(250);
    ASSERT_EQ(MessageTexts().size(), 1) << "the line was cut while it came";
    EXPECT_GT(MessageTexts().front().size(), 500);
    EXPECT_EQ(MessageTexts().front().count(QLatin1Char('x')), MessageTexts().front().size());
    EXPECT_TRUE(reporter->boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, HostileStreams, ::testing::ValuesIn(Streams),
                         [](const ::testing::TestParamInfo<HostileStream>& info) {
                             return std::string(info.param.name);
                         });

TEST(KilledWhileLogging, LosesAtMostTheLinesInFlight) {
    VirtualPortRig rig;
    PseudoTerminal pty;
    QTemporaryDir dir;
    ASSERT_TRUE(rig.isValid() && pty.isValid() && dir.isValid());
    ASSERT_TRUE(rig.link(QStringLiteral("tarnik"), pty.device()));

    const QByteArray program = TRAZELINE_LOGGING_CHILD;
    const QByteArray folder = dir.path().toLocal8Bit();
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(folder.constData()),
                    nullptr};
    pid_t child = -1;
    ASSERT_EQ(::posix_spawn(&child, program.constData(), nullptr, nullptr, argv, environ), 0);
    struct Reaper {
        pid_t& pid;
        ~Reaper() {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    } reaper{child};

    const QString log = dir.filePath(QStringLiteral("tarnikdat.txt"));
    auto records = [&] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The child connects at its own pace: switch saving on until it answers.
    QElapsedTimer waiting;
    waiting.start();
    while (!QFile::exists(log) && waiting.elapsed() < Eventually) {
        pty.write("!PNTS 100000\r!RSET\r!PLOT ON\r!SAVD ON\r");
        std::this_thread::sleep_for(200ms);
    }
    ASSERT_TRUE(QFile::exists(log)) << "the child never logged";
    // A steady stream of numbered samples, 200 a second; the kill comes in the middle of it.
    int sent = 0;
    while (sent < 400) {
        QByteArray chunk;
        for (int k = 0; k < 2; ++k) {
            chunk += QByteArray::number(++sent) + "\r";
        }
        ASSERT_TRUE(pty.write(chunk));
        std::this_thread::sleep_for(10ms);
    }
    const int unread = pty.queued();
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(std::exchange(child, -1), &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    // Every record whole, numbered 1, 2, 3 ... with no gap: only the lines the child had read but
    // not handled when it died are missing.
    const QList<QByteArray> lines = records().split('\n');
    ASSERT_TRUE(records().endsWith("\r\n")) << "a record was cut in the middle";
    int logged = 0;
    for (const QByteArray& line : lines) {
        if (line.isEmpty()) {
            continue;
        }
        ++logged;
        const QList<QByteArray> fields = line.trimmed().split(',');
        ASSERT_EQ(fields.size(), 4) << line.toStdString();
        EXPECT_EQ(fields[0].trimmed().toInt(), logged);
        EXPECT_EQ(fields[1].trimmed().toInt(), logged);
    }
    const int readByChild = sent - unread / 4; // lines are at most four bytes
    EXPECT_GE(logged, readByChild - 40) << "more than a run's worth of lines was lost";
    EXPECT_LE(logged, sent);
}

} // namespace
} // namespace trazeline::testing
