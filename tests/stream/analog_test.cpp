// Analog samples: storing, showing, drawing, following the time window and the point limit.
#include "platform/log_file.h"
#include "stream_test_util.h"
#include "support/window_fixture.h"
#include "view/message_list.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <limits>
#include <utility>

namespace trazeline::testing {
namespace {

constexpr double Noon = 12 * 3600;

class AnalogSamples : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        StartWindow(Noon);
        PlotOn(*probe);
    }
    /// Receives a sample `seconds` after the reset at noon.
    void SampleAt(double seconds, const std::string& line) {
        clock->setSeconds(Noon + seconds);
        Receive(line);
    }
};

TEST_F(AnalogSamples, WithPlottingOffALineChangesNothing) {
    const auto startTime = probe->timeBase.StartTime;
    probe->ui.chkPlot->setChecked(false);
    probe->ui.chkSaveData->setChecked(true);
    probe->limits.MaxSamples = 0; // a limit check would reset the plot
    const auto segmentsBefore = probe->ui.PicData->segments().size();
    clock->advance(5);
    Receive("42");
    EXPECT_EQ(probe->samples.AnalogCount, 0);
    EXPECT_TRUE(probe->samples.store.AnalogVal().empty());
    EXPECT_EQ(probe->ui.txtDataVal->text(), "");
    EXPECT_EQ(probe->ui.txtMaxVal->text(), "");
    EXPECT_EQ(probe->ui.TxtCurrentSample->text(), "0");
    EXPECT_EQ(probe->ui.PicData->segments().size(), segmentsBefore);
    EXPECT_EQ(probe->timeBase.StartTime, startTime);
    EXPECT_EQ(ReadFile("tarnikdat.txt"), "");
}

TEST_F(AnalogSamples, ValueIsMultipliedStoredShownDrawnAndLogged) {
    probe->ui.txtMult->setText("0.5");
    w->txtMult_LostFocus();
    probe->ui.chkSaveData->setChecked(true);
    SampleAt(1.5, "7");
    EXPECT_EQ(probe->last.LastValue, 3.5);
    ASSERT_EQ(probe->samples.store.AnalogVal().size(), 1u);
    EXPECT_EQ(probe->samples.store.AnalogVal()[0], 3.5);
    EXPECT_EQ(probe->samples.store.AnalogTime()[0], 1.5);
    EXPECT_EQ(probe->ui.txtDataVal->text(), "3.5");
    EXPECT_EQ(probe->ui.txtDataTime->text(), "1.5");
    EXPECT_EQ(probe->ui.TxtCurrentSample->text(), "1");
    const auto trace = SegmentsIn(*probe, Black);
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_FLOAT_EQ(trace[0].y2, 246.5f);
    EXPECT_EQ(ReadFile("tarnikdat.txt"), " 1, 3.5, 0,\r\n");
}

