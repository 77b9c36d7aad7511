// The time scroll bar: moving the window with its span, refusals, steps and the range.
#include "support/window_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>
#include <limits>

namespace trazeline::testing {
namespace {

// Moves the time scroll bar both as a user does, through the bar itself, and as the program does,
// through SetTimeScrollPosition and SetTimeScrollMaximum, and checks whether the plot window
// follows. Each test starts with a window of 0 to 100 and the thumb at 0. Mark draws a red line
// before the action and Redrawn then tells whether the canvas was cleared. ExpectWindow compares
// the edges where they are kept: canvas scale, limits and text fields.
const QColor Red(255, 0, 0);

class TimeScrollTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        StartWindow();
    }
    /// A red line that only a redraw (which clears the canvas) removes.
    void Mark() { probe->ui.PicData->Line(1, 1, 2, 2, Red); }
    bool Redrawn() const {
        const auto& s = probe->ui.PicData->segments();
        return std::none_of(s.begin(), s.end(),
                            [](const DrawnSegment& d) { return d.color == Red; });
    }
    void ExpectWindow(float left, float right, const char* minText, const char* maxText) {
        EXPECT_EQ(probe->ui.PicData->ScaleLeft(), left);
        EXPECT_EQ(probe->ui.PicData->ScaleLeft() + probe->ui.PicData->ScaleWidth(), right);
        EXPECT_EQ(probe->limits.TMin, left);
        EXPECT_EQ(probe->limits.TMax, right);
        EXPECT_EQ(probe->ui.txtTimeMin->text(), QString::fromLatin1(minText));
        EXPECT_EQ(probe->ui.txtTimeMax->text(), QString::fromLatin1(maxText));
    }
    QScrollBar& bar() { return *probe->ui.hscTime; }
};

TEST_F(TimeScrollTest, WhilePlottingWithoutFollowingTheThumbMovesAlone) {
    probe->ui.chkPlot->setChecked(true);
    Mark();
    bar().setValue(50); // the user drops the thumb at 50
    EXPECT_EQ(bar().value(), 50);
    ExpectWindow(0, 100, "0", "100");
    EXPECT_FALSE(Redrawn());
}

TEST_F(TimeScrollTest, NotPlottingTheThumbMovesTheWindowKeepingItsSpan) {
    Mark();
    bar().setValue(37);
    ExpectWindow(37, 137, "37", "137");
    EXPECT_TRUE(Redrawn());
    EXPECT_EQ(probe->ui.lblTTick[0]->text(), QStringLiteral("57."));
}

TEST_F(TimeScrollTest, FollowingAPositionSetByCodeStartsTheWindowThere) {
    SetTimeWindow(QStringLiteral("10.5"), QStringLiteral("70.5"));
    probe->ui.chkAutoShift->setChecked(true);
    probe->ui.chkPlot->setChecked(true);
    probe->SetTimeScrollPosition(20);
    EXPECT_EQ(bar().value(), 20);
    ExpectWindow(20, 80, "20", "80");
}

TEST_F(TimeScrollTest, ArrowStepIsOneSecondAndTrackStepTenSeconds) {
    bar().triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ExpectWindow(1, 101, "1", "101");
    bar().triggerAction(QAbstractSlider::SliderPageStepAdd);
    ExpectWindow(11, 111, "11", "111");
    bar().triggerAction(QAbstractSlider::SliderSingleStepSub);
    ExpectWindow(10, 110, "10", "110");
    EXPECT_EQ(reporter->beeps, 0);
}

TEST_F(TimeScrollTest, SettingTheCurrentPositionAgainRunsNothing) {
    probe->SetTimeScrollPosition(30);
    Mark();
    probe->ui.txtTimeMin->setText(QStringLiteral("5"));
    probe->SetTimeScrollPosition(30);
    bar().setValue(30);
    EXPECT_FALSE(Redrawn());
    EXPECT_EQ(probe->ui.txtTimeMin->text(), QStringLiteral("5"));
}

TEST_F(TimeScrollTest, APositionOutsideTheRangeIsRefusedAndNothingRuns) {
    probe->SetTimeScrollPosition(40);
    Mark();
    for (const int position : {101, -1, 40000}) {
        SCOPED_TRACE(position);
        EXPECT_THROW(probe->SetTimeScrollPosition(position), Failure);
        EXPECT_EQ(bar().value(), 40);
        ExpectWindow(40, 140, "40", "140");
        EXPECT_FALSE(Redrawn());
    }
}

