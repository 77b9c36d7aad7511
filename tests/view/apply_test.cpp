// The apply operations of the axis and setting fields, driven as the user leaves a field.
#include "support/window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace trazeline::testing {
namespace {

// Drives the axis, multiplier and point-count fields through real focus changes and checks what an
// apply leaves behind: form limits, canvas scale, beeps, marks and tooltips. Typing alone applies
// nothing; moving the focus away does, so the helpers keep typing and leaving apart. A red segment
// put on the canvas beforehand tells whether the apply got as far as a redraw. Case tables that
// rely on the start values reopen the window for each row. Direct handler calls show that the
// failure is thrown, while the beep and mark belong to the focus path.
const QColor Red(255, 0, 0);

// The expectations lean on the start state of a fresh window: analog limits 0 to 250, time limits
// 0 to 100 and 201 sample cells. A height of 250 or a width of 100 after a failed apply therefore
// means that the step was not reached or was refused.
class ApplyTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Restart();
    }
    /// A freshly started window that has the keyboard focus.
    void Restart() { StartActiveWindow(); }

    /// Replaces a field's text by typing, as a user does; the focus stays in the field.
    void TypeInto(QLineEdit* field, const QString& text) {
        field->setFocus(Qt::MouseFocusReason);
        // A failed ASSERT returns from this helper only; the calling test carries on with the
        // failure recorded.
        ASSERT_TRUE(field->hasFocus());
        // Ctrl+A selects the old text, so the first key typed replaces it instead of adding to it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        // keyClicks sends no key for an empty string and the selected text would stay, so clearing
        // a field needs Delete.
        if (text.isEmpty()) {
            QTest::keyClick(field, Qt::Key_Delete);
        } else {
            QTest::keyClicks(field, text);
        }
    }
    /// Leaves the focused field with the Tab key.
    void Tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
    /// Types into a field and leaves it by moving the focus to the canvas.
    void Enter(QLineEdit* field, const QString& text) {
        TypeInto(field, text);
        // The focus goes to the canvas rather than to another field, so typing into the next field
        // does not first set off the apply of a third one.
        probe->ui.PicData->setFocus(Qt::TabFocusReason);
    }

    /// A red line that only a redraw (which clears the canvas) removes.
    void Mark() { probe->ui.PicData->Line(1, 1, 2, 2, Red); }
    bool Redrawn() const {
        for (const DrawnSegment& s : probe->ui.PicData->segments()) {
            if (s.color == Red) {
                return false;
            }
        }
        return true;
    }
    // Writes straight to the store, so AnalogCount has to be set by hand to match. With n = 3 the
    // value 100 stands at times 10, 20 and 30.
    void StoreSamples(int n) {
        for (int i = 0; i < n; ++i) {
            probe->samples.store.SetAnalogVal(i, 100);
            probe->samples.store.SetAnalogTime(i, 10.0 * (i + 1));
        }
        probe->samples.AnalogCount = n;
    }
};

TEST_F(ApplyTest, LettersInTheMaximumReadAsZeroAndTheFieldKeepsThem) {
    Mark();
    TypeInto(probe->ui.txtMax, QStringLiteral("abc"));
    Tab();
    EXPECT_EQ(probe->ui.txtMax->text(), QStringLiteral("abc"));
    // Only the limit changes here: "abc" reads as 0, but the text is neither corrected nor
    // cleared.
    EXPECT_EQ(probe->limits.AMax, 0);
    // With the minimum at 0 the two limits are equal: the apply stops before the canvas height.
    EXPECT_EQ(probe->ui.PicData->ScaleHeight(), 250.0f);
    EXPECT_FALSE(Redrawn());
    EXPECT_EQ(reporter->beeps, 1);
    EXPECT_TRUE(reporter->boxes.empty());
    EXPECT_TRUE(w->isMarked(probe->ui.txtMax));
    EXPECT_TRUE(w->isVisible());

    // Tab went on to the minimum; leaving it applies both fields again, which fails once more.
    ASSERT_TRUE(probe->ui.txtMin->hasFocus());
    // Focusing the maximum takes the focus from the minimum, whose apply still finds "abc" in the
    // other field. The second beep thus comes before the new text is typed.
    TypeInto(probe->ui.txtMax, QStringLiteral("250abc"));
    EXPECT_EQ(reporter->beeps, 2);
    // Digits followed by letters read as the digits; the apply works and the mark goes.
    probe->ui.PicData->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(probe->ui.txtMax->text(), QStringLiteral("250abc"));
    EXPECT_EQ(probe->limits.AMax, 250);
    EXPECT_EQ(probe->ui.PicData->ScaleHeight(), 250.0f);
    EXPECT_TRUE(Redrawn());
    EXPECT_FALSE(w->isMarked(probe->ui.txtMax));
    EXPECT_FALSE(w->isMarked(probe->ui.txtMin));
    EXPECT_EQ(reporter->beeps, 2);
}

