// The time base: elapsed seconds since the plot reset on the steady clock, whatever the time of
// day does, and the one-second tick.
#include "stream_test_util.h"
#include "support/window_fixture.h"
#include "text/numbers.h"
#include "view/message_list.h"

#include <QLineEdit>
#include <QTimer>
#include <cmath>
#include <functional>
#include <vector>

namespace trazeline::testing {
namespace {

using TimeBase = WindowTest;

/// What happens to the clocks between two samples of a steady stream.
struct ClockEvent {
    const char* name;
    double resetAt;     ///< time of day of the plot reset, seconds since midnight
    double realSeconds; ///< time that passes in the event
    std::function<void(SettableClock&)> happen;
};

// 50 samples a second: elapsed times step by 0.02 s, also across the event, which only adds the
// time that really passed in it. The data log keeps every record with the right elapsed time and
// the time of day as the wall clock shows it; the trace moves on with every sample.
TEST_F(TimeBase, ElapsedTimeRunsAtTheRealRateWhateverTheTimeOfDayDoes) {
    constexpr double Suspended = 12.5 * 3600;
    const std::vector<ClockEvent> events = {
        {"the clock set back an hour", 10 * 3600, 0,
         [](SettableClock& c) { c.setTimeOfDay(c.now().msecsSinceStartOfDay() / 1000.0 - 3600); }},
        {"summer time ends: 03:00 becomes 02:00", 3 * 3600 - 0.6, 0,
         [](SettableClock& c) { c.setTimeOfDay(c.now().msecsSinceStartOfDay() / 1000.0 - 3600); }},
        {"the clock set nine hours forward", 10 * 3600, 0,
         [](SettableClock& c) {
             c.setTimeOfDay(c.now().msecsSinceStartOfDay() / 1000.0 + 9 * 3600);
         }},
        {"midnight", 86400 - 0.6, 0, [](SettableClock&) {}},
        {"a suspend of 12.5 hours across midnight (23:00 to 11:30)", 23 * 3600, Suspended,
         [](SettableClock& c) { c.advance(Suspended); }},
    };
    constexpr int Before = 30;
    constexpr int After = 30;
    for (const ClockEvent& event : events) {
        SCOPED_TRACE(event.name);
        StartWindow(event.resetAt);
        QFile::remove(QStringLiteral("tarnikdat.txt"));
        PlotOn(*probe);
        probe->ui.chkMsgTimeStamp->setChecked(true);
        probe->ui.chkSaveData->setChecked(true);
        probe->ui.PicData->Cls();
        QByteArray expectedLog;
        std::vector<double> expectedTimes;
        std::vector<std::string> shown, expectedShown;
        for (int i = 1; i <= Before + After; ++i) {
            clock->advance(0.02);
            if (i == Before + 1) {
                event.happen(*clock);
            }
            Receive("5");
            const std::int64_t hundredths =
                2 * i + (i > Before ? std::llround(event.realSeconds * 100) : 0);
            const double t = double(hundredths) / 100;
            expectedTimes.push_back(t);
            expectedLog += clock->TimeOfDayText().toLatin1() + ',' + TwoDecimalText(t).c_str() +
                           ',' + BlankSignedText(i).c_str() + ", 5, 0,\r\n";
            shown.push_back(probe->ui.txtDataTime->text().toStdString());
            expectedShown.push_back(NumberText(t));
        }
        EXPECT_EQ(shown, expectedShown);
        ASSERT_EQ(probe->samples.store.AnalogTime().size(), expectedTimes.size());
        for (std::size_t i = 0; i < expectedTimes.size(); ++i) {
            EXPECT_DOUBLE_EQ(probe->samples.store.AnalogTime()[i], expectedTimes[i])
                << "sample " << i;
        }
        probe->FlushLogs();
        EXPECT_EQ(ReadFile("tarnikdat.txt"), expectedLog);
        // Every piece of the trace goes forward by the time between its samples.
        const std::vector<DrawnSegment> trace = SegmentsIn(*probe, Black);
        ASSERT_EQ(trace.size(), expectedTimes.size());
        for (std::size_t i = 1; i < trace.size(); ++i) {
            EXPECT_FLOAT_EQ(trace[i].x1, float(expectedTimes[i - 1])) << "piece " << i;
            EXPECT_FLOAT_EQ(trace[i].x2, float(expectedTimes[i])) << "piece " << i;
        }
        Receive("Tank full");
        EXPECT_EQ(MessageTexts().back(),
                  clock->TimeOfDayText() + " (" +
                      QString::fromStdString(BlankSignedText(expectedTimes.back())) +
                      " ) Tank full");
        probe->ui.chkSaveData->setChecked(false);
    }
}

TEST_F(TimeBase, ElapsedTimeRunsOnAcrossMidnight) {
    StartWindow(23 * 3600 + 59 * 60); // the reset at 23:59:00
    PlotOn(*probe);
    probe->ui.chkMsgTimeStamp->setChecked(true);
    clock->setSeconds(30); // 00:00:30
    Receive("5");
    EXPECT_EQ(probe->ui.txtDataTime->text(), "90");
    Receive("Tank full");
    EXPECT_EQ(probe->ui.lstMsgs->text(0), clock->TimeOfDayText() + " ( 90 ) Tank full");
    // A second midnight, a day later.
    clock->advance(86400);
    Receive("6");
    EXPECT_EQ(probe->ui.txtDataTime->text(), "86490");
}

TEST_F(TimeBase, AResetStartsTheCountAfreshWhateverTheTimeOfDayReads) {
    StartWindow(43200);
    PlotOn(*probe);
    clock->advance(60);
    Receive("1");
    EXPECT_EQ(probe->ui.txtDataTime->text(), "60");
    clock->setTimeOfDay(40000); // set back, then a reset
    w->cmdResetPlot_Click();
    clock->advance(2);
    Receive("2");
    EXPECT_EQ(probe->ui.txtDataTime->text(), "2");
}

TEST_F(TimeBase, OneSecondTickClearsTheLineCountAtAnyTimeOfDay) {
    for (const double timeOfDay : {43200.0, 86300.5, 86399.99, 0.5}) {
        StartWindow(43200);
        PlotOn(*probe);
        clock->setSeconds(timeOfDay);
        probe->timeBase.LineCount = 200;
        w->Timer1_Timer();
        EXPECT_EQ(probe->timeBase.LineCount, 0) << timeOfDay;
    }
}

TEST_F(TimeBase, StartTimeIsTakenOnlyWhileEmpty) {
    StartWindow(43200);
    probe->timeBase.StartTime.reset();
    clock->advance(100);
    probe->EnsureStartTime();
    EXPECT_EQ(probe->timeBase.StartTime, clock->SteadyUs());
    clock->advance(100);
    probe->EnsureStartTime();
    EXPECT_EQ(probe->timeBase.StartTime, clock->SteadyUs() - 100000000);
    EXPECT_DOUBLE_EQ(probe->ElapsedTime(), 100.0);
}

TEST_F(TimeBase, AnalogTimesRoundDownToHundredthsAndBinaryTimesDoNot) {
    struct Case {
        double after; ///< seconds after the reset
        const char* analog;
    };
    // 0.29 s is 28.999... hundredths in binary floating point; it still shows as 0.29.
    for (const Case c : {Case{12.345, "12.34"}, Case{0.29, ".29"}, Case{7.999999, "7.99"},
                         Case{36000.07, "36000.07"}}) {
        SCOPED_TRACE(c.after);
        StartWindow(12 * 3600); // reset at 12:00:00.000
        PlotOn(*probe);
        clock->advance(c.after);
        Receive("1");
        Receive("%1");
        ASSERT_EQ(probe->samples.store.AnalogTime().size(), 1u);
        EXPECT_EQ(TwoDecimalText(probe->samples.store.AnalogTime()[0]), c.analog);
        ASSERT_EQ(probe->samples.store.BinTime().size(), 1u);
        EXPECT_DOUBLE_EQ(probe->samples.store.BinTime()[0], c.after);
    }
}

} // namespace
} // namespace trazeline::testing
