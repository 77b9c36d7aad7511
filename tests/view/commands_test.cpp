// The span and offset buttons and the preset-range list, clicked as a user would.
#include "support/window_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <utility>
#include <vector>

namespace trazeline::testing {
namespace {

// Clicks the span and offset buttons and picks or types preset ranges, then checks that the new
// range reaches the field texts, the form limits, the canvas scale and the tick labels. Buttons
// and presets both work by writing number texts into the fields and running the same apply as
// leaving a field, so they share its failure behaviour. The axis helpers set a start range through
// direct handler calls, which throw on failure; real clicks report the same failure by a beep and
// a mark. The tests on the busy flag and on text splitting call the list's handler directly.
class ViewCommandsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        StartActiveWindow();
    }

    /// Sets the analog axis the program's way: texts into the fields, then the apply.
    void SetAnalogAxis(const char* low, const char* high) {
        probe->ui.txtMin->setText(QString::fromLatin1(low));
        probe->ui.txtMax->setText(QString::fromLatin1(high));
        // One call applies both fields. It throws on equal limits, so this helper only suits
        // ranges with a span.
        w->txtMax_LostFocus();
    }
    void SetTimeAxis(const char* left, const char* right) {
        probe->ui.txtTimeMin->setText(QString::fromLatin1(left));
        probe->ui.txtTimeMax->setText(QString::fromLatin1(right));
        w->txtTimeMax_LostFocus();
    }

    /// Picks an entry of the preset list as a user does: open the list, click the entry.
    void PickPreset(const QString& text) {
        QComboBox& list = *probe->ui.cboASpans;
        const int row = list.findText(text);
        // findText gives -1 for a text that is not in the list, and the rest of the helper needs a
        // real row.
        ASSERT_GE(row, 0) << text.toStdString();
        list.showPopup();
        QAbstractItemView* view = list.view();
        ASSERT_TRUE(view->isVisible());
        const QModelIndex index = list.model()->index(row, 0);
        // The row has to lie inside the visible part of the popup, or the click at its centre
        // would miss it.
        view->scrollTo(index);
        // An item view takes its mouse events on the viewport, and visualRect is given in the
        // viewport's coordinates.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        QApplication::processEvents();
        EXPECT_FALSE(view->isVisible());
    }

    // Looks the button up by object name so that tables can name it. EXPECT is used because ASSERT
    // cannot appear in a function that returns a value; a wrong name records a failure and gives
    // null.
    QPushButton* Button(const char* name) {
        auto* button = w->findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_NE(button, nullptr) << name;
        return button;
    }

    /// Types `text` into a field the way a user replaces its content, leaving the focus there.
    void TypeInto(QLineEdit* field, const char* text) {
        // Taking the focus applies the field that had it before, if there was one; the text typed
        // here waits until the focus moves on.
        field->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(field->hasFocus());
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QString::fromLatin1(text));
    }
};

// The start limits are texts because they go through the fields like typed input. The expected
// values are texts too, so the number format is checked as well as the value.
struct ButtonCase {
    const char* button;
    int clicks;
    const char* aMin;
    const char* aMax;
    const char* tMin;
    const char* tMax;
    // Expected field texts after the clicks.
    const char* txtMin;
    const char* txtMax;
    const char* txtTimeMin;
    const char* txtTimeMax;
};