TEST_F(AnalogSamples, ValuesBeyondSinglePrecisionAreDrawnAsFarOffTheEdge) {
    // 1e39 fits a double but no float: the live piece narrows it the checked way, as the full
    // redraw does, to an infinitely far point above (or below) the plot.
    SampleAt(1, "1e39");
    SampleAt(2, "-1e39");
    SampleAt(3, "100");
    const auto trace = SegmentsIn(*probe, Black);
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[0].y2, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(trace[1].y2, std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(trace[2].y2, 150);
    EXPECT_EQ(probe->ui.txtDataVal->text(), "100");
    EXPECT_EQ(probe->ui.txtMaxVal->text(), "1E+39");
}

TEST_F(AnalogSamples, FirstSampleAfterResetIsADotAndTheNextJoinsIt) {
    SampleAt(10, "100");
    SampleAt(20, "50");
    SampleAt(30, "75");
    const auto trace = SegmentsIn(*probe, Black);
    ASSERT_EQ(trace.size(), 3u);
    auto expect = [](const DrawnSegment& s, float x1, float y1, float x2, float y2) {
        EXPECT_FLOAT_EQ(s.x1, x1);
        EXPECT_FLOAT_EQ(s.y1, y1);
        EXPECT_FLOAT_EQ(s.x2, x2);
        EXPECT_FLOAT_EQ(s.y2, y2);
    };
    expect(trace[0], 10, 150, 10, 150);
    expect(trace[1], 10, 150, 20, 200);
    expect(trace[2], 20, 200, 30, 175);

    // After a reset the trace starts over with a dot, even though the last point is remembered.
    clock->setSeconds(Noon + 40);
    w->cmdResetPlot_Click();
    SampleAt(42, "25");
    const auto after = SegmentsIn(*probe, Black);
    ASSERT_FALSE(after.empty());
    expect(after.back(), 2, 225, 2, 225);
}

TEST_F(AnalogSamples, PieceAfterAFullRedrawJoinsTheRedrawnTrace) {
    Receive("!PNTS 3");
    w->cmdResetPlot_Click(); // four cells
    Receive("!PNTS 10");
    for (int i = 1; i <= 5; ++i) {
        SampleAt(i, std::to_string(i * 10));
    }
    // The redraw ends on the last stored sample (the fourth), not on the fifth drawn one.
    probe->redraw();
    ASSERT_TRUE(probe->handOver.ResumeFromRedraw);
    SampleAt(6, "60");
    const auto trace = SegmentsIn(*probe, Black);
    ASSERT_FALSE(trace.empty());
    EXPECT_FLOAT_EQ(trace.back().x1, 4);
    EXPECT_FLOAT_EQ(trace.back().y1, 210);
    EXPECT_FLOAT_EQ(trace.back().x2, 6);
    EXPECT_FLOAT_EQ(trace.back().y2, 190);
    EXPECT_FALSE(probe->handOver.ResumeFromRedraw);
    SampleAt(7, "70");
    EXPECT_FLOAT_EQ(SegmentsIn(*probe, Black).back().x1, 6);
}

TEST_F(AnalogSamples, MinimumAndMaximumKeepTheirFirstTimesAndRestartAfterClear) {
    SampleAt(1, "10");
    SampleAt(2, "30");
    SampleAt(3, "30"); // equal to the maximum: its time stays
    SampleAt(4, "5");
    SampleAt(5, "5");
    EXPECT_EQ(probe->ui.txtMaxVal->text(), "30");
    EXPECT_EQ(probe->ui.txtMaxTime->text(), "2");
    EXPECT_EQ(probe->ui.txtMinVal->text(), "5");
    EXPECT_EQ(probe->ui.txtMinTime->text(), "4");

    probe->ui.cmdClearMM->click();
    for (QLineEdit* f :
         {probe->ui.txtMaxVal, probe->ui.txtMinVal, probe->ui.txtMaxTime, probe->ui.txtMinTime}) {
        EXPECT_EQ(f->text(), "") << f->objectName().toStdString();
    }
    SampleAt(6.17, "42");
    EXPECT_EQ(probe->ui.txtMaxVal->text(), "42");
    EXPECT_EQ(probe->ui.txtMaxTime->text(), "6.17");
    EXPECT_EQ(probe->ui.txtMinVal->text(), "42");
    EXPECT_EQ(probe->ui.txtMinTime->text(), "6.17");
}

TEST_F(AnalogSamples, DisplaysTypedByTheUserAreWhatTheSampleIsComparedWith) {
    // Typed as a user does (the readouts are fields like any other), not set by code.
    for (auto [field, text] :
         {std::pair{probe->ui.txtMaxVal, "500abc"}, std::pair{probe->ui.TxtCurrentSample, "7"}}) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(text));
    }
    SampleAt(1, "100");
    EXPECT_EQ(probe->ui.txtMaxVal->text(), "500abc");
    EXPECT_EQ(probe->ui.txtMinVal->text(), "100");
    EXPECT_EQ(probe->ui.TxtCurrentSample->text(), "7");
}

TEST_F(AnalogSamples, ScrollMaximumFollowsTheNewestSampleTime) {
    SampleAt(12.5, "1");
    EXPECT_EQ(probe->ui.hscTime->maximum(), 12); // halves go to the even neighbour
    SampleAt(13.5, "1");
    EXPECT_EQ(probe->ui.hscTime->maximum(), 14);
}

TEST_F(AnalogSamples, SampleBeyondTheRightEdgeCentresTheWindowWhenFollowing) {
    probe->ui.chkAutoShift->setChecked(true);
    SampleAt(100.02, "1");
    EXPECT_EQ(probe->ui.txtDataTime->text(), "100.02");
    // Centred on 100.02 (50.02 .. 150.02), then the scroll bar puts the window on 50.
    EXPECT_EQ(probe->ui.hscTime->value(), 50);
    EXPECT_EQ(probe->limits.TMin, 50);
    EXPECT_EQ(probe->limits.TMax, 150);
    EXPECT_EQ(probe->ui.txtTimeMin->text(), "50");
    EXPECT_EQ(probe->ui.txtTimeMax->text(), "150");
    EXPECT_FLOAT_EQ(probe->ui.PicData->ScaleLeft(), 50);
}

