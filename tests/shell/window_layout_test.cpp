// The main window's controls: names, kinds, captions, tooltips, fonts, tab order and geometry.
#include "support/window_fixture.h"
#include "view/message_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <vector>

namespace trazeline::testing {
namespace {

// The kind selects both the type test in IsKind and the caption read in CaptionOf. Picture,
// Canvas, List and Scroll have no case of their own in CaptionOf, so their rows must carry an
// empty caption.
enum class K { Combo, Check, Option, Button, Field, Label, Picture, Canvas, List, Scroll };
// Default means not bold and at the window's own point size. Bold is bold at 8.25 points, and
// Small is not bold at 6.75 points.
enum class F { Default, Bold, Small };

// One row of the control table. The name is the Qt object name used for the lookup. Caption and
// tooltip are compared character for character, so an ampersand that marks an access key belongs
// in the caption.
struct Expected {
    const char* name;
    K kind;
    const char* caption;
    const char* tooltip;
    F font;
};

// Rows are looked up by name, so their order has no effect, and the tab order is kept separately
// in ExpectedTabOrder. A control without a row here is not examined by the table test, so a new
// control needs a new row.
const Expected Controls[] = {
    {"cboCom", K::Combo, "COM 1", "Selects the COM port on which the Tarnik is connect",
     F::Default},
    {"chkConnect", K::Check, "&Connect", "Connects/disconnects to the Tarnik", F::Bold},
    {"chkPlot", K::Check, "&Plot Data", "Accepts incoming data for plotting", F::Bold},
    {"cmdResetPlot", K::Button, "&Reset", "Reset the plot to time zero", F::Bold},
    {"Label15", K::Label, "When data points reach max:", "", F::Default},
    {"optStop", K::Option, "Stop Plot",
     "When the maximum number of data points are collected, the plot stops", F::Default},
    {"optRestart", K::Option, "Restart",
     "When the maximum number of data points are collected, the plot restarts", F::Default},
    {"Picture1", K::Picture, "", "Click for 'About', F1 for help.", F::Default},
    {"cboASpans", K::Combo, "Range", "Selects preset min and max range values", F::Default},
    {"Label1", K::Label, "Span", "", F::Default},
    {"cmdScaleUp", K::Button, "+", "Doubles the span of analog values", F::Bold},
    {"cmdScaleDown", K::Button, "-", "Halves the span of analog values", F::Bold},
    {"Label2", K::Label, "Y Position", "", F::Default},
    {"cmdOffsetDown", K::Button, "+", "Shifts the plot displayed plot up 10% of the span", F::Bold},
    {"cmdOffsetUp", K::Button, "-", "Shifts the plot display down 10% of the span", F::Bold},
    {"Label3", K::Label, "Multiplier", "", F::Default},
    {"txtMult", K::Field, "1", "Value which incoming data is multiplied by", F::Default},
    {"chkSaveData", K::Check, "Save data to file", "Save analog and binary data to tarnikdat.txt",
     F::Default},
    {"cmdDelDat", K::Button, "Delete Data File", "Deletes tarnik.txt", F::Default},
    {"chkMsgTimeStamp", K::Check, "Time stamp",
     "Time stamps messages (in files also) and data file.", F::Default},
    {"cmdClearMsgs", K::Button, "Clear Messages", "Clears messages in listbox", F::Default},
    {"chkSaveMsgs", K::Check, "Save messages to file", "Saves messages to tarnikmsg.txt",
     F::Default},
    {"cmdDelMsgFile", K::Button, "Delete Msg File", "Deletes tarnikmsg.txt", F::Default},
    {"txtUserStatus", K::Field, "User Status", "Displays Tarnik programmable Messages", F::Bold},
    {"PicData", K::Canvas, "", "", F::Default},
    {"txtMax", K::Field, "250", "Displays/changes the maximum analog value of the plot", F::Small},
    {"txtMin", K::Field, "0", "Displays/changes the minimum analog value on the plot", F::Small},
    {"txtTimeMin", K::Field, "0", "Displays/changes the minimum seconds on the plot", F::Small},
    {"txtTimeMax", K::Field, "100", "Displays/changes number of seconds on the plot", F::Small},
    {"hscTime", K::Scroll, "", "", F::Default},
    {"chkAutoShift", K::Check, "Enable Shift", "Enables the plot to shift when collectiing data",
     F::Default},
    {"Label4", K::Label, "Time Span:", "", F::Default},
    {"cmdTimeUp", K::Button, "+", "Doubles the span of seconds on the plot", F::Bold},
    {"cmdTimeDown", K::Button, "-", "Halves the span of seconds on the plot", F::Bold},
    {"lstMsgs", K::List, "", "", F::Default},
    {"Label12", K::Label, "Data Points", "", F::Bold},
    {"Label13", K::Label, "Max", "", F::Default},
    {"Label14", K::Label, "Current", "", F::Default},
    {"txtMaxSamples", K::Field, "200", "Defines the maximum number of data points to collect",
     F::Default},
    {"TxtCurrentSample", K::Field, "0", "Displays the value of current data point", F::Default},
    {"Label10", K::Label, "Last Analog Data", "", F::Bold},
    {"Label5", K::Label, "Time", "", F::Default},
    {"Label7", K::Label, "Value", "", F::Default},
    {"txtDataTime", K::Field, "", "Displays the time of the last analog value", F::Default},
    {"txtDataVal", K::Field, "", "Displays value of the last analog data", F::Default},
    {"Label11", K::Label, "Plot Pointer", "", F::Bold},
    {"Label8", K::Label, "Time", "", F::Default},
    {"Label9", K::Label, "Value", "", F::Default},
    {"txtPlotTime", K::Field, "", "Displays the time defined by the mouse pointer on the plot",
     F::Default},
    {"txtPlotVal", K::Field, "", "Defines the value defined by the mouse pointer on the plot",
     F::Default},
    {"Label21", K::Label, "Maximum", "", F::Bold},
    {"Label18", K::Label, "Time", "", F::Default},
    {"Label17", K::Label, "Value", "", F::Default},
    {"txtMaxTime", K::Field, "", "Display the time of the maximum value since last reset",
     F::Default},
    {"txtMaxVal", K::Field, "", "Displays the maximum value since last reset", F::Default},
    {"Label22", K::Label, "Minimum", "", F::Bold},
    {"Label20", K::Label, "Time", "", F::Default},
    {"Label19", K::Label, "Value", "", F::Default},
    {"txtMinTime", K::Field, "", "Display the time of the mimimum value since last reset",
     F::Default},
    {"txtMinVal", K::Field, "", "Displays the minimum value since last reset", F::Default},
    {"cmdClearMM", K::Button, "Clear Min/Max", "Clears the Min and Max values and times",
     F::Default},
    {"chkRstMMClear", K::Check, "Clear min/max on reset", "Enables clear of min/max on a reset",
     F::Default},
};

// Object names in the order the focus visits them. The walk skips widgets that refuse the focus,
// so Picture1, although a QLabel, must accept it to be found at its place here.
const char* const ExpectedTabOrder[] = {
    "PicData",       "txtMax",        "txtMin",        "cmdScaleUp",       "cmdScaleDown",
    "cmdOffsetUp",   "cmdOffsetDown", "txtTimeMin",    "txtTimeMax",       "cmdTimeUp",
    "cmdTimeDown",   "cboASpans",     "lstMsgs",       "txtMult",          "chkPlot",
    "hscTime",       "cmdResetPlot",  "optRestart",    "optStop",          "chkConnect",
    "Picture1",      "cmdClearMM",    "chkAutoShift",  "cmdClearMsgs",     "txtMinTime",
    "txtMinVal",     "txtMaxTime",    "txtMaxVal",     "TxtCurrentSample", "txtMaxSamples",
    "txtPlotVal",    "txtPlotTime",   "txtDataVal",    "txtDataTime",      "txtUserStatus",
    "chkRstMMClear", "chkSaveMsgs",   "cmdDelMsgFile", "chkMsgTimeStamp",  "chkSaveData",
    "cmdDelDat",     "cboCom"};

// The casts are unchecked, so the widget must really be of the kind passed in. Kinds without a
// caption give an empty string, which matches the empty captions in their rows.
QString CaptionOf(QWidget* w, K kind) {
    switch (kind) {
    case K::Combo:
        return static_cast<QComboBox*>(w)->currentText();
    case K::Check:
    case K::Option:
    case K::Button:
        // Check boxes, radio buttons and push buttons share QAbstractButton, so one cast serves
        // all three. The text keeps its access key marker, as in "&Connect".
        return static_cast<QAbstractButton*>(w)->text();
    case K::Field:
        return static_cast<QLineEdit*>(w)->text();
    case K::Label:
        return static_cast<QLabel*>(w)->text();
    default:
        return QString();
    }
}

// Tests more than the class where behaviour belongs to the kind: a combo must be editable, a field
// must accept typing and a scroll bar must be horizontal. Label and Picture are both QLabel, so
// this check cannot tell them apart.
bool IsKind(QWidget* w, K kind) {
    switch (kind) {
    case K::Combo:
        // qobject_cast gives null for another class, and the && then stops before the unchecked
        // cast is used.
        return qobject_cast<QComboBox*>(w) && static_cast<QComboBox*>(w)->isEditable();
    case K::Check:
        return qobject_cast<QCheckBox*>(w);
    case K::Option:
        return qobject_cast<QRadioButton*>(w);
    case K::Button:
        return qobject_cast<QPushButton*>(w);
    case K::Field:
        return qobject_cast<QLineEdit*>(w) && !static_cast<QLineEdit*>(w)->isReadOnly();
    case K::Label:
    case K::Picture:
        return qobject_cast<QLabel*>(w);
    case K::Canvas:
        return qobject_cast<PlotCanvas*>(w);
    case K::List:
        return qobject_cast<MessageList*>(w);
    case K::Scroll:
        return qobject_cast<QScrollBar*>(w) &&
               static_cast<QScrollBar*>(w)->orientation() == Qt::Horizontal;
    }
    return false;
}

class WindowLayout : public WindowTest {};

TEST_F(WindowLayout, EveryControlHasItsKindCaptionTooltipAndFont) {
    StartWindow();
    // Default fonts are compared with the window's own font, not with a fixed size, so the
    // expectation follows whatever font the window runs with.
    const QFont base = w->font();
    for (const Expected& e : Controls) {
        SCOPED_TRACE(e.name);
        auto* control = w->findChild<QWidget*>(QString::fromLatin1(e.name));
        // The lines below dereference the control, so a missing one must end the test here. The
        // other checks use EXPECT, which lets one run report several wrong controls.
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(IsKind(control, e.kind));
        EXPECT_EQ(CaptionOf(control, e.kind).toStdString(), e.caption);
        EXPECT_EQ(control->toolTip().toStdString(), e.tooltip);
        const QFont f = control->font();
        switch (e.font) {
        case F::Bold:
            EXPECT_TRUE(f.bold());
            EXPECT_DOUBLE_EQ(f.pointSizeF(), 8.25);
            break;
        case F::Small:
            EXPECT_FALSE(f.bold());
            EXPECT_DOUBLE_EQ(f.pointSizeF(), 6.75);
            break;
        case F::Default:
            EXPECT_FALSE(f.bold());
            EXPECT_DOUBLE_EQ(f.pointSizeF(), base.pointSizeF());
            break;
        }
        // Qt reports a child as visible only when its ancestors are shown too, so this also
        // requires the window itself to be on show.
        EXPECT_TRUE(control->isVisible());
    }
}

TEST_F(WindowLayout, CaptionsAreAlignedAsDesigned) {
    StartWindow();
    struct Case {
        const char* name;
        Qt::Alignment horizontal;
    };
    // Lists only the labels whose horizontal alignment is pinned down; the remaining labels may be
    // aligned either way without failing this test.
    const Case cases[] = {
        {"Label1", Qt::AlignHCenter},  {"Label2", Qt::AlignLeft},     {"Label3", Qt::AlignLeft},
        {"Label4", Qt::AlignLeft},     {"Label15", Qt::AlignRight},   {"Label12", Qt::AlignHCenter},
        {"Label10", Qt::AlignHCenter}, {"Label11", Qt::AlignHCenter}, {"Label21", Qt::AlignHCenter},
        {"Label22", Qt::AlignHCenter}, {"Label14", Qt::AlignLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* label = w->findChild<QLabel*>(QString::fromLatin1(c.name));
        ASSERT_NE(label, nullptr);
        // The mask drops the vertical flags, which are stored in the same value. A label set to
        // AlignLeft | AlignVCenter, for example, compares as plain AlignLeft.
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, c.horizontal);
    }
}

// Each tick label is reached in two ways, by object name and by array index, and both must lead to
// the same widget. Names count from zero: lblAtick_0 to lblAtick_8 and lblTTick_0 to lblTTick_3.
TEST_F(WindowLayout, TickLabelsExistAsNamedArrays) {
    StartWindow();
    for (int k = 0; k < 9; ++k) {
        auto* label = w->findChild<QLabel*>(QStringLiteral("lblAtick_%1").arg(k));
        ASSERT_NE(label, nullptr) << k;
        EXPECT_EQ(label, probe->ui.lblAtick[k]);
        EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 6.75);
    }
    for (int k = 0; k < 4; ++k) {
        auto* label = w->findChild<QLabel*>(QStringLiteral("lblTTick_%1").arg(k));
        ASSERT_NE(label, nullptr) << k;
        EXPECT_EQ(label, probe->ui.lblTTick[k]);
    }
}

TEST_F(WindowLayout, FastLaidOutNumberFieldsShowNumbersAsTheirFontDoes) {
    // The fields and tick labels rewritten per line or redraw lay their numbers out without
    // text shaping; every number looks as it does with shaping, pixel for pixel.
    StartWindow();
    // A mix of line edits and labels. The loop below casts whatever is not a QLineEdit to QLabel,
    // so other widget classes cannot be added without changing it.
    std::vector<QWidget*> numbers{probe->ui.txtDataTime,      probe->ui.txtDataVal,
                                  probe->ui.TxtCurrentSample, probe->ui.txtMaxVal,
                                  probe->ui.txtMinTime,       probe->ui.txtPlotVal,
                                  probe->ui.lblAtick[4],      probe->ui.lblTTick[1]};
    // Covers signs, exponents, a trailing decimal point, repeated digits and a very long number,
    // since shaping could change the spacing between neighbouring characters.
    const char* texts[] = {"0",        "123.45", "-4.5", "1E+30", "-1.797693134862316E+308",
                           "40000.01", "0.1",    "11",   "7.77",  "900.",
                           "-25."};
    for (QWidget* widget : numbers) {
        SCOPED_TRACE(widget->objectName().toStdString());
        const QFont fast = widget->font();
        // Makes the comparison meaningful: if the widget's font did use shaping, both pictures
        // would be drawn the same way and would match without proving anything.
        EXPECT_TRUE(fast.styleStrategy() & QFont::PreferNoShaping);
        QFont shaped = fast;
        shaped.setStyleStrategy(QFont::PreferDefault);
        for (const char* text : texts) {
            SCOPED_TRACE(text);
            if (auto* field = qobject_cast<QLineEdit*>(widget)) {
                field->setText(QString::fromLatin1(text));
            } else {
                static_cast<QLabel*>(widget)->setText(QString::fromLatin1(text));
            }
            widget->setFont(fast);
            // grab() paints the widget at once into a pixmap, so the two fonts can be compared
            // without running the event loop between them.
            const QImage asShown = widget->grab().toImage();
            widget->setFont(shaped);
            const QImage withShaping = widget->grab().toImage();
            // Puts the widget's own font back, so the next text and the rest of the window do not
            // go on with the shaped copy.
            widget->setFont(fast);
            // Two null images compare equal, so an empty grab has to be ruled out before the
            // comparison counts.
            ASSERT_FALSE(asShown.isNull());
            EXPECT_TRUE(asShown == withShaping);
        }
    }
}

// Walks Qt's focus chain from the first expected name and compares each stop with the next one. An
// extra focusable control between two expected ones shows up as a mismatch at that position.
TEST_F(WindowLayout, TabOrderFollowsTheDesign) {
    StartWindow();
    QWidget* current = w->findChild<QWidget*>(QString::fromLatin1(ExpectedTabOrder[0]));
    ASSERT_NE(current, nullptr);
    for (std::size_t i = 1; i < std::size(ExpectedTabOrder); ++i) {
        SCOPED_TRACE(ExpectedTabOrder[i]);
        QWidget* next = current->nextInFocusChain();
        // Composite controls (the editable lists) hold inner widgets in the chain, and labels
        // sit in it without taking the focus.
        while (next && (next->parentWidget() != w || next->focusPolicy() == Qt::NoFocus)) {
            // The line edit inside an editable combo has the combo as its parent, not the window,
            // so it is passed over and the combo counts as one stop.
            next = next->nextInFocusChain();
        }
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->objectName().toStdString(), ExpectedTabOrder[i]);
        // Goes on from the widget really found, not from the expected one, so the walk keeps
        // following the actual chain after a mismatch.
        current = next;
    }
}

