// The time base: start time, elapsed seconds across midnight, the one-second and midnight ticks.
#include "stream_test_util.h"
#include "support/window_fixture.h"
#include "view/message_list.h"

#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <utility>
#include <vector>

namespace trazeline::testing {
namespace {

using TimeBase = WindowTest;

// Checks the window's elapsed-time count by setting a fake clock and calling the timer handlers
// directly, so no test waits for real time. The tests start a window, whose reset fixes StartTime,
// move the clock, then feed lines through Receive or call a tick. Elapsed time comes out as the
// clock reading plus DayOffset less StartTime, and DayOffset gains 86400 when a midnight is
// counted. Results are read from the data-time field, the sample store and the message list.
TEST_F(TimeBase, ElapsedTimeRunsOnAcrossMidnight) {
    StartWindow(23 * 3600 + 59 * 60); // the reset at 23:59:00
    PlotOn(*w);
    w->ui.chkMsgTimeStamp->setChecked(true);
    ASSERT_EQ(w->timeBase.StartTime, 86340.0f);

    clock->setSeconds(86350);
    w->Timer1_Timer();
    ASSERT_TRUE(w->ui.TmrMidnight->isActive());
    clock->setSeconds(0.01);
    w->TmrMidnight_Timer();
    EXPECT_EQ(w->timeBase.DayOffset, 86400);
    EXPECT_FALSE(w->ui.TmrMidnight->isActive());

    clock->setSeconds(30); // 00:00:30
    // 86400 + 30 - 86340 = 90.
    EXPECT_DOUBLE_EQ(w->ElapsedTime(), 90.0);
    Receive("5");
    EXPECT_EQ(w->ui.txtDataTime->text(), "90");
    Receive("Tank full");
    EXPECT_EQ(w->ui.lstMsgs->text(0), clock->TimeOfDayText() + " ( 90 ) Tank full");
}

TEST_F(TimeBase, OneSecondTickClearsTheLineCountAndArmsTheMidnightWatchLate) {
    struct Case {
        double clockSeconds;
        bool arms;
    };
    // The watch arms only above 86300, in the last 100 seconds of the day: 86300 itself leaves it
    // off, 86300.5 turns it on.
    for (const Case c :
         {Case{43200, false}, Case{86300, false}, Case{86300.5, true}, Case{86399.99, true}}) {
        StartWindow(43200);
        // A count other than zero shows that the tick is what clears it.
        w->timeBase.LineCount = 200;
        clock->setSeconds(c.clockSeconds);
        w->Timer1_Timer();
        EXPECT_EQ(w->timeBase.LineCount, 0) << c.clockSeconds;
        EXPECT_EQ(w->ui.TmrMidnight->isActive(), c.arms) << c.clockSeconds;
        EXPECT_EQ(w->timeBase.DayOffset, 0) << c.clockSeconds;
    }
}

TEST_F(TimeBase, MidnightWatchCountsTheRollOverOnceAndDisarms) {
    struct Case {
        double clockSeconds;
        bool counts;
    };
    // Any reading past midnight counts it, also one the watch first sees late.
    for (const Case c :
         {Case{86399.5, false}, Case{0, true}, Case{1.99, true}, Case{2.0, true}, Case{5, true}}) {
        // The start already lies in the last 100 seconds, so a single one-second tick arms the
        // watch.
        StartWindow(86350);
        w->Timer1_Timer();
        ASSERT_TRUE(w->ui.TmrMidnight->isActive());
        clock->setSeconds(c.clockSeconds);
        w->TmrMidnight_Timer();
        EXPECT_EQ(w->timeBase.DayOffset, c.counts ? 86400 : 0) << c.clockSeconds;
        // The watch has to outlast ticks that come before midnight: at 86399.5 it counts nothing
        // and keeps running, at 0 or later it counts the day and stops.
        EXPECT_EQ(w->ui.TmrMidnight->isActive(), !c.counts) << c.clockSeconds;
        // Further ticks and readings the same day count nothing more.
        clock->advance(0.5);
        w->TmrMidnight_Timer();
        w->Timer1_Timer();
        EXPECT_EQ(w->timeBase.DayOffset, c.counts ? 86400 : 0) << c.clockSeconds;
    }
}

TEST_F(TimeBase, MidnightMissedWhileSuspendedIsCountedByTheFirstReadingAfter) {
    // The reset at 23:59:00, the watch armed, then the machine sleeps until 01:00:00.
    using Wake = std::function<void(frmTrazeline&)>;
    // The first wake does nothing, so there the sample alone has to notice that the clock went
    // from 86350 to 3600; in the others a tick sees it first.
    const std::vector<std::pair<const char*, Wake>> wakes = {
        {"a sample", [](frmTrazeline&) {}},
        {"the one-second tick", [](frmTrazeline& win) { win.Timer1_Timer(); }},
        {"a late midnight tick", [](frmTrazeline& win) { win.TmrMidnight_Timer(); }},
    };
    for (const auto& [name, wake] : wakes) {
        SCOPED_TRACE(name);
        StartWindow(86340);
        PlotOn(*w);
        clock->setSeconds(86350);
        w->Timer1_Timer();
        clock->setSeconds(3600);
        wake(*w);
        Receive("5");
        // 86400 + 3600 - 86340 = 3660.
        EXPECT_EQ(w->ui.txtDataTime->text(), "3660");
        EXPECT_EQ(w->timeBase.DayOffset, 86400);
        EXPECT_FALSE(w->ui.TmrMidnight->isActive());
        clock->setSeconds(3610);
        // Ten seconds on, the field must read 3670; counting the same midnight again would add
        // another 86400.
        Receive("6");
        EXPECT_EQ(w->ui.txtDataTime->text(), "3670");
    }
}

TEST_F(TimeBase, SampleBeforeTheMidnightTickIsNotCountedTwice) {
    StartWindow(86340);
    PlotOn(*w);
    clock->setSeconds(86399);
    w->Timer1_Timer();
    clock->setSeconds(0.5);
    // This sample is the first reading after midnight and counts it: 86400 + 0.5 - 86340 = 60.5.
    Receive("5");
    clock->setSeconds(0.51);
    w->TmrMidnight_Timer();
    EXPECT_EQ(w->timeBase.DayOffset, 86400);
    EXPECT_FALSE(w->ui.TmrMidnight->isActive());
    EXPECT_EQ(w->ui.txtDataTime->text(), "60.5");
}

TEST_F(TimeBase, ClockSetBackNeverMakesElapsedTimesRunBackwards) {
    StartWindow(43200); // reset at 12:00:00
    PlotOn(*w);
    w->ui.chkMsgTimeStamp->setChecked(true);
    clock->setSeconds(43260);
    Receive("1");
    EXPECT_EQ(w->ui.txtDataTime->text(), "60");
    // Daylight-saving time ends: the clock goes back an hour.
    clock->setSeconds(43260 - 3600 + 10);
    // The clock now reads 39670, which would give 39670 - 43200 = -3530 seconds. Sample, binary
    // line and message must all hold the last time reached, 60.
    Receive("2");
    Receive("%1");
    Receive("late");
    EXPECT_EQ(w->ui.txtDataTime->text(), "60");
    EXPECT_GE(w->samples.store.BinTime()[0], 60.0);
    EXPECT_TRUE(MessageTexts().back().contains(QStringLiteral("( 60 ) late")))
        << MessageTexts().back().toStdString();
    // An hour's step back must not pass for a midnight.
    EXPECT_EQ(w->timeBase.DayOffset, 0);
    // Once the clock has caught up, times follow it again as before.
    clock->setSeconds(43300);
    Receive("3");
    EXPECT_EQ(w->ui.txtDataTime->text(), "100");
    // A reset starts the count afresh from the clock as it reads now.
    clock->setSeconds(40000);
    // The reset takes 40000 as the new start and lets go of the held time, so 40002 gives 2
    // although the clock is still behind its earlier readings.
    w->cmdResetPlot_Click();
    clock->setSeconds(40002);
    Receive("4");
    EXPECT_EQ(w->ui.txtDataTime->text(), "2");
}

TEST_F(TimeBase, StartTimeIsTakenOnlyWhileEmpty) {
    StartWindow(43200);
    // StartTime is optional. Once emptied, the call at 100 fills it; the call at 200 finds it
    // filled and leaves it, so the elapsed time is 200 - 100.
    w->timeBase.StartTime.reset();
    clock->setSeconds(100);
    w->EnsureStartTime();
    EXPECT_EQ(w->timeBase.StartTime, 100.0f);
    clock->setSeconds(200);
    w->EnsureStartTime();
    EXPECT_EQ(w->timeBase.StartTime, 100.0f);
    EXPECT_DOUBLE_EQ(w->ElapsedTime(), 100.0);
}

TEST_F(TimeBase, AnalogTimesRoundDownToHundredthsAndBinaryTimesDoNot) {
    StartWindow(12 * 3600); // reset at 12:00:00.000
    PlotOn(*w);
    clock->setSeconds(12 * 3600 + 12.345); // 12:00:12.345
    // The clock reading is single precision: 43212.345 is held as 43212.34375.
    const double exact = double(float(12 * 3600 + 12.345)) - 12 * 3600;
    Receive("1");
    Receive("%1");
    EXPECT_EQ(w->ui.txtDataTime->text(), "12.34");
    ASSERT_EQ(w->samples.store.AnalogTime().size(), 1u);
    EXPECT_DOUBLE_EQ(w->samples.store.AnalogTime()[0], 12.34);
    ASSERT_EQ(w->samples.store.BinTime().size(), 1u);
    // The binary line, received at the same clock reading, keeps 12.34375, which the check below
    // tells apart from the stored analog 12.34.
    EXPECT_DOUBLE_EQ(w->samples.store.BinTime()[0], exact);
    EXPECT_GT(w->samples.store.BinTime()[0], 12.34);
}

} // namespace
} // namespace trazeline::testing