TEST_F(TimeScrollTest, MaximumIsTheSampleTimeRoundedToASixteenBitWhole) {
    const std::vector<std::pair<double, int>> cases = {
        {250.6, 251}, {3.2, 3}, {2.5, 2}, {3.5, 4}, {32767, 32767}};
    for (const auto& [t, maximum] : cases) {
        SCOPED_TRACE(t);
        probe->SetTimeScrollMaximum(t);
        EXPECT_EQ(bar().maximum(), maximum);
        EXPECT_EQ(bar().minimum(), 0);
    }
    // A time before the reset leaves the range as it was.
    for (const double t : {-5.0, -0.6, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(t);
        EXPECT_THROW(probe->SetTimeScrollMaximum(t), Failure);
        EXPECT_EQ(bar().maximum(), 32767);
    }
}

// Past 32767 s one step of the bar covers as many whole seconds as the recording needs to fit;
// the bar's end then starts the window on the newest sample's step, and an arrow click moves
// the window one step.
TEST_F(TimeScrollTest, PastTheSixteenBitRangeOneStepCoversSeveralSeconds) {
    struct Case {
        double t; ///< the newest sample's time
        int step; ///< seconds per step
        int maximum;
    };
    for (const Case c : {Case{32767.4, 1, 32767}, Case{32767.5, 2, 16383}, Case{36001.3, 2, 18000},
                         Case{40000, 2, 20000}, Case{65535.9, 2, 32767}, Case{65536, 3, 21845},
                         Case{7 * 86400.0, 19, 31831}}) {
        SCOPED_TRACE(c.t);
        StartWindow();
        probe->SetTimeScrollMaximum(c.t);
        EXPECT_EQ(bar().maximum(), c.maximum);
        bar().setValue(bar().maximum()); // the user drags the thumb to the end
        EXPECT_EQ(probe->limits.TMin, double(c.maximum) * c.step);
        EXPECT_LE(probe->limits.TMin, c.t);
        EXPECT_GT(probe->limits.TMin + c.step, c.t);
        EXPECT_EQ(probe->limits.TMax - probe->limits.TMin, 100);
        bar().triggerAction(QAbstractSlider::SliderSingleStepSub);
        EXPECT_EQ(probe->limits.TMin, double(c.maximum - 1) * c.step);
        EXPECT_EQ(probe->ui.txtTimeMin->text(), QString::number((c.maximum - 1) * qint64(c.step)));
    }
}

// The thumb stands for the same place in the recording when a step grows: the window stays.
TEST_F(TimeScrollTest, AGrowingStepKeepsTheThumbOnTheWindowAndMovesNothing) {
    probe->SetTimeScrollMaximum(32000);
    bar().setValue(30001);
    ExpectWindow(30001, 30101, "30001", "30101");
    Mark();
    probe->SetTimeScrollMaximum(33000);
    EXPECT_EQ(bar().maximum(), 16500);
    EXPECT_EQ(bar().value(), 15000);
    ExpectWindow(30001, 30101, "30001", "30101");
    EXPECT_FALSE(Redrawn());
    // Back at one second a step (a new recording), the thumb pulled back moves the window.
    probe->SetTimeScrollMaximum(20.4);
    EXPECT_EQ(bar().value(), 20);
    ExpectWindow(20, 120, "20", "120");
}

TEST_F(TimeScrollTest, AfterTenHoursTheBarsEndShowsTheNewestSample) {
    probe->ui.chkPlot->setChecked(true);
    probe->ui.chkAutoShift->setChecked(true);
    for (int hour = 1; hour <= 10; ++hour) {
        clock->advance(3600);
        Receive("5");
    }
    // The shift at 36000 s put the window on step 17975: 35950 to 36050 s.
    ExpectWindow(35950, 36050, "35950", "36050");
    clock->advance(61.3);
    Receive("6"); // at 36061.3 s, beyond the right edge
    EXPECT_EQ(bar().maximum(), 18030);
    // Centred on the sample (36011.3 to 36111.3 s), then put on the nearest step.
    EXPECT_EQ(bar().value(), 18006);
    ExpectWindow(36012, 36112, "36012", "36112");
    bar().setValue(0); // back to the start of the recording
    ExpectWindow(0, 100, "0", "100");
    bar().triggerAction(QAbstractSlider::SliderToMaximum); // and to its end
    ExpectWindow(36060, 36160, "36060", "36160");
}

TEST_F(TimeScrollTest, AMaximumBelowThePositionPullsTheThumbAndTheWindowBack) {
    probe->SetTimeScrollPosition(50);
    probe->SetTimeScrollMaximum(20.4);
    EXPECT_EQ(bar().value(), 20);
    ExpectWindow(20, 120, "20", "120");
}

TEST_F(TimeScrollTest, AFailingApplyEndsTheHandlingAndReachesTheCaller) {
    // A span so short that position + span, written with 15 digits, is the position again.
    SetTimeWindow(QStringLiteral("0"), QStringLiteral("0.00000000001"));
    probe->SetTimeScrollMaximum(32767);
    Mark();
    EXPECT_THROW(probe->SetTimeScrollPosition(30000), Failure);
    EXPECT_EQ(bar().value(), 30000);
    EXPECT_EQ(probe->ui.txtTimeMin->text(), QStringLiteral("30000"));
    EXPECT_EQ(probe->ui.txtTimeMax->text(), QStringLiteral("30000"));
    // The left edge was set, then the equal limits stopped the apply.
    EXPECT_EQ(probe->ui.PicData->ScaleLeft(), 30000.0f);
    EXPECT_EQ(probe->ui.PicData->ScaleWidth(), 1e-11f);
    EXPECT_EQ(probe->limits.TMin, 0);
    EXPECT_FALSE(Redrawn());

    // Moved by the user, the failure beeps and marks the time fields; no box.
    bar().triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(reporter->beeps, 1);
    EXPECT_TRUE(reporter->boxes.empty());
    EXPECT_TRUE(w->isMarked(probe->ui.txtTimeMin));
}

} // namespace
} // namespace trazeline::testing