TEST_F(WindowLayout, StartsWithTheDesignedStatesAndTimers) {
    StartWindow();
    // Collects the check boxes by type, not by name, so one added later must also start unchecked
    // or this test fails.
    for (QCheckBox* box : w->findChildren<QCheckBox*>()) {
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    }
    EXPECT_TRUE(probe->ui.optRestart->isChecked());
    EXPECT_FALSE(probe->ui.optStop->isChecked());
    EXPECT_EQ(probe->ui.lstMsgs->count(), 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Trazeline"));
    EXPECT_EQ(probe->ui.hscTime->minimum(), 0);
    EXPECT_EQ(probe->ui.hscTime->maximum(), 100);
    EXPECT_EQ(probe->ui.hscTime->value(), 0);
    EXPECT_EQ(probe->ui.hscTime->singleStep(), 1);
    EXPECT_EQ(probe->ui.hscTime->pageStep(), 10);
    const QImage status = probe->ui.txtUserStatus->grab().toImage();
    // Reads a painted pixel near the left edge at mid-height, so the check covers the colour that
    // reaches the screen, however the field was given it.
    EXPECT_EQ(QColor(status.pixel(4, status.height() / 2)), QColor(255, 255, 0));
    EXPECT_EQ(probe->ui.PicData->BackColor(), QColor(255, 255, 0));
    EXPECT_EQ(probe->ui.PicData->ForeColor(), QColor(0, 0, 0));

    // Intervals are in milliseconds: one second here and five seconds for Timer2. Only Timer1 is
    // also required to be running at this point.
    EXPECT_EQ(probe->ui.Timer1->interval(), 1000);
    EXPECT_TRUE(probe->ui.Timer1->isActive());
    EXPECT_EQ(probe->ui.Timer2->interval(), 5000);
}

TEST_F(WindowLayout, PlotAndClientAreaHaveTheirSizeAndNothingMovesOnResize) {
    StartWindow();
    // A twip is 1/1440 inch, so the factor follows the screen's resolution. At 96 dpi it is 1/15:
    // the plot's 6060 by 3810 twips become 404 by 254 pixels, and the client area's 9270 by 6780
    // become 618 by 452.
    const double perTwip = w->logicalDpiX() / 1440.0;
    // Each measure is rounded on its own to the nearest pixel. At 120 dpi, 1575 twips are 131.25
    // pixels and become 131.
    const auto px = [&](int twips) { return int(std::lround(twips * perTwip)); };
    EXPECT_EQ(probe->ui.PicData->geometry(), QRect(px(1575), px(855), px(6060), px(3810)));
    EXPECT_EQ(w->size(), QSize(px(9270), px(6780)));

    std::vector<QRect> before;
    // Direct children are enough, because their geometry is relative to the window. The same list
    // is used before and after the resize, so index i in both vectors means the same control.
    const auto children = w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        before.push_back(child->geometry());
    }
    w->resize(w->width() + 200, w->height() + 150);
    for (qsizetype i = 0; i < children.size(); ++i) {
        EXPECT_EQ(children[i]->geometry(), before[std::size_t(i)])
            << children[i]->objectName().toStdString();
    }
}

