// The plot reset: a new recording at time zero, the window it leaves, and its failures.
#include "support/window_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace trazeline::testing {
namespace {

// Checks what a plot reset renews, what it keeps, and what it leaves behind when it fails. The
// tests put a recording into the store and the window's state through the probe, run the reset,
// and read back store, limits, fields and canvas. Failures show the order of its steps: an
// unusable point count fails before anything has changed, a bad time axis only after store, counts
// and start time are new. Called directly, the handler throws Failure; behind the button the same
// failure becomes a beep and a marked field.
const QColor Red(255, 0, 0);

class ResetTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        StartWindow(1000.5);
    }

    /// Three analog and two binary samples, and the state a recording leaves behind.
    void Record() {
        auto& store = probe->samples.store;
        for (int i = 0; i < 3; ++i) {
            store.SetAnalogVal(i, 10.0 * i);
            store.SetAnalogTime(i, i + 1.0);
        }
        store.SetBinBits(0, "1\r");
        store.SetBinTime(0, 1.5);
        store.SetBinBits(1, "0\r");
        store.SetBinTime(1, 2.5);
        probe->samples.AnalogCount = 3;
        probe->samples.BinCount = 2;
        // The remembered text ends in CR as received, while a reset leaves a plain "0", so the two
        // states can be told apart.
        probe->last.LastBits = std::string("0\r");
        probe->last.LastValue = 20;
        probe->last.BinPrevTime = 2.5;
        probe->ui.TxtCurrentSample->setText(QStringLiteral("3"));
        // The 9 is only a filler that matches no sample; it shows later whether the fields were
        // cleared or left alone.
        for (QLineEdit* f : {probe->ui.txtMaxVal, probe->ui.txtMinVal, probe->ui.txtMaxTime,
                             probe->ui.txtMinTime}) {
            f->setText(QStringLiteral("9"));
        }
        probe->redraw();
    }
    /// A red line no redraw or clear would leave on the canvas.
    void Mark() { probe->ui.PicData->Line(1, 1, 2, 2, Red); }
    // Neither the grid nor the traces use red, so finding it means that the canvas has not been
    // cleared or redrawn since Mark().
    bool Marked() const {
        const auto& s = probe->ui.PicData->segments();
        return std::any_of(s.begin(), s.end(),
                           [](const DrawnSegment& d) { return d.color == Red; });
    }
    float Right() const { return probe->ui.PicData->ScaleLeft() + probe->ui.PicData->ScaleWidth(); }
};

TEST_F(ResetTest, StartsAnEmptyRecordingAtTimeZeroAndKeepsTheSettings) {
    probe->ui.txtMin->setText(QStringLiteral("10"));
    probe->ui.txtMax->setText(QStringLiteral("90"));
    w->txtMax_LostFocus();
    probe->ui.txtMult->setText(QStringLiteral("3"));
    w->txtMult_LostFocus();
    probe->receive.PrevX = 7;
    probe->receive.PrevBits = "1\r";
    Record();
    // Moves the clock far from the start of the window, so a start time that was not renewed would
    // be noticed. The clock moves only when told to, which allows the exact comparison below.
    clock->setSeconds(50000.25);

    w->cmdResetPlot_Click();

    EXPECT_EQ(probe->samples.store.cells(), 201u);
    EXPECT_TRUE(probe->samples.store.AnalogVal().empty());
    EXPECT_TRUE(probe->samples.store.BinBits().empty());
    EXPECT_EQ(probe->samples.AnalogCount, 0);
    EXPECT_EQ(probe->samples.BinCount, 0);
    EXPECT_EQ(probe->last.LastBits, std::string("0"));
    EXPECT_FALSE(probe->last.BinPrevTime.has_value());
    EXPECT_EQ(probe->timeBase.StartTime, clock->SteadyUs());
    EXPECT_EQ(probe->ui.TxtCurrentSample->text(), QStringLiteral("0"));
    EXPECT_EQ(probe->ui.txtTimeMin->text(), QStringLiteral("0"));
    EXPECT_EQ(probe->ui.hscTime->value(), 0);
    // The canvas shows the grid only.
    EXPECT_EQ(probe->ui.PicData->segments().size(), 18u);
    // Kept: limits, settings, the last value, the receive handler's state, min/max fields.
    EXPECT_EQ(probe->limits.AMin, 10);
    EXPECT_EQ(probe->limits.AMax, 90);
    EXPECT_EQ(probe->limits.AMul, 3);
    EXPECT_EQ(probe->limits.MaxSamples, 200);
    EXPECT_EQ(probe->last.LastValue, 20);
    EXPECT_EQ(probe->receive.PrevX, 7);
    EXPECT_EQ(probe->receive.PrevBits, "1\r");
    EXPECT_EQ(probe->ui.txtMaxVal->text(), QStringLiteral("9"));
}