// Span buttons keep the lower limit and double or halve the span: -10 to 30 has span 40, so up
// gives -10 + 80 = 70. Offset buttons move both limits by a tenth of the span: 0 to 3 moves by
// 0.3. Time buttons keep the left edge: 40 to 100 halves to 40 + 30 = 70. Rows with two clicks
// show that the second works from the first one's result, as in 250, 125, 62.5.
const ButtonCase ButtonCases[] = {
    {"cmdScaleUp", 1, "0", "250", "0", "100", "0", "500", "0", "100"},
    {"cmdScaleDown", 1, "0", "250", "0", "100", "0", "125", "0", "100"},
    {"cmdScaleDown", 2, "0", "250", "0", "100", "0", "62.5", "0", "100"},
    {"cmdScaleUp", 1, "-10", "30", "0", "100", "-10", "70", "0", "100"},
    {"cmdOffsetDown", 1, "0", "250", "0", "100", "-25", "225", "0", "100"},
    {"cmdOffsetUp", 1, "0", "250", "0", "100", "25", "275", "0", "100"},
    {"cmdOffsetUp", 1, "0", "3", "0", "100", "0.3", "3.3", "0", "100"},
    {"cmdOffsetDown", 2, "0", "3", "0", "100", "-0.6", "2.4", "0", "100"},
    {"cmdTimeUp", 1, "0", "250", "0", "100", "0", "250", "0", "200"},
    {"cmdTimeDown", 1, "0", "250", "0", "100", "0", "250", "0", "50"},
    {"cmdTimeDown", 1, "0", "250", "40", "100", "0", "250", "40", "70"},
    {"cmdTimeUp", 1, "0", "250", "12.5", "13", "0", "250", "12.5", "13.5"},
};

TEST_F(ViewCommandsTest, SpanAndOffsetButtons_WriteNumberTextsAndApplyThem) {
    for (const ButtonCase& c : ButtonCases) {
        SCOPED_TRACE(::testing::Message() << c.button << " x" << c.clicks << " from " << c.aMin
                                          << ".." << c.aMax << ", " << c.tMin << ".." << c.tMax);
        // Both axes are set for each row, since the window is shared and the previous row has
        // moved them.
        SetAnalogAxis(c.aMin, c.aMax);
        SetTimeAxis(c.tMin, c.tMax);
        for (int i = 0; i < c.clicks; ++i) {
            QTest::mouseClick(Button(c.button), Qt::LeftButton);
        }
        EXPECT_EQ(probe->ui.txtMin->text().toStdString(), c.txtMin);
        EXPECT_EQ(probe->ui.txtMax->text().toStdString(), c.txtMax);
        EXPECT_EQ(probe->ui.txtTimeMin->text().toStdString(), c.txtTimeMin);
        EXPECT_EQ(probe->ui.txtTimeMax->text().toStdString(), c.txtTimeMax);

        // Applied: the limits, the canvas coordinates and the tick labels follow the texts.
        const double aMin = probe->ui.txtMin->text().toDouble();
        const double aMax = probe->ui.txtMax->text().toDouble();
        const double tMin = probe->ui.txtTimeMin->text().toDouble();
        const double tMax = probe->ui.txtTimeMax->text().toDouble();
        EXPECT_DOUBLE_EQ(probe->limits.AMin, aMin);
        EXPECT_DOUBLE_EQ(probe->limits.AMax, aMax);
        EXPECT_DOUBLE_EQ(probe->limits.TMin, tMin);
        EXPECT_DOUBLE_EQ(probe->limits.TMax, tMax);
        // The canvas keeps its scale in single precision, so the expected values are narrowed to
        // float before comparing.
        EXPECT_FLOAT_EQ(probe->ui.PicData->ScaleTop(), float(aMin));
        EXPECT_FLOAT_EQ(probe->ui.PicData->ScaleHeight(), float(aMax - aMin));
        EXPECT_FLOAT_EQ(probe->ui.PicData->ScaleLeft(), float(tMin));
        EXPECT_FLOAT_EQ(probe->ui.PicData->ScaleWidth(), float(tMax - tMin));
        // Label 4 is the fifth of the tenth steps, hence the middle: -10 to 70 gives 30. Time
        // label 1 stands at two fifths: 40 to 70 gives 40 + 12 = 52.
        EXPECT_NEAR(probe->ui.lblAtick[4]->text().toDouble(), (aMin + aMax) / 2, 0.005);
        EXPECT_NEAR(probe->ui.lblTTick[1]->text().toDouble(), tMin + 0.4 * (tMax - tMin), 0.005);
        EXPECT_EQ(reporter->beeps, 0);
    }
}

