// The data log fed from a real pseudo-terminal while its disk is full or it is rotated (POSIX
// systems).
#include "platform/tarnik_comm.h"
#include "stream_test_util.h"
#include "support/port_window_fixture.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace trazeline::testing {
namespace {

class LogsOnThePort : public PortWindowTest {
protected:
    /// Connects, saves data and lets 1000 points be plotted.
    void ConnectAndSaveData() {
        probe->ui.chkConnect->setChecked(true);
        ASSERT_TRUE(probe->comm->PortOpen());
        probe->ui.chkSaveData->setChecked(true);
        probe->ui.txtMaxSamples->setText(QStringLiteral("1000"));
        w->txtMaxSamples_LostFocus();
    }

    /// What the device does: the samples 1 to 600 at 300 lines a second, and `halfWay` after the
    /// 300th.
    static std::function<void(PseudoTerminal&)> SixHundredLines(std::function<void()> halfWay) {
        return [halfWay](PseudoTerminal& tarnik) {
            for (int k = 1; k <= 600; ++k) {
                tarnik.write(QByteArray::number(k) + "\r");
                std::this_thread::sleep_for(std::chrono::microseconds(3333));
                if (k == 300) {
                    halfWay();
                }
            }
        };
    }

    /// The data records of those 600 samples.
    static QByteArray SixHundredRecords() {
        QByteArray records;
        for (int k = 1; k <= 600; ++k) {
            records += " " + QByteArray::number(k) + ", " + QByteArray::number(k) + ", 0,\r\n";
        }
        return records;
    }
};

TEST_F(LogsOnThePort, AFullDiskNeitherStopsNorHoldsAcquisitionAndLosesNoRecord) {
    // 300 lines a second for two seconds from a real pseudo-terminal; the data log's device is
    // full for the first second, then the drive is back with room.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), QStringLiteral("tarnikdat.txt")));
    ASSERT_NO_FATAL_FAILURE(ConnectAndSaveData());
    std::atomic<bool> driveBack{false};
    TarnikWriter writer(pty, SixHundredLines([&] {
                            QFile::remove(QStringLiteral("tarnikdat.txt"));
                            driveBack = true;
                        }));
    bool markedWhileFull = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            markedWhileFull =
                markedWhileFull || (!driveBack && ShownAsFailing(probe->ui.chkSaveData));
            return writer.finished() && probe->samples.AnalogCount == 600;
        },
        20000))
        << probe->samples.AnalogCount << " samples";
    EXPECT_TRUE(markedWhileFull);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isMarked(probe->ui.chkSaveData); }, 3000))
        << "the mark clears once the records are written";
    EXPECT_TRUE(reporter->boxes.empty()) << reporter->boxes[0].text.toStdString();
    EXPECT_TRUE(probe->ui.chkConnect->isChecked());
    EXPECT_TRUE(probe->comm->PortOpen());
    EXPECT_EQ(ReadFile("tarnikdat.txt"), SixHundredRecords());
}

TEST_F(LogsOnThePort, ALogRotatedWhileLinesStreamInHasEveryRecordInExactlyOneFileInOrder) {
    // 300 lines a second for two seconds; after the 300th the log is moved away, as a log
    // rotation does, and a new file of the name must be there again within a second.
    ASSERT_NO_FATAL_FAILURE(ConnectAndSaveData());
    std::atomic<bool> rotated{false};
    TarnikWriter writer(pty, SixHundredLines([&] {
                            rotated = QFile::rename(QStringLiteral("tarnikdat.txt"),
                                                    QStringLiteral("tarnikdat.txt.1"));
                        }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rotated.load(); }, 10000));
    QElapsedTimer sinceRotation;
    sinceRotation.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FileExists("tarnikdat.txt"); }, 1000))
        << "made again within a second";
    EXPECT_LT(sinceRotation.elapsed(), 1000);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return writer.finished() && probe->samples.AnalogCount == 600; }, 20000))
        << probe->samples.AnalogCount << " samples";
    probe->ui.chkSaveData->setChecked(false);

    const QByteArray before = ReadFile("tarnikdat.txt.1");
    const QByteArray after = ReadFile("tarnikdat.txt");
    EXPECT_EQ(before + after, SixHundredRecords()) << "in order, none lost and none twice";
    EXPECT_GT(before.count('\n'), 250) << "what came before the move stays in the old file";
    EXPECT_FALSE(after.isEmpty());
    EXPECT_FALSE(w->isMarked(probe->ui.chkSaveData));
    EXPECT_TRUE(reporter->boxes.empty());
}

} // namespace
} // namespace trazeline::testing
