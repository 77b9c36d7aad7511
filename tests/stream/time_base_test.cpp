// The time base: start time, elapsed seconds across midnight, the one-second and midnight ticks.
#include "stream_test_util.h"
#include "support/window_fixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

namespace trazeline::testing {
namespace {

using TimeBase = WindowTest;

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
    EXPECT_DOUBLE_EQ(w->ElapsedTime(), 90.0);
    Receive("5");
    EXPECT_EQ(w->ui.txtDataTime->text(), "90");
    Receive("Tank full");
    EXPECT_EQ(w->ui.lstMsgs->item(0)->text(), clock->TimeOfDayText() + " ( 90 ) Tank full");
}

TEST_F(TimeBase, OneSecondTickClearsTheLineCountAndArmsTheMidnightWatchLate) {
    struct Case {
        double clockSeconds;
        bool arms;
    };
    for (const Case c :
         {Case{43200, false}, Case{86300, false}, Case{86300.5, true}, Case{86399.99, true}}) {
        StartWindow(43200);
        w->timeBase.LineCount = 200;
        clock->setSeconds(c.clockSeconds);
        w->Timer1_Timer();
        EXPECT_EQ(w->timeBase.LineCount, 0) << c.clockSeconds;
        EXPECT_EQ(w->ui.TmrMidnight->isActive(), c.arms) << c.clockSeconds;
        EXPECT_EQ(w->timeBase.DayOffset, 0) << c.clockSeconds;
    }
}

TEST_F(TimeBase, MidnightWatchCountsOnlyInTheFirstTwoSeconds) {
    struct Case {
        double clockSeconds;
        bool counts;
    };
    for (const Case c : {Case{86399.5, false}, Case{0, true}, Case{1.99, true}, Case{2.0, false},
                         Case{5, false}}) {
        StartWindow(86350);
        w->Timer1_Timer();
        ASSERT_TRUE(w->ui.TmrMidnight->isActive());
        clock->setSeconds(c.clockSeconds);
        w->TmrMidnight_Timer();
        EXPECT_EQ(w->timeBase.DayOffset, c.counts ? 86400 : 0) << c.clockSeconds;
        EXPECT_EQ(w->ui.TmrMidnight->isActive(), !c.counts) << c.clockSeconds;
    }
}

TEST_F(TimeBase, MissedMidnightIsCountedAtTheNextOneOnly) {
    StartWindow(86350);
    w->Timer1_Timer();
    clock->setSeconds(2.5); // the window was busy through the first two seconds
    w->TmrMidnight_Timer();
    EXPECT_EQ(w->timeBase.DayOffset, 0);
    clock->setSeconds(86350);
    w->Timer1_Timer();
    EXPECT_TRUE(w->ui.TmrMidnight->isActive());
    clock->setSeconds(0.5);
    w->TmrMidnight_Timer();
    EXPECT_EQ(w->timeBase.DayOffset, 86400);
}

TEST_F(TimeBase, StartTimeIsTakenOnlyWhileEmpty) {
    StartWindow(43200);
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
    EXPECT_DOUBLE_EQ(w->samples.store.BinTime()[0], exact);
    EXPECT_GT(w->samples.store.BinTime()[0], 12.34);
}

} // namespace
} // namespace trazeline::testing