TEST_F(ViewCommandsTest, Button_AppliesTheFieldBeingEditedBeforeItsOwnStep) {
    // The typed limit is applied on focus-out, and the button then works from it.
    TypeInto(probe->ui.txtMax, "300");
    // The typed 300 is not yet a limit; the click has to take the focus from the field first.
    EXPECT_DOUBLE_EQ(probe->limits.AMax, 250);
    QTest::mouseClick(probe->ui.cmdScaleUp, Qt::LeftButton);
    // The focus change makes the span 300 and the button doubles it. Without the apply coming
    // first, the result would be 500.
    EXPECT_EQ(probe->ui.txtMax->text(), QStringLiteral("600"));
    EXPECT_DOUBLE_EQ(probe->limits.AMax, 600);

    TypeInto(probe->ui.txtMin, "100");
    QTest::mouseClick(probe->ui.cmdOffsetUp, Qt::LeftButton);
    // The range is now 100 to 600, so the offset is 500 / 10 = 50 and both limits move by it.
    EXPECT_EQ(probe->ui.txtMin->text(), QStringLiteral("150"));
    EXPECT_EQ(probe->ui.txtMax->text(), QStringLiteral("650"));

    TypeInto(probe->ui.txtTimeMin, "40");
    QTest::mouseClick(probe->ui.cmdTimeDown, Qt::LeftButton);
    EXPECT_EQ(probe->ui.txtTimeMin->text(), QStringLiteral("40"));
    // The typed left edge shortens the span to 60, and half of that gives 40 + 30 = 70.
    EXPECT_EQ(probe->ui.txtTimeMax->text(), QStringLiteral("70"));
    EXPECT_DOUBLE_EQ(probe->limits.TMin, 40);
    EXPECT_DOUBLE_EQ(probe->limits.TMax, 70);
    EXPECT_EQ(reporter->beeps, 0);
}

TEST_F(ViewCommandsTest, SpanButton_OnAZeroSpanBeepsAndMarksWithoutABox) {
    // Equal limits are taken by the apply's first steps before its extent step refuses them.
    probe->ui.txtMin->setText(QStringLiteral("5"));
    probe->ui.txtMax->setText(QStringLiteral("5"));
    EXPECT_THROW(w->txtMax_LostFocus(), Failure);
    ASSERT_DOUBLE_EQ(probe->limits.AMin, 5);
    ASSERT_DOUBLE_EQ(probe->limits.AMax, 5);
    // The refused apply left the height alone; the buttons below must not change it either.
    const float heightBefore = probe->ui.PicData->ScaleHeight();

    // Twice, half or a tenth of a zero span is still zero, so each button writes 5 and 5 again and
    // the apply refuses them.
    for (QPushButton* button :
         {probe->ui.cmdScaleUp, probe->ui.cmdScaleDown, probe->ui.cmdOffsetUp}) {
        SCOPED_TRACE(button->objectName().toStdString());
        const int beepsBefore = reporter->beeps;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(probe->ui.txtMax->text(), QStringLiteral("5"));
        EXPECT_EQ(probe->ui.txtMin->text(), QStringLiteral("5"));
        EXPECT_EQ(reporter->beeps, beepsBefore + 1);
        EXPECT_TRUE(w->isMarked(probe->ui.txtMax));
        EXPECT_FLOAT_EQ(probe->ui.PicData->ScaleHeight(), heightBefore);
    }
    EXPECT_TRUE(reporter->boxes.empty());

    // A span again clears the mark.
    SetAnalogAxis("0", "5");
    QTest::mouseClick(probe->ui.cmdScaleUp, Qt::LeftButton);
    EXPECT_EQ(probe->ui.txtMax->text(), QStringLiteral("10"));
    EXPECT_FALSE(w->isMarked(probe->ui.txtMax));
}

