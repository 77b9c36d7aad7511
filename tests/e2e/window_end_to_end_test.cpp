// From serial bytes to pixels and log files: a real tarnik-sim process feeds the real window
// (offscreen) through a pseudo-terminal offered as a virtual port.
#include "draw/plot_canvas.h"
#include "e2e/sim_process.h"
#include "platform/tarnik_comm.h"
#include "shell/frm_trazeline.h"
#include "support/fakes.h"
#include "support/pseudo_terminal.h"
#include "support/window_probe.h"
#include "view/message_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace trazeline::testing {
namespace {

constexpr int Eventually = 15000; // ms: generous, for sanitizer builds under a full machine

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

/// The started window with the system clock (samples need real elapsed times), a scripted
/// reporter, its own working directory and its own runtime folder for virtual ports.
class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(workDir.isValid());
        ASSERT_TRUE(rig.isValid());
        previousDir = QDir::currentPath();
        QDir::setCurrent(workDir.path());
        Seams seams;
        seams.reporter = reporter;
        seams.logWrites = disk;
        window = std::make_unique<frmTrazeline>(seams);
        w = window.get();
        probe = std::make_unique<WindowProbe>(*w);
        w->Form_Load();
        w->Timer2_Timer();
    }

    void TearDown() override {
        sim.reset();
        probe.reset();
        window.reset();
        QApplication::processEvents();
        QDir::setCurrent(previousDir);
    }

    /// Starts the simulator and connects to it as the user would: COM 1, then the check box.
    void ConnectTo(const QStringList& arguments) {
        sim = std::make_unique<SimProcess>(arguments, RuntimeFolder());
        ASSERT_TRUE(sim->waitForPort()) << sim->process().readAllStandardError().toStdString();
        ASSERT_EQ(probe->ui.cboCom->currentIndex(), 0);
        probe->ui.chkConnect->click();
        ASSERT_TRUE(probe->ui.chkConnect->isChecked());
        ASSERT_TRUE(probe->comm->PortOpen());
        ASSERT_TRUE(reporter->boxes.empty()) << reporter->boxes[0].detail.toStdString();
    }

    /// Writes a replay script for the simulator and returns its path.
    QString WriteScript(const QByteArray& text) {
        const QString path = scripts.filePath(QStringLiteral("script.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        return path;
    }

    /// The runtime folder the rig gave this test (its ports folder lies two levels down).
    QString RuntimeFolder() const {
        return QDir::cleanPath(rig.folder() + QStringLiteral("/../.."));
    }

    /// The device's messages (own: the program's own lines) as the list shows them.
    QStringList MessageTexts(bool own = false) const {
        QStringList texts;
        for (int row = 0; row < probe->ui.lstMsgs->count(); ++row) {
            if (probe->ui.lstMsgs->isOwnLine(row) == own) {
                texts << probe->ui.lstMsgs->text(row);
            }
        }
        return texts;
    }

    std::vector<double> Values() const {
        const std::vector<double>& stored = probe->samples.store.AnalogVal();
        const auto count =
            std::min<std::size_t>(stored.size(), std::size_t(probe->samples.AnalogCount));
        return {stored.begin(), stored.begin() + std::ptrdiff_t(count)};
    }

    QTemporaryDir workDir;
    QTemporaryDir scripts;
    VirtualPortRig rig;
    QString previousDir;
    std::shared_ptr<ScriptedReporter> reporter = std::make_shared<ScriptedReporter>();
    /// The disk the logs are written to; it has room for anything unless a test fills it.
    std::shared_ptr<DiskThatFills> disk = std::make_shared<DiskThatFills>();
    std::unique_ptr<frmTrazeline> window;
    frmTrazeline* w = nullptr;
    std::unique_ptr<WindowProbe> probe; ///< the window's state and helpers
    std::unique_ptr<SimProcess> sim;
};

/// The rows of the canvas image that hold trace pixels (black), as fractions of its height.
struct InkRows {
    int pixels = 0;
    double top = 1;
    double bottom = 0;
};

InkRows TraceRows(const QImage& image) {
    InkRows rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) < 80 && qGreen(pixel) < 80 && qBlue(pixel) < 80) {
                ++rows.pixels;
                rows.top = std::min(rows.top, double(y) / image.height());
                rows.bottom = std::max(rows.bottom, double(y + 1) / image.height());
            }
        }
    }
    return rows;
}