TEST_F(ResetTest, ClearsTheMinMaxFieldsOnlyWhenAskedTo) {
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear);
        // Has to be repeated in each pass, because the reset before it emptied the store and may
        // have cleared the fields.
        Record();
        probe->ui.chkRstMMClear->setChecked(clear);
        w->cmdResetPlot_Click();
        for (QLineEdit* f : {probe->ui.txtMaxVal, probe->ui.txtMinVal, probe->ui.txtMaxTime,
                             probe->ui.txtMinTime}) {
            EXPECT_EQ(f->text(), clear ? QString() : QStringLiteral("9"));
        }
    }
}

struct WindowCase {
    const char* name;
    bool byScrollBar; ///< the window was moved with the scroll bar (else typed)
    bool autoShift, plot;
    float left, right; ///< window after the reset
};

// The reset sets the left edge to 0 and the scroll bar to 0. If the bar's way back moves the
// window, the span of 100 is kept and 150 to 250 becomes 0 to 100. If the bar was at 0 already, or
// does not move the window in this mode, only the left edge changes and the window becomes 0 to
// 250.
TEST_F(ResetTest, KeepsTheRightEdgeUnlessTheScrollBarBringsTheSpanBack) {
    const std::vector<WindowCase> cases = {
        {"typed window, scroll bar at 0", false, false, false, 0, 250},
        {"moved by the scroll bar while following", true, true, true, 0, 100},
        {"moved by the scroll bar while not plotting", true, false, false, 0, 100},
        {"scroll bar moved while plotting without following", true, false, true, 0, 250},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartWindow();
        // A Qt scroll bar limits its value to its range, so the maximum has to be raised before
        // the bar can go to 150.
        probe->SetTimeScrollMaximum(300);
        probe->ui.chkAutoShift->setChecked(c.autoShift);
        probe->ui.chkPlot->setChecked(c.plot);
        // While plotting without following, the scroll bar does not move the window, so that case
        // needs its window typed even though the bar is moved as well.
        if (!c.byScrollBar || (c.plot && !c.autoShift)) {
            SetTimeWindow(QStringLiteral("150"), QStringLiteral("250"));
        }
        if (c.byScrollBar) {
            probe->SetTimeScrollPosition(150);
        }
        // Every case must start from the same window, 150 to 250, however it got there; otherwise
        // the edges after the reset would say nothing.
        ASSERT_EQ(probe->ui.PicData->ScaleLeft(), 150.0f);
        ASSERT_EQ(Right(), 250.0f);

        w->cmdResetPlot_Click();
        EXPECT_EQ(probe->ui.PicData->ScaleLeft(), c.left);
        EXPECT_EQ(Right(), c.right);
        EXPECT_EQ(probe->limits.TMin, c.left);
        EXPECT_EQ(probe->limits.TMax, c.right);
        EXPECT_EQ(probe->ui.hscTime->value(), 0);
    }
}

// The store gets the rounded count plus one cell. A half goes to the even neighbour: 10.5 becomes
// 10 and gives 11 cells, 11.5 becomes 12 and gives 13, and -0.5 becomes 0 and gives 1. The setting
// itself keeps its unrounded value.
TEST_F(ResetTest, PointCountSizesTheStoreRoundingHalvesToEven) {
    const std::vector<std::pair<double, std::size_t>> cases = {
        {200, 201}, {10.5, 11}, {11.5, 13}, {0, 1}, {0.4, 1}, {-0.5, 1}, {2.5, 3}, {3.5, 5},
    };
    for (const auto& [maxSamples, cells] : cases) {
        SCOPED_TRACE(maxSamples);
        probe->limits.MaxSamples = maxSamples;
        w->cmdResetPlot_Click();
        EXPECT_EQ(probe->samples.store.cells(), cells);
        EXPECT_EQ(probe->limits.MaxSamples, maxSamples);
    }
}