// One row per outcome. The limits are read first, then the top is set to the minimum and the
// height to maximum minus minimum: 12.5 and 100 give 87.5, while 300 and 250 give -50. A failing
// row shows how far the apply came: 1e39 fits the double limit but not the float top, so both
// limits change and the canvas does not.
struct AnalogCase {
    const char* name;
    QString min, max;
    double aMin, aMax; ///< form variables afterwards
    float top, height; ///< canvas afterwards
    bool fails;
};

TEST_F(ApplyTest, AnalogAxisSetsTheLimitsAndTheCanvasFromBothFields) {
    const std::vector<AnalogCase> cases = {
        {"plain numbers", "0", "5", 0, 5, 0, 5, false},
        {"reversed range is accepted", "300", "250", 300, 250, 300, -50, false},
        {"trailing text is ignored", "12.5 V", "100", 12.5, 100, 12.5f, 87.5f, false},
        {"equal limits stop before the height", "7", "7", 7, 7, 7, 250, true},
        {"a minimum beyond single precision stops before the top edge", "1e39", "0", 1e39, 0, 0,
         250, true},
        {"a maximum beyond double precision stops at reading it", "0", "1e400", 0, 250, 0, 250,
         true},
    };
    for (const AnalogCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A failing row leaves some values changed, so each row needs a fresh window to compare
        // against the start values.
        Restart();
        reporter->beeps = 0;
        Mark();
        // setText moves no focus and applies nothing; leaving the minimum then applies both texts
        // in one go.
        probe->ui.txtMax->setText(c.max);
        Enter(probe->ui.txtMin, c.min);
        EXPECT_EQ(probe->limits.AMin, c.aMin);
        EXPECT_EQ(probe->limits.AMax, c.aMax);
        EXPECT_EQ(probe->ui.PicData->ScaleTop(), c.top);
        EXPECT_EQ(probe->ui.PicData->ScaleHeight(), c.height);
        EXPECT_EQ(Redrawn(), !c.fails);
        EXPECT_EQ(reporter->beeps, c.fails ? 1 : 0);
        // Either field may carry the mark, as the table does not say which one is at fault.
        EXPECT_EQ(w->isMarked(probe->ui.txtMin) || w->isMarked(probe->ui.txtMax), c.fails);
        EXPECT_EQ(probe->ui.txtMin->text(), c.min);
    }
}

TEST_F(ApplyTest, ReversedRangeDrawsTheMinimumAtTheBottom) {
    StoreSamples(1);
    probe->samples.store.SetAnalogVal(0, 300);
    TypeInto(probe->ui.txtMin, QStringLiteral("300"));
    Tab();
    // The ticks step by a tenth of the span, here -50 / 10 = -5, so label 0 reads 300 - 5 = 295
    // and label 8 reads 300 - 45 = 255.
    EXPECT_EQ(probe->ui.lblAtick[0]->text(), QStringLiteral("295."));
    EXPECT_EQ(probe->ui.lblAtick[8]->text(), QStringLiteral("255."));
    // 300 is drawn at y = 250 + 300 - 300 = 250, the bottom edge of a canvas from 300 to 250.
    const auto& s = probe->ui.PicData->segments().back();
    EXPECT_EQ(s.y2, 250.0f);
    EXPECT_EQ(probe->ui.PicData->ScaleTop() + probe->ui.PicData->ScaleHeight(), 250.0f);
}

// Unlike the analog axis, the form limits change only once both canvas steps have worked. With
// "10" and "70 s" the left edge is already 10, yet tMin and tMax stay 0 and 100. Blanks around a
// number pass, but trailing text does not. Width is right minus left, so 100 to 0 gives -100.
struct TimeCase {
    const char* name;
    QString min, max;
    float left, width;  ///< canvas afterwards
    double tMin, tMax;  ///< form variables afterwards
    const char* marked; ///< field marked after the failure, or none
};