TEST_F(EndToEndTest, Replay_LinesReachTheListTheCanvasAndBothLogsByteForByte) {
    ASSERT_EQ(TraceRows(probe->ui.PicData->image()).pixels, 0) << "no trace before any sample";
    ASSERT_NO_FATAL_FAILURE(
        ConnectTo({QStringLiteral("replay"), FixturePath(QStringLiteral("replay_script.txt"))}));

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return MessageTexts().endsWith(QStringLiteral("end of script")); }, Eventually))
        << MessageTexts().join(u'|').toStdString();
    EXPECT_EQ(MessageTexts(),
              (QStringList{QStringLiteral("Replay starts"), QStringLiteral("Tank full"),
                           QStringLiteral(" !not a directive"), QStringLiteral("end of script")}));
    EXPECT_EQ(Values(), (std::vector<double>{50, 75.5, 100, 125, 150, 62.5, 99}));
    EXPECT_EQ(probe->samples.BinCount, 2);
    EXPECT_TRUE(probe->ui.chkPlot->isChecked());
    EXPECT_FALSE(probe->ui.chkSaveData->isChecked());
    EXPECT_FALSE(probe->ui.chkSaveMsgs->isChecked());

    EXPECT_EQ(FileBytes(QStringLiteral("tarnikdat.txt")),
              FileBytes(FixturePath(QStringLiteral("expected_tarnikdat.txt"))));
    EXPECT_EQ(FileBytes(QStringLiteral("tarnikmsg.txt")),
              FileBytes(FixturePath(QStringLiteral("expected_tarnikmsg.txt"))));

    // The axis is 0 to 200 and the samples run from 50 to 150: the trace fills the middle half
    // of the canvas's height.
    QApplication::processEvents();
    const InkRows rows = TraceRows(probe->ui.PicData->image());
    EXPECT_GT(rows.pixels, 20);
    EXPECT_NEAR(rows.top, 0.25, 0.03);
    EXPECT_NEAR(rows.bottom, 0.75, 0.03);
    EXPECT_TRUE(reporter->boxes.empty());
}

TEST_F(EndToEndTest, Demo_ShowsAMovingTraceAndStaysConnected) {
    ASSERT_NO_FATAL_FAILURE(ConnectTo({QStringLiteral("demo")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe->samples.AnalogCount >= 40; }, Eventually));
    EXPECT_TRUE(probe->ui.chkPlot->isChecked());
    EXPECT_TRUE(probe->ui.chkAutoShift->isChecked());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tarnik simulator (demo)"));
    EXPECT_EQ(probe->ui.txtMax->text(), QStringLiteral("200"));
    EXPECT_EQ(probe->ui.txtTimeMax->text(), QStringLiteral("20"));
    EXPECT_EQ(probe->ui.txtMaxSamples->text(), QStringLiteral("6000"));
    EXPECT_FALSE(probe->ui.chkSaveData->isChecked());
    EXPECT_FALSE(probe->ui.chkMsgTimeStamp->isChecked());
    QApplication::processEvents();
    EXPECT_GT(TraceRows(probe->ui.PicData->image()).pixels, 20);
    // Two seconds at 20 samples a second: the trace goes on and the port stays open.
    const std::int64_t before = probe->samples.AnalogCount;
    QTest::qWait(2000);
    EXPECT_GE(probe->samples.AnalogCount - before, 20);
    EXPECT_TRUE(probe->comm->PortOpen());
    EXPECT_TRUE(reporter->boxes.empty()) << reporter->boxes[0].detail.toStdString();
}