TEST_F(ResetTest, AnUnusablePointCountFailsAtOnceAndChangesNothing) {
    // -0.6 rounds to -1 and leaves no cell at all, while -0.5 still works. MaxCells() as a count
    // fails because of the one cell added to it.
    const double unusable[] = {-3,
                               -0.6,
                               1e12,
                               1e308,
                               std::numeric_limits<double>::infinity(),
                               double(SampleStore::MaxCells())};
    for (const double maxSamples : unusable) {
        SCOPED_TRACE(maxSamples);
        Record();
        Mark();
        const auto startTime = probe->timeBase.StartTime;
        // Lets time pass since the start, so that a start time renewed before the failure would
        // differ from the one saved above.
        clock->advance(30);
        probe->limits.MaxSamples = maxSamples;
        EXPECT_THROW(w->cmdResetPlot_Click(), Failure);
        EXPECT_EQ(probe->samples.store.cells(), 201u);
        EXPECT_EQ(probe->samples.store.AnalogVal(), (std::vector<double>{0, 10, 20}));
        EXPECT_EQ(probe->samples.AnalogCount, 3);
        EXPECT_EQ(probe->samples.BinCount, 2);
        EXPECT_EQ(probe->timeBase.StartTime, startTime);
        EXPECT_EQ(probe->ui.TxtCurrentSample->text(), QStringLiteral("3"));
        EXPECT_TRUE(Marked());
        probe->limits.MaxSamples = 200;
    }
}

TEST_F(ResetTest, AFailingTimeAxisEndsTheResetAtThatStep) {
    // With "0" the right edge meets the new left edge and the window has no width; "abc" is not a
    // number at all. Both fail at the same step.
    for (const char* badMax : {"0", "abc"}) {
        SCOPED_TRACE(badMax);
        SetTimeWindow(QStringLiteral("10"), QStringLiteral("100"));
        Record();
        probe->ui.txtTimeMax->setText(QString::fromLatin1(badMax));
        clock->setSeconds(2000);
        EXPECT_THROW(w->cmdResetPlot_Click(), Failure);
        // Done: the new store, the counts, the clock, the left edge.
        EXPECT_EQ(probe->samples.AnalogCount, 0);
        EXPECT_TRUE(probe->samples.store.AnalogVal().empty());
        EXPECT_EQ(probe->last.LastBits, std::string("0"));
        EXPECT_EQ(probe->timeBase.StartTime, clock->SteadyUs());
        EXPECT_EQ(probe->ui.txtTimeMin->text(), QStringLiteral("0"));
        EXPECT_EQ(probe->ui.PicData->ScaleLeft(), 0.0f);
        // The canvas already begins at 0 while the limit still holds the old edge, since the
        // limits are taken over only when the time axis applies.
        EXPECT_EQ(probe->limits.TMin, 10);
        // Not done: the steps after the time-axis apply.
        EXPECT_EQ(probe->last.BinPrevTime, 2.5);
        EXPECT_EQ(probe->ui.TxtCurrentSample->text(), QStringLiteral("3"));
        probe->ui.txtTimeMax->setText(QStringLiteral("100"));
    }
}

TEST_F(ResetTest, AFailedResetButtonBeepsAndMarksThePointCountWithoutABox) {
    Record();
    probe->limits.MaxSamples = -3;
    // A real click takes the route on which the failure is caught and reported, unlike the direct
    // calls in the tests above, which let it through.
    QTest::mouseClick(probe->ui.cmdResetPlot, Qt::LeftButton);
    EXPECT_EQ(reporter->beeps, 1);
    EXPECT_TRUE(reporter->boxes.empty());
    EXPECT_TRUE(w->isMarked(probe->ui.txtMaxSamples));
    EXPECT_EQ(probe->samples.AnalogCount, 3);

    // The program goes on: the next reset that works starts afresh and clears the mark.
    probe->ui.txtMaxSamples->setText(QStringLiteral("50"));
    // Leaving the field applies the count by a reset of its own: the store has 50 + 1 cells and is
    // empty, without another click on the button.
    w->txtMaxSamples_LostFocus();
    EXPECT_FALSE(w->isMarked(probe->ui.txtMaxSamples));
    EXPECT_EQ(probe->samples.store.cells(), 51u);
    EXPECT_EQ(probe->samples.AnalogCount, 0);
}

} // namespace
} // namespace trazeline::testing
