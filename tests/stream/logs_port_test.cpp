// The data log fed from a real pseudo-terminal while its disk is full (POSIX systems).
#include "platform/tarnik_comm.h"
#include "stream_test_util.h"
#include "support/port_window_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

namespace trazeline::testing {
namespace {

using LogsOnThePort = PortWindowTest;

TEST_F(LogsOnThePort, AFullDiskNeitherStopsNorHoldsAcquisitionAndLosesNoRecord) {
    // 300 lines a second for two seconds from a real pseudo-terminal; the data log's device is
    // full for the first second, then the drive is back with room.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), QStringLiteral("tarnikdat.txt")));
    probe->ui.chkConnect->setChecked(true);
    ASSERT_TRUE(probe->comm->PortOpen());
    probe->ui.chkSaveData->setChecked(true);
    probe->ui.txtMaxSamples->setText(QStringLiteral("1000"));
    w->txtMaxSamples_LostFocus();
    std::atomic<bool> driveBack{false};
    TarnikWriter writer(pty, [&](PseudoTerminal& tarnik) {
        for (int k = 1; k <= 600; ++k) {
            tarnik.write(QByteArray::number(k) + "\r");
            std::this_thread::sleep_for(std::chrono::microseconds(3333));
            if (k == 300) {
                QFile::remove(QStringLiteral("tarnikdat.txt"));
                driveBack = true;
            }
        }
    });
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
    QByteArray expected;
    for (int k = 1; k <= 600; ++k) {
        expected += " " + QByteArray::number(k) + ", " + QByteArray::number(k) + ", 0,\r\n";
    }
    EXPECT_EQ(ReadFile("tarnikdat.txt"), expected);
}

} // namespace
} // namespace trazeline::testing