TEST_F(EndToEndTest, Replay_StartsOverOnEveryNewConnect) {
    QByteArray script;
    script += "hello\n";
    ASSERT_NO_FATAL_FAILURE(ConnectTo({QStringLiteral("replay"), WriteScript(script)}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return MessageTexts().size() == 1; }, Eventually));

    for (int connects = 2; connects <= 3; ++connects) {
        probe->ui.chkConnect->click();
        ASSERT_FALSE(probe->comm->PortOpen());
        // At a person's pace: the simulator looks for a closed port every 10 ms, and a port
        // opened again before it looked was never closed as far as it can tell.
        QTest::qWait(250);
        probe->ui.chkConnect->click();
        ASSERT_TRUE(probe->comm->PortOpen());
        ASSERT_TRUE(QTest::qWaitFor([&] { return MessageTexts().size() == connects; }, Eventually))
            << "connect " << connects;
    }
    QTest::qWait(300);
    EXPECT_EQ(MessageTexts(), QStringList(3, QStringLiteral("hello")));
    EXPECT_TRUE(reporter->boxes.empty());
}

TEST_F(EndToEndTest, Flood_The351stLineOfOneSecondStopsTheConnectionAfterOk) {
    // One-second counting period made exact: no tick during the burst.
    probe->ui.Timer1->stop();
    probe->timeBase.LineCount = 0;
    probe->ui.txtMaxSamples->setText(QStringLiteral("1000"));
    w->txtMaxSamples_LostFocus();
    w->cmdResetPlot_Click();

    int linesAtBox = -1;
    std::vector<double> valuesAtBox;
    bool openWhileBoxShown = false;
    reporter->onMessage = [&] {
        linesAtBox = probe->timeBase.LineCount;
        valuesAtBox = Values();
        openWhileBoxShown = probe->comm->PortOpen();
    };
    ASSERT_NO_FATAL_FAILURE(ConnectTo({QStringLiteral("flood")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reporter->boxes.empty(); }, Eventually));
    ASSERT_EQ(reporter->boxes.size(), 1u);
    EXPECT_TRUE(reporter->boxes[0].text.startsWith(QStringLiteral("The program in unable")))
        << reporter->boxes[0].text.toStdString() << reporter->boxes[0].detail.toStdString();
    EXPECT_EQ(linesAtBox, 351);
    // 350 lines handled: "!PLOT ON" and 349 samples counting 0 to 9 over and over.
    ASSERT_EQ(valuesAtBox.size(), 349u);
    for (std::size_t k = 0; k < valuesAtBox.size(); ++k) {
        ASSERT_EQ(valuesAtBox[k], double(k % 10)) << "sample " << k;
    }
    EXPECT_TRUE(openWhileBoxShown) << "the port closes only after OK";
    EXPECT_FALSE(probe->ui.chkConnect->isChecked());
    EXPECT_FALSE(probe->comm->PortOpen());
    EXPECT_TRUE(probe->ui.cboCom->isEnabled());
    QTest::qWait(300);
    EXPECT_EQ(reporter->boxes.size(), 1u);
}

TEST_F(EndToEndTest, SimulatorKilledMidStream_ConnectWaitsMarkedWithoutABoxAndNothingIsLost) {
    QByteArray script;
    script += "!RSET\n!PLOT ON\n!SAVD ON\n";
    for (int k = 1; k <= 5000; ++k) {
        script += QByteArray::number(k) + "\n";
    }
    ASSERT_NO_FATAL_FAILURE(ConnectTo({QStringLiteral("replay"), WriteScript(script)}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe->samples.AnalogCount >= 30; }, Eventually));

    // Killed, the simulator leaves its link behind, pointing nowhere: the port waits for it.
    sim->process().kill();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->isMarked(probe->ui.chkConnect); }, Eventually));
    EXPECT_TRUE(probe->comm->Away());
    QTest::qWait(300);
    EXPECT_TRUE(probe->ui.chkConnect->isChecked());
    EXPECT_TRUE(probe->comm->PortOpen());
    EXPECT_FALSE(probe->ui.cboCom->isEnabled());
    EXPECT_TRUE(probe->ui.chkConnect->toolTip().contains(QStringLiteral("went away")))
        << probe->ui.chkConnect->toolTip().toStdString();
    EXPECT_TRUE(reporter->boxes.empty()) << reporter->boxes[0].detail.toStdString();

    // Every sample handled is stored and logged, in order; only the line cut by the kill may
    // be a beginning of its number.
    probe->ui.chkSaveData->setChecked(false);
    const std::vector<double> values = Values();
    ASSERT_GE(values.size(), 30u);
    const QList<QByteArray> records = FileBytes(QStringLiteral("tarnikdat.txt")).split('\n');
    ASSERT_EQ(records.size(), qsizetype(values.size()) + 1) << "one record per sample";
    for (std::size_t k = 0; k < values.size(); ++k) {
        const QByteArray sent = QByteArray::number(int(k) + 1);
        const QByteArray got = QByteArray::number(values[k], 'g', 15);
        if (k + 1 < values.size()) {
            ASSERT_EQ(got, sent) << "sample " << k;
        } else {
            EXPECT_TRUE(sent.startsWith(got)) << got.toStdString();
        }
        EXPECT_EQ(records[qsizetype(k)],
                  " " + QByteArray::number(int(k) + 1) + ", " + got + ", 0,\r");
    }
}