TEST_F(ApplyTest, TimeAxisTakesStrictNumbersForTheCanvasAndStopsAtTheFailingStep) {
    const std::vector<TimeCase> cases = {
        {"plain numbers", "10", "70", 10, 60, 10, 70, nullptr},
        {"blanks around the numbers", " 10 ", "70 ", 10, 60, 10, 70, nullptr},
        {"mirrored window is accepted", "100", "0", 100, -100, 100, 0, nullptr},
        {"equal limits stop after the left edge", "5", "5", 5, 100, 0, 100, "txtTimeMax"},
        {"a left edge that is not a number stops at once", "abc", "100", 0, 100, 0, 100,
         "txtTimeMin"},
        {"a right edge that is not a number stops after the left edge", "10", "70 s", 10, 100, 0,
         100, "txtTimeMax"},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        reporter->beeps = 0;
        Mark();
        probe->ui.txtTimeMin->setText(c.min);
        Enter(probe->ui.txtTimeMax, c.max);
        EXPECT_EQ(probe->ui.PicData->ScaleLeft(), c.left);
        EXPECT_EQ(probe->ui.PicData->ScaleWidth(), c.width);
        EXPECT_EQ(probe->limits.TMin, c.tMin);
        EXPECT_EQ(probe->limits.TMax, c.tMax);
        EXPECT_EQ(Redrawn(), c.marked == nullptr);
        EXPECT_EQ(reporter->beeps, c.marked ? 1 : 0);
        EXPECT_TRUE(reporter->boxes.empty());
        if (c.marked) {
            // The table names the field by its object name because the widget belongs to a window
            // that is opened anew for each row.
            EXPECT_TRUE(w->isMarked(w->findChild<QLineEdit*>(QString::fromLatin1(c.marked))));
        }
        EXPECT_EQ(probe->ui.txtTimeMax->text(), c.max);
    }
}

TEST_F(ApplyTest, TimeAxisFailureMarkStaysUntilTheFieldAppliesAgain) {
    Enter(probe->ui.txtTimeMax, QStringLiteral("1O0")); // a letter O
    EXPECT_TRUE(w->isMarked(probe->ui.txtTimeMax));
    // Applying another field leaves the mark alone.
    Enter(probe->ui.txtMult, QStringLiteral("2"));
    EXPECT_TRUE(w->isMarked(probe->ui.txtTimeMax));
    Enter(probe->ui.txtTimeMax, QStringLiteral("100"));
    EXPECT_FALSE(w->isMarked(probe->ui.txtTimeMax));
    // Only the first entry fails; neither the multiplier's apply nor the corrected one adds a
    // beep.
    EXPECT_EQ(reporter->beeps, 1);
}

TEST_F(ApplyTest, MarkedFieldSaysWhyInItsTooltipUntilTheMarkClears) {
    // All rows share one window, so each good value must also undo its row. The text 100 in
    // txtTimeMin is refused only because the earlier row put txtTimeMax back to 100.
    const std::vector<std::tuple<QLineEdit*, const char*, const char*, const char*>> cases = {
        {probe->ui.txtMax, "0", "The upper and lower limits are equal", "250"},
        {probe->ui.txtTimeMax, "1O0", "Not a number", "100"},
        {probe->ui.txtTimeMin, "100", "The upper and lower limits are equal", "0"},
        {probe->ui.txtMult, "1e400", "The number 1e400 is too large", "1"},
        {probe->ui.txtMaxSamples, "-3", "The number of data points cannot be negative", "200"},
    };
    for (const auto& [field, bad, why, good] : cases) {
        SCOPED_TRACE(field->objectName().toStdString());
        const QString own = field->toolTip();
        // An empty tooltip of its own would make the final comparison say little about restoring
        // the text.
        ASSERT_FALSE(own.isEmpty());
        Enter(field, QString::fromLatin1(bad));
        ASSERT_TRUE(w->isMarked(field));
        EXPECT_EQ(field->toolTip(), QString::fromLatin1(why));
        Enter(field, QString::fromLatin1(good));
        EXPECT_FALSE(w->isMarked(field));
        EXPECT_EQ(field->toolTip(), own);
    }
}