TEST_F(ViewCommandsTest, PresetList_SelectingAnItemAppliesItsRange) {
    QComboBox& list = *probe->ui.cboASpans;
    PickPreset(QStringLiteral("0,1000"));
    EXPECT_EQ(probe->ui.txtMin->text(), QStringLiteral("0"));
    EXPECT_EQ(probe->ui.txtMax->text(), QStringLiteral("1000"));
    EXPECT_DOUBLE_EQ(probe->limits.AMin, 0);
    EXPECT_DOUBLE_EQ(probe->limits.AMax, 1000);
    EXPECT_FLOAT_EQ(probe->ui.PicData->ScaleTop(), 0);
    EXPECT_FLOAT_EQ(probe->ui.PicData->ScaleHeight(), 1000);
    // Label 8 stands at nine tenths of the range: 0.9 * 1000 = 900.
    EXPECT_EQ(probe->ui.lblAtick[8]->text(), QStringLiteral("900."));

    // Stepping through the list from the keyboard, as a user does on the focused list.
    list.setFocus(Qt::TabFocusReason);
    // Up moves to the entry before "0,1000", and that change applies at once without opening the
    // popup.
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(list.currentText(), QStringLiteral("0,200"));
    EXPECT_EQ(probe->ui.txtMax->text(), QStringLiteral("200"));
    EXPECT_DOUBLE_EQ(probe->limits.AMax, 200);
    EXPECT_EQ(reporter->beeps, 0);
}

TEST_F(ViewCommandsTest, PresetLine_KeepsATypedPairAsTyped) {
    // "0,2" begins "0,200" and "0,25": the line does not complete it into either of them.
    QLineEdit* line = probe->ui.cboASpans->lineEdit();
    ASSERT_NE(line, nullptr);
    TypeInto(line, "0,2");
    QApplication::processEvents();
    EXPECT_EQ(line->text(), QStringLiteral("0,2"));
    // Inline completion would add the rest of an entry as selected text, so a line without a
    // selection has not been completed.
    EXPECT_FALSE(line->hasSelectedText());
    EXPECT_DOUBLE_EQ(probe->limits.AMax, 250); // typing alone applies nothing
}

struct PresetCase {
    const char* text;
    const char* txtMin; // expected; the start texts are "0" and "250"
    const char* txtMax;
    bool fails;
};

// Text without a comma leaves the fields alone. Otherwise the part before the first comma is the
// minimum and the rest the maximum, each read as far as it forms a number: "10,20,30" gives 10 and
// 20. Blanks inside a number are skipped, so " 1 2abc " gives 12, and a part without digits gives
// 0. A lone comma thus yields 0 and 0, which the apply refuses.
const PresetCase PresetCases[] = {
    {"Range", "0", "250", false},
    {"", "0", "250", false},
    {"10,20,30", "10", "20", false},
    {"-5,5", "-5", "5", false},
    {" 1 2abc , 3.50 V", "12", "3.5", false},
    {"abc,100", "0", "100", false},
    {"2.5e1,1E2", "25", "100", false},
    {"300,250", "300", "250", false},
    {",", "0", "0", true},
    {"7,7", "7", "7", true},
};

TEST_F(ViewCommandsTest, PresetList_PickingTheCurrentEntryAgainAppliesIt) {
    // After the span buttons, or a SPAN directive that left the list on its last entry, the list
    // shows a range the plot no longer has; picking that entry must bring the range back.
    using Setup = std::function<QString(WindowProbe&)>;
    // Each setup makes the plot differ from the entry the list shows, then returns that entry. The
    // first ends with a maximum of 2000 against "0,1000", the second with 2500 against "0,5000".
    const std::vector<std::pair<const char*, Setup>> setups = {
        {"picked, then Span +",
         [this](WindowProbe& win) {
             PickPreset(QStringLiteral("0,1000"));
             win.ui.cmdScaleUp->click();
             return QStringLiteral("0,1000");
         }},
        {"a SPAN directive walked the list",
         [](WindowProbe& win) {
             win.HandleDirective("!SPAN0,5000\r");
             win.ui.cmdScaleDown->click();
             return QStringLiteral("0,5000");
         }},
    };
    for (const auto& [name, setup] : setups) {
        SCOPED_TRACE(name);
        SetAnalogAxis("0", "250");
        const QString entry = setup(*probe);
        // These two checks guard the test itself: the entry must still be the current one, yet no
        // longer match the plot.
        ASSERT_EQ(probe->ui.cboASpans->currentText(), entry);
        ASSERT_NE(probe->ui.txtMax->text(), entry.section(QLatin1Char(','), 1));
        // The current index does not change here, so a handler tied only to index changes would
        // miss this pick.
        PickPreset(entry);
        EXPECT_EQ(probe->ui.txtMax->text(), entry.section(QLatin1Char(','), 1));
        EXPECT_DOUBLE_EQ(probe->limits.AMax, entry.section(QLatin1Char(','), 1).toDouble());
    }
    EXPECT_EQ(reporter->beeps, 0);
}