TEST_F(EndToEndTest, TwoDrops_ConnectStaysCheckedAndEveryRecordIsLoggedInOrder) {
    // The simulator goes away twice, for 1.5 s and for 0.8 s, and comes back under its name each
    // time, going on with its script where it left off. As a board that starts again, it begins
    // with a line end: the window drops what comes before the first one after a return.
    constexpr int Samples = 300;
    QByteArray script;
    script += "!PNTS 1000\n!RSET\n!PLOT ON\n!SAVD ON\n";
    for (int k = 1; k <= Samples; ++k) {
        script += QByteArray::number(k) + "\n";
        if (k == 100) {
            script += "#away 1500\n\n";
        } else if (k == 200) {
            script += "#away 800\n\n";
        }
    }
    script += "end of script\n";

    int unchecks = 0;
    QObject::connect(probe->ui.chkConnect, &QCheckBox::toggled, w,
                     [&](bool on) { unchecks += on ? 0 : 1; });
    ASSERT_NO_FATAL_FAILURE(ConnectTo({QStringLiteral("replay"), WriteScript(script)}));
    QSignalSpy lost(probe->comm, &TarnikComm::deviceLost);
    QSignalSpy back(probe->comm, &TarnikComm::deviceBack);
    bool markedWhileAway = false;
    QObject::connect(probe->comm, &TarnikComm::deviceLost, w, [&] {
        QTimer::singleShot(50, w, [&] { markedWhileAway = w->isMarked(probe->ui.chkConnect); });
    });

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return MessageTexts().contains(QStringLiteral("end of script")); }, Eventually))
        << "values so far: " << Values().size() << ", drops " << lost.count();
    EXPECT_EQ(lost.count(), 2);
    EXPECT_EQ(back.count(), 2);
    EXPECT_TRUE(markedWhileAway);
    EXPECT_FALSE(w->isMarked(probe->ui.chkConnect));
    EXPECT_TRUE(probe->ui.chkConnect->isChecked());
    EXPECT_EQ(unchecks, 0);
    EXPECT_TRUE(reporter->boxes.empty()) << reporter->boxes[0].detail.toStdString();
    EXPECT_EQ(MessageTexts(), QStringList(QStringLiteral("end of script")));
    const QStringList outages = MessageTexts(true);
    ASSERT_EQ(outages.size(), 2) << "each outage leaves a line";
    for (const QString& outage : outages) {
        EXPECT_TRUE(outage.startsWith("[The device was away from ")) << outage.toStdString();
    }

    probe->ui.chkSaveData->setChecked(false);
    std::vector<double> expected;
    for (int k = 1; k <= Samples; ++k) {
        expected.push_back(k);
    }
    EXPECT_EQ(Values(), expected);
    const QList<QByteArray> records = FileBytes(QStringLiteral("tarnikdat.txt")).split('\n');
    ASSERT_EQ(records.size(), Samples + 1) << "one record per sample, and the last line end";
    for (int k = 0; k < Samples; ++k) {
        const QByteArray n = QByteArray::number(k + 1);
        ASSERT_EQ(records[k], " " + n + ", " + n + ", 0,\r") << "record " << k;
    }
}