TEST_F(AnalogSamples, WithoutFollowingTheTraceRunsOffTheRightEdge) {
    SampleAt(120, "1");
    EXPECT_EQ(probe->limits.TMin, 0);
    EXPECT_EQ(probe->limits.TMax, 100);
    EXPECT_EQ(probe->ui.hscTime->value(), 0);
    EXPECT_EQ(probe->ui.hscTime->maximum(), 120);
}

TEST_F(AnalogSamples, TimeFieldsWithoutANumberLeaveTheWindowWhereItIs) {
    probe->ui.chkAutoShift->setChecked(true);
    probe->ui.txtTimeMax->setText("abc"); // typed, not yet applied
    SampleAt(120, "1");
    EXPECT_EQ(probe->ui.txtTimeMax->text(), "abc");
    EXPECT_EQ(probe->ui.txtTimeMin->text(), "0");
    EXPECT_EQ(probe->limits.TMax, 100);
    EXPECT_EQ(probe->samples.AnalogCount, 1);
}

// Each failing step of the receive path is skipped and the remaining steps still run.
TEST_F(AnalogSamples, SampleBeyondTheStoreIsShownCountedAndDrawnButNotStored) {
    Receive("!PNTS 3");
    w->cmdResetPlot_Click(); // four cells
    Receive("!PNTS 10");
    probe->ui.chkSaveData->setChecked(true);
    for (int i = 1; i <= 5; ++i) {
        SampleAt(i, std::to_string(i * 10));
    }
    EXPECT_EQ(probe->samples.store.AnalogVal().size(), 4u);
    EXPECT_EQ(probe->samples.store.AnalogTime().size(), 4u);
    EXPECT_EQ(probe->samples.AnalogCount, 5);
    EXPECT_EQ(probe->ui.TxtCurrentSample->text(), "5");
    EXPECT_EQ(probe->ui.txtDataVal->text(), "50");
    EXPECT_EQ(probe->ui.txtMaxVal->text(), "50");
    EXPECT_EQ(probe->ui.hscTime->maximum(), 5);
    const auto trace = SegmentsIn(*probe, Black);
    ASSERT_FALSE(trace.empty());
    EXPECT_FLOAT_EQ(trace.back().x2, 5);
    EXPECT_FLOAT_EQ(trace.back().y2, 200);
    EXPECT_TRUE(ReadFile("tarnikdat.txt").endsWith(" 5, 50, 0,\r\n"));
}

TEST_F(AnalogSamples, TimeBeyondSixteenBitsScrollsInStepsOfTwoSeconds) {
    probe->ui.chkAutoShift->setChecked(true);
    probe->ui.chkSaveData->setChecked(true);
    SampleAt(10, "1");
    SampleAt(40000, "2");
    EXPECT_EQ(probe->ui.hscTime->maximum(), 20000);
    // Centred on the sample, then put on the nearest step: 39950 s is step 19975.
    EXPECT_EQ(probe->ui.hscTime->value(), 19975);
    EXPECT_EQ(probe->limits.TMin, 39950);
    EXPECT_EQ(probe->limits.TMax, 40050);
    ASSERT_EQ(probe->samples.store.AnalogTime().size(), 2u);
    EXPECT_EQ(probe->samples.store.AnalogTime()[1], 40000);
    EXPECT_EQ(probe->ui.txtDataTime->text(), "40000");
    EXPECT_EQ(ReadFile("tarnikdat.txt"), " 1, 1, 0,\r\n 2, 2, 0,\r\n");
    // A reset starts again at one second a step.
    w->cmdResetPlot_Click();
    EXPECT_EQ(probe->ui.hscTime->value(), 0);
    SampleAt(40003.2, "3");
    EXPECT_EQ(probe->ui.hscTime->maximum(), 3);
    probe->ui.hscTime->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(probe->limits.TMin, 1);
}

TEST_F(AnalogSamples, RefusedScrollPositionIsSkipped) {
    SetTimeWindow("-300", "10");
    probe->ui.chkAutoShift->setChecked(true);
    probe->ui.chkSaveData->setChecked(true);
    SampleAt(20, "1");
    // Centred on 20 with span 310: the left edge -135 lies outside the scroll bar's range.
    EXPECT_EQ(probe->limits.TMin, -135);
    EXPECT_EQ(probe->limits.TMax, 175);
    EXPECT_EQ(probe->ui.hscTime->value(), 0);
    EXPECT_EQ(ReadFile("tarnikdat.txt"), " 1, 1, 0,\r\n");
}

