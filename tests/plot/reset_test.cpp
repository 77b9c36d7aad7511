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

const QColor Red(255, 0, 0);

class ResetTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        StartWindow(1000.5);
    }

    /// Three analog and two binary samples, and the state a recording leaves behind.
    void Record() {
        auto& store = w->samples.store;
        for (int i = 0; i < 3; ++i) {
            store.SetAnalogVal(i, 10.0 * i);
            store.SetAnalogTime(i, i + 1.0);
        }
        store.SetBinBits(0, "1\r");
        store.SetBinTime(0, 1.5);
        store.SetBinBits(1, "0\r");
        store.SetBinTime(1, 2.5);
        w->samples.AnalogCount = 3;
        w->samples.BinCount = 2;
        w->last.LastBits = std::string("0\r");
        w->last.LastValue = 20;
        w->last.BinPrevTime = 2.5;
        w->ui.TxtCurrentSample->setText(QStringLiteral("3"));
        for (QLineEdit* f :
             {w->ui.txtMaxVal, w->ui.txtMinVal, w->ui.txtMaxTime, w->ui.txtMinTime}) {
            f->setText(QStringLiteral("9"));
        }
        w->redraw();
    }
    /// A red line no redraw or clear would leave on the canvas.
    void Mark() { w->ui.PicData->Line(1, 1, 2, 2, Red); }
    bool Marked() const {
        const auto& s = w->ui.PicData->segments();
        return std::any_of(s.begin(), s.end(),
                           [](const DrawnSegment& d) { return d.color == Red; });
    }
    float Right() const { return w->ui.PicData->ScaleLeft() + w->ui.PicData->ScaleWidth(); }
};

TEST_F(ResetTest, StartsAnEmptyRecordingAtTimeZeroAndKeepsTheSettings) {
    w->ui.txtMin->setText(QStringLiteral("10"));
    w->ui.txtMax->setText(QStringLiteral("90"));
    w->txtMax_LostFocus();
    w->ui.txtMult->setText(QStringLiteral("3"));
    w->txtMult_LostFocus();
    w->receive.PrevX = 7;
    w->receive.PrevBits = "1\r";
    Record();
    clock->setSeconds(50000.25);

    w->cmdResetPlot_Click();

    EXPECT_EQ(w->samples.store.cells(), 201u);
    EXPECT_TRUE(w->samples.store.AnalogVal().empty());
    EXPECT_TRUE(w->samples.store.BinBits().empty());
    EXPECT_EQ(w->samples.AnalogCount, 0);
    EXPECT_EQ(w->samples.BinCount, 0);
    EXPECT_EQ(w->last.LastBits, std::string("0"));
    EXPECT_FALSE(w->last.BinPrevTime.has_value());
    EXPECT_EQ(w->timeBase.StartTime, clock->SteadyUs());
    EXPECT_EQ(w->ui.TxtCurrentSample->text(), QStringLiteral("0"));
    EXPECT_EQ(w->ui.txtTimeMin->text(), QStringLiteral("0"));
    EXPECT_EQ(w->ui.hscTime->value(), 0);
    // The canvas shows the grid only.
    EXPECT_EQ(w->ui.PicData->segments().size(), 18u);
    // Kept: limits, settings, the last value, the receive handler's state, min/max fields.
    EXPECT_EQ(w->limits.AMin, 10);
    EXPECT_EQ(w->limits.AMax, 90);
    EXPECT_EQ(w->limits.AMul, 3);
    EXPECT_EQ(w->limits.MaxSamples, 200);
    EXPECT_EQ(w->last.LastValue, 20);
    EXPECT_EQ(w->receive.PrevX, 7);
    EXPECT_EQ(w->receive.PrevBits, "1\r");
    EXPECT_EQ(w->ui.txtMaxVal->text(), QStringLiteral("9"));
}

TEST_F(ResetTest, ClearsTheMinMaxFieldsOnlyWhenAskedTo) {
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear);
        Record();
        w->ui.chkRstMMClear->setChecked(clear);
        w->cmdResetPlot_Click();
        for (QLineEdit* f :
             {w->ui.txtMaxVal, w->ui.txtMinVal, w->ui.txtMaxTime, w->ui.txtMinTime}) {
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
        w->SetTimeScrollMaximum(300);
        w->ui.chkAutoShift->setChecked(c.autoShift);
        w->ui.chkPlot->setChecked(c.plot);
        if (!c.byScrollBar || (c.plot && !c.autoShift)) {
            SetTimeWindow(QStringLiteral("150"), QStringLiteral("250"));
        }
        if (c.byScrollBar) {
            w->SetTimeScrollPosition(150);
        }
        ASSERT_EQ(w->ui.PicData->ScaleLeft(), 150.0f);
        ASSERT_EQ(Right(), 250.0f);

        w->cmdResetPlot_Click();
        EXPECT_EQ(w->ui.PicData->ScaleLeft(), c.left);
        EXPECT_EQ(Right(), c.right);
        EXPECT_EQ(w->limits.TMin, c.left);
        EXPECT_EQ(w->limits.TMax, c.right);
        EXPECT_EQ(w->ui.hscTime->value(), 0);
    }
}