TEST_F(EndToEndTest, DiskFullForAWhile_RecordingGoesOnAndEveryRecordReachesTheLogsInOrder) {
    QByteArray script;
    script += "!RSET\n!PNTS 10000\n!PLOT ON\n!SAVD ON\n!SAVM ON\n";
    QByteArray expectedData;
    QByteArray expectedMessages;
    for (int k = 1; k <= 900; ++k) {
        script += QByteArray::number(k) + "\n";
        expectedData += " " + QByteArray::number(k) + ", " + QByteArray::number(k) + ", 0,\r\n";
        if (k % 100 == 0) {
            script += "at " + QByteArray::number(k) + "\n";
            expectedMessages += "at " + QByteArray::number(k) + "\r\n";
        }
    }
    script += "end of script\n";
    expectedMessages += "end of script\r\n";

    // The disk fills up in the middle of the records of the first second, and has room again
    // once the simulator is more than half way through.
    disk->room = 2000;
    ASSERT_NO_FATAL_FAILURE(ConnectTo({QStringLiteral("replay"), WriteScript(script)}));
    bool markedWhileFull = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (disk->room == 0) {
                markedWhileFull = markedWhileFull || w->isMarked(probe->ui.chkSaveData);
                if (probe->samples.AnalogCount >= 500) {
                    disk->free();
                }
            }
            return MessageTexts().endsWith(QStringLiteral("end of script"));
        },
        Eventually));
    EXPECT_TRUE(markedWhileFull) << "the data log was shown as failing while the disk was full";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !w->isMarked(probe->ui.chkSaveData) && !w->isMarked(probe->ui.chkSaveMsgs); },
        3000))
        << probe->ui.chkSaveData->toolTip().toStdString();
    EXPECT_EQ(probe->samples.AnalogCount, 900);
    EXPECT_TRUE(probe->comm->PortOpen());
    EXPECT_TRUE(probe->ui.chkConnect->isChecked());
    EXPECT_TRUE(reporter->boxes.empty()) << reporter->boxes[0].detail.toStdString();
    EXPECT_EQ(FileBytes(QStringLiteral("tarnikdat.txt")), expectedData);
    EXPECT_EQ(FileBytes(QStringLiteral("tarnikmsg.txt")), expectedMessages);
}

TEST_F(EndToEndTest, TwoDropsAndAFullDisk_EveryRecordReachesTheLogInOrder) {
    // An unattended night in a few seconds: the board resets twice, and the disk is full from
    // before the first reset until after the second.
    constexpr int Samples = 600;
    QByteArray script;
    script += "!PNTS 10000\n!RSET\n!PLOT ON\n!SAVD ON\n";
    QByteArray expected;
    for (int k = 1; k <= Samples; ++k) {
        script += QByteArray::number(k) + "\n";
        expected += " " + QByteArray::number(k) + ", " + QByteArray::number(k) + ", 0,\r\n";
        if (k == 200 || k == 400) {
            script += "#away 1000\n\n"; // back with a line end first, as above
        }
    }
    script += "end of script\n";

    disk->room = 1500; // full in the first hundred records
    ASSERT_NO_FATAL_FAILURE(ConnectTo({QStringLiteral("replay"), WriteScript(script)}));
    QSignalSpy back(probe->comm, &TarnikComm::deviceBack);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (back.count() == 2 && disk->room == 0) {
                disk->free();
            }
            return MessageTexts().contains(QStringLiteral("end of script"));
        },
        2 * Eventually));
    EXPECT_EQ(back.count(), 2);
    EXPECT_TRUE(probe->ui.chkConnect->isChecked());
    EXPECT_TRUE(reporter->boxes.empty()) << reporter->boxes[0].detail.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isMarked(probe->ui.chkSaveData); }, 3000))
        << probe->ui.chkSaveData->toolTip().toStdString();
    EXPECT_EQ(FileBytes(QStringLiteral("tarnikdat.txt")), expected);
}

} // namespace
} // namespace trazeline::testing