TEST_F(ApplyTest, PointsAndMultiplierDirectivesClearTheMarkOfTheirField) {
    for (const auto& [field, bad, directive] :
         std::vector<std::tuple<QLineEdit*, const char*, const char*>>{
             {probe->ui.txtMaxSamples, "-3", "!PNTS 300\r"},
             {probe->ui.txtMult, "1e400", "!AMUL 2\r"}}) {
        SCOPED_TRACE(directive);
        const QString own = field->toolTip();
        Enter(field, QString::fromLatin1(bad));
        ASSERT_TRUE(w->isMarked(field));
        // The directive sets the value without the field losing focus, so the mark has to be
        // cleared on this path as well.
        probe->HandleDirective(directive);
        EXPECT_FALSE(w->isMarked(field));
        EXPECT_EQ(field->toolTip(), own);
    }
    // A directive whose number cannot be taken leaves the mark.
    Enter(probe->ui.txtMult, QStringLiteral("1e400"));
    probe->HandleDirective("!AMUL 1e999\r");
    EXPECT_TRUE(w->isMarked(probe->ui.txtMult));
}

TEST_F(ApplyTest, MultiplierChangesNoStoredPoint) {
    StoreSamples(3);
    probe->redraw();
    // This is a copy, so whatever the apply does to the canvas cannot change the points compared
    // against.
    const auto before = probe->ui.PicData->segments();
    Enter(probe->ui.txtMult, QStringLiteral("2"));
    EXPECT_EQ(probe->limits.AMul, 2);
    const auto& after = probe->ui.PicData->segments();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].y2, before[i].y2);
    }
    EXPECT_EQ(probe->samples.store.AnalogVal()[0], 100);
}

TEST_F(ApplyTest, LeavingThePointCountResetsThePlotEvenUnchanged) {
    StoreSamples(3);
    // Nothing is typed: passing through the field is enough to drop the three samples and set up
    // 200 + 1 cells again.
    probe->ui.txtMaxSamples->setFocus(Qt::MouseFocusReason);
    Tab();
    EXPECT_EQ(probe->samples.AnalogCount, 0);
    EXPECT_TRUE(probe->samples.store.AnalogVal().empty());
    EXPECT_EQ(probe->samples.store.cells(), 201u);

    Enter(probe->ui.txtMaxSamples, QStringLiteral("10.5"));
    // The limit keeps its fraction, while the store gets 10 + 1 = 11 cells.
    EXPECT_EQ(probe->limits.MaxSamples, 10.5);
    EXPECT_EQ(probe->samples.store.cells(), 11u);
}

TEST_F(ApplyTest, AnUnusablePointCountBeepsMarksAndKeepsTheRecording) {
    StoreSamples(3);
    for (const char* count : {"-3", "1e12", "1e308"}) {
        SCOPED_TRACE(count);
        Enter(probe->ui.txtMaxSamples, QString::fromLatin1(count));
        // The refused count still ends up in the limit; only the store and its three samples are
        // left as they were.
        EXPECT_EQ(probe->limits.MaxSamples, std::stod(count));
        EXPECT_TRUE(w->isMarked(probe->ui.txtMaxSamples));
        EXPECT_EQ(probe->samples.AnalogCount, 3);
        EXPECT_EQ(probe->samples.store.cells(), 201u);
    }
    EXPECT_EQ(reporter->beeps, 3);
    EXPECT_TRUE(reporter->boxes.empty());

    // A usable count clears the mark and resets the plot, so the samples that outlived the three
    // refusals go now.
    Enter(probe->ui.txtMaxSamples, QStringLiteral("100"));
    EXPECT_FALSE(w->isMarked(probe->ui.txtMaxSamples));
    EXPECT_EQ(probe->samples.store.cells(), 101u);
    EXPECT_EQ(probe->samples.AnalogCount, 0);
}

TEST_F(ApplyTest, DirectCallsReportTheFailureToTheCallerWithoutABeep) {
    probe->ui.txtTimeMin->setText(QStringLiteral("5"));
    probe->ui.txtTimeMax->setText(QStringLiteral("5"));
    // Equal limits fail at the width, after the left edge has moved to 5 and before the form
    // limits are taken.
    EXPECT_THROW(w->txtTimeMin_LostFocus(), Failure);
    EXPECT_EQ(probe->ui.PicData->ScaleLeft(), 5.0f);
    EXPECT_EQ(probe->ui.PicData->ScaleWidth(), 100.0f);
    EXPECT_EQ(probe->limits.TMin, 0);
    EXPECT_EQ(probe->limits.TMax, 100);

    probe->ui.txtMax->setText(QStringLiteral("0"));
    // Leaving the minimum reads the maximum too, so the 0 just put there makes the limits equal
    // and the call throws.
    EXPECT_THROW(w->txtMin_LostFocus(), Failure);
    EXPECT_EQ(reporter->beeps, 0);
    EXPECT_FALSE(w->isMarked(probe->ui.txtMax));
}

} // namespace
} // namespace trazeline::testing