TEST_F(ResetTest, PointCountSizesTheStoreRoundingHalvesToEven) {
    const std::vector<std::pair<double, std::size_t>> cases = {
        {200, 201}, {10.5, 11}, {11.5, 13}, {0, 1}, {0.4, 1}, {-0.5, 1}, {2.5, 3}, {3.5, 5},
    };
    for (const auto& [maxSamples, cells] : cases) {
        SCOPED_TRACE(maxSamples);
        w->limits.MaxSamples = maxSamples;
        w->cmdResetPlot_Click();
        EXPECT_EQ(w->samples.store.cells(), cells);
        EXPECT_EQ(w->limits.MaxSamples, maxSamples);
    }
}

TEST_F(ResetTest, AnUnusablePointCountFailsAtOnceAndChangesNothing) {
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
        const auto startTime = w->timeBase.StartTime;
        clock->advance(30);
        w->limits.MaxSamples = maxSamples;
        EXPECT_THROW(w->cmdResetPlot_Click(), Failure);
        EXPECT_EQ(w->samples.store.cells(), 201u);
        EXPECT_EQ(w->samples.store.AnalogVal(), (std::vector<double>{0, 10, 20}));
        EXPECT_EQ(w->samples.AnalogCount, 3);
        EXPECT_EQ(w->samples.BinCount, 2);
        EXPECT_EQ(w->timeBase.StartTime, startTime);
        EXPECT_EQ(w->ui.TxtCurrentSample->text(), QStringLiteral("3"));
        EXPECT_TRUE(Marked());
        w->limits.MaxSamples = 200;
    }
}

TEST_F(ResetTest, AFailingTimeAxisEndsTheResetAtThatStep) {
    for (const char* badMax : {"0", "abc"}) {
        SCOPED_TRACE(badMax);
        SetTimeWindow(QStringLiteral("10"), QStringLiteral("100"));
        Record();
        w->ui.txtTimeMax->setText(QString::fromLatin1(badMax));
        clock->setSeconds(2000);
        EXPECT_THROW(w->cmdResetPlot_Click(), Failure);
        // Done: the new store, the counts, the clock, the left edge.
        EXPECT_EQ(w->samples.AnalogCount, 0);
        EXPECT_TRUE(w->samples.store.AnalogVal().empty());
        EXPECT_EQ(w->last.LastBits, std::string("0"));
        EXPECT_EQ(w->timeBase.StartTime, clock->SteadyUs());
        EXPECT_EQ(w->ui.txtTimeMin->text(), QStringLiteral("0"));
        EXPECT_EQ(w->ui.PicData->ScaleLeft(), 0.0f);
        EXPECT_EQ(w->limits.TMin, 10);
        // Not done: the steps after the time-axis apply.
        EXPECT_EQ(w->last.BinPrevTime, 2.5);
        EXPECT_EQ(w->ui.TxtCurrentSample->text(), QStringLiteral("3"));
        w->ui.txtTimeMax->setText(QStringLiteral("100"));
    }
}

TEST_F(ResetTest, AFailedResetButtonBeepsAndMarksThePointCountWithoutABox) {
    Record();
    w->limits.MaxSamples = -3;
    QTest::mouseClick(w->ui.cmdResetPlot, Qt::LeftButton);
    EXPECT_EQ(reporter->beeps, 1);
    EXPECT_TRUE(reporter->boxes.empty());
    EXPECT_TRUE(w->isMarked(w->ui.txtMaxSamples));
    EXPECT_EQ(w->samples.AnalogCount, 3);

    // The program goes on: the next reset that works starts afresh and clears the mark.
    w->ui.txtMaxSamples->setText(QStringLiteral("50"));
    w->txtMaxSamples_LostFocus();
    EXPECT_FALSE(w->isMarked(w->ui.txtMaxSamples));
    EXPECT_EQ(w->samples.store.cells(), 51u);
    EXPECT_EQ(w->samples.AnalogCount, 0);
}

} // namespace
} // namespace trazeline::testing