TEST_F(WindowLayout, CannotBeMadeSmallerThanItsControls) {
    StartWindow();
    w->resize(200, 150);
    // Lets pending resize and layout events run before the client area is read, so the check sees
    // the settled size and not the requested 200 by 150.
    QApplication::processEvents();
    const QRect client = w->rect();
    for (QWidget* child : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Hidden children take no room on screen, so their geometry does not have to fit.
        if (child->isVisible()) {
            EXPECT_TRUE(client.contains(child->geometry())) << child->objectName().toStdString();
        }
    }
}

TEST_F(WindowLayout, ASecondInstanceOpensOffsetFromTheFirst) {
    // A fresh directory keeps the slots apart from those of any running program or other test, so
    // the first window here really is the first.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // Each call builds a new InstanceSlots over the same path. The windows therefore share the
    // directory and not the object, much as separate runs of the program would.
    const auto slots = [&] { return std::make_shared<InstanceSlots>(runtime.path()); };
    const auto open = [&](std::shared_ptr<InstanceSlots> instances) {
        Seams seams;
        seams.clock = clock;
        seams.reporter = reporter;
        seams.instances = std::move(instances);
        auto window = std::make_unique<frmTrazeline>(seams);
        window->Form_Load();
        // Form_Load and the timer handler are called directly, in this order, so the window is
        // ready without waiting for a timer to fire.
        window->Timer2_Timer();
        return window;
    };
    auto first = open(slots());
    auto second = open(slots());
    EXPECT_EQ(second->pos(), first->pos() + QPoint(30, 30));
    // Once the first has ended, the next one takes its place again.
    const QPoint firstAt = first->pos();
    // Destroys the first window while the second stays open, so the third can only match the saved
    // position by taking the place just freed. The position is copied beforehand because the
    // window is gone afterwards.
    first.reset();
    auto third = open(slots());
    EXPECT_EQ(third->pos(), firstAt);
}

} // namespace
} // namespace trazeline::testing