TEST_F(AnalogSamples, FailingTimeAxisApplyIsSkipped) {
    // A span so small that both edges of the centred window have the same 15-digit text.
    SetTimeWindow("0", "1E-13");
    probe->ui.chkAutoShift->setChecked(true);
    probe->ui.chkSaveData->setChecked(true);
    SampleAt(100.02, "1");
    EXPECT_EQ(probe->ui.txtTimeMin->text(), "100.02");
    EXPECT_EQ(probe->ui.txtTimeMax->text(), "100.02");
    EXPECT_EQ(probe->limits.TMin, 0); // the apply stopped at its zero width
    EXPECT_EQ(probe->samples.AnalogCount, 1);
    EXPECT_EQ(probe->ui.TxtCurrentSample->text(), "1");
    EXPECT_EQ(ReadFile("tarnikdat.txt"), " 1, 1, 0,\r\n");
}

TEST_F(AnalogSamples, PointLimitRestartsOrStopsAfterTheLastPoint) {
    for (const bool stop : {false, true}) {
        StartWindow(Noon);
        PlotOn(*probe);
        (stop ? probe->ui.optStop : probe->ui.optRestart)->setChecked(true);
        Receive("!PNTS 3");
        w->cmdResetPlot_Click();
        SampleAt(1, "10");
        SampleAt(2, "20");
        EXPECT_EQ(probe->samples.AnalogCount, 2);
        clock->setSeconds(Noon + 3);
        const auto before = SegmentsIn(*probe, Black).size();
        Receive("30");
        if (stop) {
            EXPECT_FALSE(probe->ui.chkPlot->isChecked());
            EXPECT_EQ(probe->samples.AnalogCount, 3);
            EXPECT_EQ(probe->ui.TxtCurrentSample->text(), "3");
            EXPECT_EQ(SegmentsIn(*probe, Black).size(), before + 1);
            Receive("40");
            EXPECT_EQ(probe->samples.AnalogCount, 3);
        } else {
            EXPECT_TRUE(probe->ui.chkPlot->isChecked());
            EXPECT_EQ(probe->samples.AnalogCount, 0);
            EXPECT_EQ(probe->ui.TxtCurrentSample->text(), "0");
            EXPECT_EQ(probe->timeBase.StartTime, clock->SteadyUs()); // the clock restarts at zero
        }
    }
}

TEST_F(AnalogSamples, RestartsWithinOneRunLeaveTheFieldsAsLineByLineWould) {
    // The same lines, once each in its own run and once all in one run: the fields the samples
    // and the restarts write end the same, with and without clearing min/max on a reset.
    for (const bool clearMinMax : {true, false}) {
        std::vector<QStringList> fields;
        for (const bool oneRun : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "clear " << clearMinMax << " one run " << oneRun);
            StartWindow(Noon);
            PlotOn(*probe);
            probe->ui.chkRstMMClear->setChecked(clearMinMax);
            Receive("!PNTS 3");
            ReceiveLines({"10", "40", "20", "5", "7", "9", "30"}, oneRun);
            EXPECT_EQ(probe->samples.AnalogCount, 1); // restarted after the 3rd and the 6th
            EXPECT_EQ(probe->ui.TxtCurrentSample->text(), "1");
            fields.push_back({probe->ui.txtDataVal->text(), probe->ui.txtMaxVal->text(),
                              probe->ui.txtMinVal->text(), probe->ui.txtMaxTime->text(),
                              probe->ui.txtMinTime->text(), probe->ui.TxtCurrentSample->text()});
        }
        EXPECT_EQ(fields[0], fields[1]);
        EXPECT_EQ(fields[1][0], "30");
        EXPECT_EQ(fields[1][1], clearMinMax ? "30" : "40");
        EXPECT_EQ(fields[1][2], clearMinMax ? "30" : "5");
    }
}

TEST_F(AnalogSamples, PointLimitCountsBinarySamplesToo) {
    Receive("!PNTS 2");
    probe->ui.optStop->setChecked(true);
    SampleAt(1, "%1");
    EXPECT_TRUE(probe->ui.chkPlot->isChecked());
    SampleAt(2, "%0");
    EXPECT_FALSE(probe->ui.chkPlot->isChecked());
}

TEST_F(AnalogSamples, ZeroPointLimitResetsAfterEveryLine) {
    probe->ui.txtMaxSamples->setText("0");
    w->txtMaxSamples_LostFocus();
    for (const char* line : {"Tank full", "!USRS x", "5"}) {
        clock->advance(1);
        Receive(line);
        EXPECT_EQ(probe->timeBase.StartTime, clock->SteadyUs()) << line;
        EXPECT_EQ(probe->samples.AnalogCount, 0) << line;
    }
}

} // namespace
} // namespace trazeline::testing