TEST_F(ViewCommandsTest, PresetText_IsSplitAtTheFirstCommaAndNormalised) {
    for (const PresetCase& c : PresetCases) {
        SCOPED_TRACE(c.text);
        // Rows without a comma expect the start texts 0 and 250, so the range is put back before
        // each row.
        SetAnalogAxis("0", "250");
        // Sets only the edit line and picks no entry, which lets the table use texts that the list
        // does not hold.
        probe->ui.cboASpans->setEditText(QString::fromLatin1(c.text));
        if (c.fails) {
            EXPECT_THROW(w->cboASpans_Click(), Failure);
        } else {
            EXPECT_NO_THROW(w->cboASpans_Click());
        }
        EXPECT_EQ(probe->ui.txtMin->text().toStdString(), c.txtMin);
        EXPECT_EQ(probe->ui.txtMax->text().toStdString(), c.txtMax);
        // The apply's first steps read the fields even when its extent step then fails.
        EXPECT_DOUBLE_EQ(probe->limits.AMin, probe->ui.txtMin->text().toDouble());
        EXPECT_DOUBLE_EQ(probe->limits.AMax, probe->ui.txtMax->text().toDouble());
        // After a refused apply the canvas keeps its old height, so limits and height agree only
        // in the rows that work.
        if (!c.fails) {
            EXPECT_FLOAT_EQ(probe->ui.PicData->ScaleHeight(),
                            float(probe->limits.AMax - probe->limits.AMin));
        }
    }
}

TEST_F(ViewCommandsTest, PresetList_DoesNothingWhileTheSpanDirectiveWalksIt) {
    QComboBox& list = *probe->ui.cboASpans;
    // While this flag is set, the list's handler must return before it touches a field, both for
    // index changes and for a direct call.
    probe->flags.SpanListBusy = true;
    for (int i = 0; i < list.count(); ++i) {
        list.setCurrentIndex(i);
    }
    list.setEditText(QStringLiteral("10,20"));
    w->cboASpans_Click();
    EXPECT_EQ(probe->ui.txtMin->text(), QStringLiteral("0"));
    EXPECT_EQ(probe->ui.txtMax->text(), QStringLiteral("250"));
    EXPECT_DOUBLE_EQ(probe->limits.AMax, 250);
    EXPECT_FLOAT_EQ(probe->ui.PicData->ScaleHeight(), 250);

    probe->flags.SpanListBusy = false;
    // The line still holds "10,20", so the same call now taking effect shows that only the flag
    // held it back.
    w->cboASpans_Click();
    EXPECT_EQ(probe->ui.txtMin->text(), QStringLiteral("10"));
    EXPECT_EQ(probe->ui.txtMax->text(), QStringLiteral("20"));
}

TEST_F(ViewCommandsTest, PresetList_AnEmptyRangeChosenByTheUserBeepsAndMarks) {
    QComboBox& list = *probe->ui.cboASpans;
    // An entry with equal limits is added so that the refusal can be reached by a real pick.
    list.addItem(QStringLiteral("7,7"));
    PickPreset(QStringLiteral("7,7"));
    EXPECT_EQ(probe->ui.txtMin->text(), QStringLiteral("7"));
    EXPECT_EQ(probe->ui.txtMax->text(), QStringLiteral("7"));
    EXPECT_EQ(reporter->beeps, 1);
    EXPECT_TRUE(reporter->boxes.empty());
    // The mark lands on the minimum here, whereas the span and offset buttons mark the maximum for
    // the same kind of failure.
    EXPECT_TRUE(w->isMarked(probe->ui.txtMin));
    EXPECT_FLOAT_EQ(probe->ui.PicData->ScaleHeight(), 250);
}

} // namespace
} // namespace trazeline::testing