namespace trazeline::testing {
namespace {

class AccessKeys : public WindowTest {};

TEST_F(AccessKeys, AltLettersWorkTheirControls) {
    StartWindow();
    w->activateWindow();
    // Access keys are shortcuts, which Qt delivers only within the active window, so the keys must
    // wait until activation has really happened.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Puts the focus on a control other than the ones under test, so the result must come from the
    // access key and not from typing into a focused button.
    probe->ui.lstMsgs->setFocus();
    // An access key presses its button the way a click does, released a moment later.
    QTest::keyClick(probe->ui.lstMsgs, Qt::Key_P, Qt::AltModifier);
    // Waits by running the event loop until the delayed release has toggled the box. Going on
    // earlier would send the second Alt+P while the first press is still under way.
    EXPECT_TRUE(QTest::qWaitFor([&] { return probe->ui.chkPlot->isChecked(); }));
    QTest::keyClick(probe->ui.lstMsgs, Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !probe->ui.chkPlot->isChecked(); }));

    // Alt+R resets the plot: a typed current-point count goes back to "0".
    probe->ui.TxtCurrentSample->setText(QStringLiteral("17"));
    // The letter comes from the caption "&Reset". The count was set to 17 just before, so a return
    // to "0" shows that the reset ran.
    QTest::keyClick(probe->ui.lstMsgs, Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return probe->ui.TxtCurrentSample->text() == QStringLiteral("0"); }));
}

} // namespace
} // namespace trazeline::testing
