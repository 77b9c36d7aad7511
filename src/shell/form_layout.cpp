// frmTrazeline: the control table and the construction of every control from it.
#include "draw/field_style.h"
#include "draw/plot_canvas.h"
#include "shell/frm_trazeline.h"
#include "shell/wrap_widgets.h"
#include "stream/stream_constants.h"
#include "view/message_list.h"
#include "view/pointer_look.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

namespace trazeline {

namespace {

// Builds the main window from one constant table and fills in by hand what a table row cannot
// express. Each row is turned into a widget by MakeControl, stored through its member function in
// the window's shared set of controls, then placed, given its tooltip and font. The object name
// taken from the row is the second way to reach a control: the tab chain and EntryFields look
// widgets up by it, so EntryFields finds its fields only after BuildControls has run. Tick labels,
// timers, focus rules and the window's size follow the table loop because they build on its
// widgets or its scale.
enum class Kind {
    Combo,
    Check,
    WrapCheck,
    Option,
    Button,
    WrapButton,
    Field,
    Label,
    Picture,
    Canvas,
    List,
    Scroll
};
// Default sets no font on the control, which then takes the window's own. Bold and Small are the
// two fonts BuildControls prepares before it walks the table.
enum class Face { Default, Bold, Small };

/// Stores a made control in its member of the window's controls.
using MemberSlot = void (*)(Controls&, QWidget*);

// The member is a template argument, so each control gets its own function, yet all share one
// signature and fit the table as plain function pointers. The type is worked out from the member:
// for one declared as QComboBox*, the expression yields a reference to that pointer, and stripping
// first the reference and then the pointer leaves QComboBox.
template <auto Member> void Into(Controls& ui, QWidget* control) {
    using T = std::remove_pointer_t<std::remove_reference_t<decltype(ui.*Member)>>;
    // The table's Kind and the member's declared type are written in different places. The dynamic
    // cast compares them at run time: a row whose Kind makes another class of widget leaves null
    // here, which the assertion reports in debug builds.
    ui.*Member = dynamic_cast<T*>(control);
    Q_ASSERT(ui.*Member);
}

/// A table row's name, the member its control is reached by (spelled once) and its position in
/// the tab order (0 first).
#define TRAZELINE_CONTROL(member, tab) #member, &Into < &Controls::member>, tab

/// The tab position of a control the focus never reaches (a plain caption).
constexpr int NoTab = -1;

/// What an entry field's focus-out applies.
using Apply = void (frmTrazeline::*)();

/// One control: name, the member it is kept in (none for a plain caption), tab position, kind,
/// caption or initial text, tooltip, font, place in twips, alignment and, for an entry field,
/// the apply its focus-out runs.
struct ControlSpec {
    // Becomes the widget's object name, by which the tab chain and EntryFields find it again, so
    // it has to be unique among the window's direct children.
    const char* name;
    // Null for a plain caption, which is then reachable only by its object name.
    MemberSlot member;
    // Numbers have to differ between rows, since the chain is built by sorting on them; NoTab
    // keeps a row out of it.
    int tab;
    Kind kind;
    // Ignored by the Picture, Canvas, List and Scroll kinds, whose rows leave it empty.
    const char* caption;
    // An empty string means no tooltip. It may not be null, because BuildControls reads its first
    // character to decide.
    const char* tooltip;
    Face face;
    // Measured from the window's top left corner, in twips, and converted to pixels only when the
    // control is placed.
    int left, top, width, height;
    // Read for fields and labels only; the other kinds keep their widget's own alignment.
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    // A member function here is what makes a field an entry field. Leave it null for a field that
    // only displays, and give it only to rows of Kind::Field, because EntryFields looks the widget
    // up as a QLineEdit.
    Apply apply = nullptr;
};

constexpr Qt::Alignment Centre = Qt::AlignCenter;
// Unlike AlignCenter, AlignRight says nothing about the vertical position, so that flag is added
// here.
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

// Twips: 1440 per inch, 15 per pixel at 96 dpi. The plot and the client area are fixed;
// everything else is placed around them.
const ControlSpec ControlTable[] = {
    // Top strip
    {TRAZELINE_CONTROL(cboCom, 41), Kind::Combo, "COM 1",
     "Selects the COM port on which the Tarnik is connect", Face::Default, 60, 120, 1395, 315},
    {TRAZELINE_CONTROL(chkConnect, 19), Kind::Check, "&Connect",
     "Connects/disconnects to the Tarnik", Face::Bold, 1575, 30, 1275, 255},
    {TRAZELINE_CONTROL(chkPlot, 14), Kind::Check, "&Plot Data",
     "Accepts incoming data for plotting", Face::Bold, 1575, 300, 1275, 255},
    {TRAZELINE_CONTROL(cmdResetPlot, 16), Kind::Button, "&Reset", "Reset the plot to time zero",
     Face::Bold, 2970, 90, 915, 375},
    {"Label15", nullptr, NoTab, Kind::Label, "When data points reach max:", "", Face::Default, 3960,
     60, 1395, 480, Right},
    {TRAZELINE_CONTROL(optStop, 18), Kind::Option, "Stop Plot",
     "When the maximum number of data points are collected, the plot stops", Face::Default, 5430,
     30, 1395, 255},
    {TRAZELINE_CONTROL(optRestart, 17), Kind::Option, "Restart",
     "When the maximum number of data points are collected, the plot restarts", Face::Default, 5430,
     300, 1395, 255},
    {TRAZELINE_CONTROL(Picture1, 20), Kind::Picture, "", "Click for 'About', F1 for help.",
     Face::Default, 7290, 90, 1920, 435},
    // Left column
    {TRAZELINE_CONTROL(cboASpans, 11), Kind::Combo, "Range",
     "Selects preset min and max range values", Face::Default, 45, 855, 915, 315},
    {"Label1", nullptr, NoTab, Kind::Label, "Span", "", Face::Default, 45, 1260, 915, 225, Centre},
    {TRAZELINE_CONTROL(cmdScaleUp, 3), Kind::Button, "+", "Doubles the span of analog values",
     Face::Bold, 90, 1485, 405, 345},
    {TRAZELINE_CONTROL(cmdScaleDown, 4), Kind::Button, "-", "Halves the span of analog values",
     Face::Bold, 510, 1485, 405, 345},
    {"Label2", nullptr, NoTab, Kind::Label, "Y Position", "", Face::Default, 45, 1950, 915, 225},
    {TRAZELINE_CONTROL(cmdOffsetDown, 6), Kind::Button, "+",
     "Shifts the plot displayed plot up 10% of the span", Face::Bold, 90, 2175, 405, 345},
    {TRAZELINE_CONTROL(cmdOffsetUp, 5), Kind::Button, "-",
     "Shifts the plot display down 10% of the span", Face::Bold, 510, 2175, 405, 345},
    {"Label3", nullptr, NoTab, Kind::Label, "Multiplier", "", Face::Default, 45, 2640, 915, 225},
    {TRAZELINE_CONTROL(txtMult, 13), Kind::Field, "1", "Value which incoming data is multiplied by",
     Face::Default, 90, 2865, 825, 285, Centre, &frmTrazeline::txtMult_LostFocus},
    {TRAZELINE_CONTROL(chkSaveData, 39), Kind::WrapCheck, "Save data to file",
     "Save analog and binary data to tarnikdat.txt", Face::Default, 45, 3300, 1020, 450},
    {TRAZELINE_CONTROL(cmdDelDat, 40), Kind::WrapButton, "Delete Data File", "Deletes tarnik.txt",
     Face::Default, 60, 3795, 960, 480},
    {TRAZELINE_CONTROL(chkMsgTimeStamp, 38), Kind::Check, "Time stamp",
     "Time stamps messages (in files also) and data file.", Face::Default, 45, 5085, 1485, 255},
    {TRAZELINE_CONTROL(cmdClearMsgs, 23), Kind::Button, "Clear Messages",
     "Clears messages in listbox", Face::Default, 60, 5400, 1455, 330},
    {TRAZELINE_CONTROL(chkSaveMsgs, 36), Kind::WrapCheck, "Save messages to file",
     "Saves messages to tarnikmsg.txt", Face::Default, 45, 5820, 1485, 420},
    {TRAZELINE_CONTROL(cmdDelMsgFile, 37), Kind::Button, "Delete Msg File", "Deletes tarnikmsg.txt",
     Face::Default, 60, 6330, 1455, 330},
    // Plot block
    {TRAZELINE_CONTROL(txtUserStatus, 34), Kind::Field, "User Status",
     "Displays Tarnik programmable Messages", Face::Bold, 1575, 585, 6060, 270, Centre},
    {TRAZELINE_CONTROL(PicData, 0), Kind::Canvas, "", "", Face::Default, 1575, 855, 6060, 3810},
    {TRAZELINE_CONTROL(txtMax, 1), Kind::Field, "250",
     "Displays/changes the maximum analog value of the plot", Face::Small, 1050, 750, 510, 240,
     Centre, &frmTrazeline::txtMax_LostFocus},
    {TRAZELINE_CONTROL(txtMin, 2), Kind::Field, "0",
     "Displays/changes the minimum analog value on the plot", Face::Small, 1050, 4530, 510, 240,
     Centre, &frmTrazeline::txtMin_LostFocus},
    {TRAZELINE_CONTROL(txtTimeMin, 7), Kind::Field, "0",
     "Displays/changes the minimum seconds on the plot", Face::Small, 1575, 4695, 570, 240, Centre,
     &frmTrazeline::txtTimeMin_LostFocus},
    {TRAZELINE_CONTROL(txtTimeMax, 8), Kind::Field, "100",
     "Displays/changes number of seconds on the plot", Face::Small, 7065, 4695, 570, 240, Centre,
     &frmTrazeline::txtTimeMax_LostFocus},
    {TRAZELINE_CONTROL(hscTime, 15), Kind::Scroll, "", "", Face::Default, 1575, 4980, 3585, 255},
    {TRAZELINE_CONTROL(chkAutoShift, 22), Kind::Check, "Enable Shift",
     "Enables the plot to shift when collectiing data", Face::Default, 5250, 4980, 1305, 255},
    {"Label4", nullptr, NoTab, Kind::Label, "Time Span:", "", Face::Default, 6615, 4950, 1020, 225},
    {TRAZELINE_CONTROL(cmdTimeUp, 9), Kind::Button, "+", "Doubles the span of seconds on the plot",
     Face::Bold, 6660, 5175, 450, 315},
    {TRAZELINE_CONTROL(cmdTimeDown, 10), Kind::Button, "-",
     "Halves the span of seconds on the plot", Face::Bold, 7140, 5175, 450, 315},
    {TRAZELINE_CONTROL(lstMsgs, 12), Kind::List, "", "", Face::Default, 1575, 5520, 7665, 1230},
    // Readout column
    {"Label12", nullptr, NoTab, Kind::Label, "Data Points", "", Face::Bold, 7725, 660, 1515, 225,
     Centre},
    {"Label13", nullptr, NoTab, Kind::Label, "Max", "", Face::Default, 7725, 885, 690, 210, Centre},
    {"Label14", nullptr, NoTab, Kind::Label, "Current", "", Face::Default, 8550, 885, 690, 210},
    {TRAZELINE_CONTROL(txtMaxSamples, 29), Kind::Field, "200",
     "Defines the maximum number of data points to collect", Face::Default, 7725, 1095, 690, 285,
     Centre, &frmTrazeline::txtMaxSamples_LostFocus},
    {TRAZELINE_CONTROL(TxtCurrentSample, 28), Kind::Field, "0",
     "Displays the value of current data point", Face::Default, 8550, 1095, 690, 285, Centre},
    {"Label10", nullptr, NoTab, Kind::Label, "Last Analog Data", "", Face::Bold, 7725, 1425, 1515,
     225, Centre},
    {"Label5", nullptr, NoTab, Kind::Label, "Time", "", Face::Default, 7725, 1650, 690, 210,
     Centre},
    {"Label7", nullptr, NoTab, Kind::Label, "Value", "", Face::Default, 8550, 1650, 690, 210,
     Centre},
    {TRAZELINE_CONTROL(txtDataTime, 33), Kind::Field, "",
     "Displays the time of the last analog value", Face::Default, 7725, 1860, 690, 285},
    {TRAZELINE_CONTROL(txtDataVal, 32), Kind::Field, "", "Displays value of the last analog data",
     Face::Default, 8550, 1860, 690, 285},
    {"Label11", nullptr, NoTab, Kind::Label, "Plot Pointer", "", Face::Bold, 7725, 2190, 1515, 225,
     Centre},
    {"Label8", nullptr, NoTab, Kind::Label, "Time", "", Face::Default, 7725, 2415, 690, 210,
     Centre},
    {"Label9", nullptr, NoTab, Kind::Label, "Value", "", Face::Default, 8550, 2415, 690, 210,
     Centre},
    {TRAZELINE_CONTROL(txtPlotTime, 31), Kind::Field, "",
     "Displays the time defined by the mouse pointer on the plot", Face::Default, 7725, 2625, 690,
     285},
    {TRAZELINE_CONTROL(txtPlotVal, 30), Kind::Field, "",
     "Defines the value defined by the mouse pointer on the plot", Face::Default, 8550, 2625, 690,
     285},
    {"Label21", nullptr, NoTab, Kind::Label, "Maximum", "", Face::Bold, 7725, 2955, 1515, 225,
     Centre},
    {"Label18", nullptr, NoTab, Kind::Label, "Time", "", Face::Default, 7725, 3180, 690, 210,
     Centre},
    {"Label17", nullptr, NoTab, Kind::Label, "Value", "", Face::Default, 8550, 3180, 690, 210,
     Centre},
    {TRAZELINE_CONTROL(txtMaxTime, 26), Kind::Field, "",
     "Display the time of the maximum value since last reset", Face::Default, 7725, 3390, 690, 285},
    {TRAZELINE_CONTROL(txtMaxVal, 27), Kind::Field, "",
     "Displays the maximum value since last reset", Face::Default, 8550, 3390, 690, 285},
    {"Label22", nullptr, NoTab, Kind::Label, "Minimum", "", Face::Bold, 7725, 3720, 1515, 225,
     Centre},
    {"Label20", nullptr, NoTab, Kind::Label, "Time", "", Face::Default, 7725, 3945, 690, 210,
     Centre},
    {"Label19", nullptr, NoTab, Kind::Label, "Value", "", Face::Default, 8550, 3945, 690, 210,
     Centre},
    {TRAZELINE_CONTROL(txtMinTime, 24), Kind::Field, "",
     "Display the time of the mimimum value since last reset", Face::Default, 7725, 4155, 690, 285},
    {TRAZELINE_CONTROL(txtMinVal, 25), Kind::Field, "",
     "Displays the minimum value since last reset", Face::Default, 8550, 4155, 690, 285},
    {TRAZELINE_CONTROL(cmdClearMM, 21), Kind::Button, "Clear Min/Max",
     "Clears the Min and Max values and times", Face::Default, 7725, 4530, 1515, 330},
    {TRAZELINE_CONTROL(chkRstMMClear, 35), Kind::WrapCheck, "Clear min/max on reset",
     "Enables clear of min/max on a reset", Face::Default, 7725, 4905, 1515, 420},
};

/// The About window shows as a splash at start for this long (Timer2).
constexpr int SplashMs = 5000; // milliseconds

// At 96 dpi the client area is 618 by 452 pixels. The message list reaches furthest, to 9240 by
// 6750 twips, which leaves a margin of 30 twips (2 pixels) at the right and the bottom.
constexpr int ClientWidthTwips = 9270;
constexpr int ClientHeightTwips = 6780;
// Makes the bare widget for a row; name, place, tooltip and font are left to BuildControls. The
// widget is created with the window as parent, which owns and deletes it.
QWidget* MakeControl(const ControlSpec& entry, QWidget* parent) {
    const QString caption = QString::fromUtf8(entry.caption);
    switch (entry.kind) {
    case Kind::Combo: {
        auto* combo = new QComboBox(parent);
        // Comes before the text is set: only an editable combo box has a text part to hold it. The
        // caption is shown there without becoming an entry of the list.
        combo->setEditable(true);
        // Text confirmed with Enter stays in the text part and is not added to the list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setEditText(caption);
        return combo;
    }
    case Kind::Check:
        return new QCheckBox(caption, parent);
    case Kind::WrapCheck:
        return new WrapCheckBox(caption, parent);
    case Kind::Option:
        return new QRadioButton(caption, parent);
    case Kind::Button:
        return new QPushButton(caption, parent);
    case Kind::WrapButton:
        return new WrapPushButton(caption, parent);
    case Kind::Field: {
        auto* field = new QLineEdit(caption, parent);
        field->setAlignment(entry.align);
        // Shows the beginning of a text that is longer than its field.
        field->setCursorPosition(0);
        return field;
    }
    case Kind::Label: {
        auto* label = new QLabel(caption, parent);
        label->setAlignment(entry.align);
        label->setWordWrap(true);
        return label;
    }
    case Kind::Picture:
        // Made empty; BuildControls gives it its pixmap once the table has been walked.
        return new QLabel(parent);
    case Kind::Canvas:
        return new PlotCanvas(parent);
    case Kind::List:
        return new MessageList(stream::MaxMessages, stream::MaxShownMessage,
                               stream::MaxMessageToolTip, parent);
    case Kind::Scroll:
        return new QScrollBar(Qt::Horizontal, parent);
    }
    // Each Kind returns from its case above. A new Kind needs a case of its own, because
    // BuildControls uses the result without testing it for null.
    return nullptr;
}

} // namespace

// Picks the rows that carry an apply function, in table order, and pairs each with its widget, so
// a new entry field needs no second list. The search is limited to direct children, which is where
// BuildControls puts every table control.
std::vector<frmTrazeline::FieldApply> frmTrazeline::EntryFields() const {
    std::vector<FieldApply> fields;
    for (const ControlSpec& entry : ControlTable) {
        if (entry.apply) {
            fields.push_back(
                {findChild<QLineEdit*>(QString::fromLatin1(entry.name), Qt::FindDirectChildrenOnly),
                 entry.apply});
        }
    }
    return fields;
}

void frmTrazeline::BuildControls() {
    // The horizontal resolution serves both axes, which keeps the proportions of the layout.
    // Without a screen the design resolution of 96 dpi is assumed.
    const double dpi = screen() ? screen()->logicalDotsPerInchX() : 96.0;
    // Rounds to the nearest pixel: 1395 twips are 93 pixels at 96 dpi, and at 144 dpi 139.5
    // becomes 140.
    const auto px = [dpi](int twips) { return int(std::lround(twips * dpi / 1440.0)); };

    setObjectName(QStringLiteral("frmTrazeline"));
    setWindowTitle(ProgramTitle());
    setWindowIcon(QIcon(QStringLiteral(":/images/icon.svg")));
    QFont base(QStringLiteral("Arial"), 8);
    base.setStyleHint(QFont::SansSerif);
    setFont(base);
    QFont bold = base;
    bold.setBold(true);
    // The QFont constructor takes whole points only, so fractional sizes are set separately, here
    // and for the small font.
    bold.setPointSizeF(8.25);
    QFont small(QStringLiteral("Arial"), 6);
    small.setPointSizeF(6.75);
    small.setStyleHint(QFont::SansSerif);

    for (const ControlSpec& entry : ControlTable) {
        QWidget* w = MakeControl(entry, this);
        w->setObjectName(QString::fromLatin1(entry.name));
        // Runs before anything below uses the controls through their members.
        if (entry.member) {
            entry.member(ui, w);
        }
        w->setGeometry(px(entry.left), px(entry.top), px(entry.width), px(entry.height));
        if (*entry.tooltip) {
            w->setToolTip(QString::fromUtf8(entry.tooltip));
        }
        if (entry.face == Face::Bold) {
            w->setFont(bold);
        } else if (entry.face == Face::Small) {
            w->setFont(small);
        }
    }

    // The tick labels stand beside the grid lines they name, so they are placed from the plot.
    const QRect plot(px(1575), px(855), px(6060), px(3810));
    // The ticks are measured inside a margin of this many pixels on each side. At 96 dpi the plot
    // is 404 by 254 pixels, which leaves 400 by 250.
    const int border = 2;
    const QRect inner = plot.adjusted(border, border, -border, -border);
    for (int k = 0; k < 9; ++k) {
        // The starting texts run from 25 to 225, tenths of the initial range of 0 to 250 in the
        // txtMin and txtMax rows.
        auto* label = new QLabel(QString::number(25 * (k + 1)), this);
        label->setObjectName(QStringLiteral("lblAtick_%1").arg(k));
        label->setFont(small);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Counts tenths up from the bottom while y grows downwards. At 96 dpi the inner area
        // starts at 59 and is 250 high, so k = 0 gives 59 + 225 = 284 and k = 8 gives 59 + 25 =
        // 84.
        const int y = inner.top() + int(std::lround(inner.height() * (1.0 - (k + 1) / 10.0)));
        // The label is 14 pixels high and starts 7 above the line, so its text is centred on it;
        // its right edge stays 3 pixels clear of the plot.
        label->setGeometry(px(1080), y - 7, plot.left() - px(1080) - 3, 14);
        ui.lblAtick[k] = label;
    }
    for (int k = 0; k < 4; ++k) {
        auto* label = new QLabel(QString::number(20 * (k + 1)), this);
        label->setObjectName(QStringLiteral("lblTTick_%1").arg(k));
        label->setFont(small);
        label->setAlignment(Qt::AlignCenter);
        // Four ticks, two tenths of the width apart. At 96 dpi the inner area starts at 107 and is
        // 400 wide, so k = 0 gives 187 and k = 3 gives 427, for the texts 20 and 80 on an initial
        // span of 100.
        const int x = inner.left() + int(std::lround(inner.width() * 2 * (k + 1) / 10.0));
        // Fifty pixels wide and centred on x, in the same row as the time fields at the plot's two
        // ends.
        label->setGeometry(x - 25, px(4695), 50, px(240));
        ui.lblTTick[k] = label;
    }

    // The fields and labels the program rewrites with each line, redraw or pointer move hold
    // numbers, which need no text shaping (no kerning, no ligatures: they look the same); laying
    // them out without it takes half the time. The fields' panels are copied rather than drawn
    // anew with every repaint of their text.
    const auto unshaped = [](QWidget* numbers) {
        // Starts from the font the control already has, so its size and weight survive. This has
        // to follow the calls that set the bold and small fonts, which would otherwise replace the
        // changed one.
        QFont plain = numbers->font();
        plain.setStyleStrategy(
            QFont::StyleStrategy(plain.styleStrategy() | QFont::PreferNoShaping));
        numbers->setFont(plain);
    };
    // Built on a new instance of the application's style, found by name, since the running
    // instance belongs to the application.
    auto* fieldStyle = new CachedFieldStyle(QStyleFactory::create(QApplication::style()->name()));
    // A widget does not take ownership of a style set on it. One object serves all the fields
    // below, so the window owns it.
    fieldStyle->setParent(this);
    // Only fields the program fills in are listed; none of them has an apply function in the
    // table.
    for (QLineEdit* field :
         {ui.txtDataTime, ui.txtDataVal, ui.TxtCurrentSample, ui.txtMaxTime, ui.txtMaxVal,
          ui.txtMinTime, ui.txtMinVal, ui.txtPlotTime, ui.txtPlotVal}) {
        unshaped(field);
        field->setStyle(fieldStyle);
    }
    std::for_each(ui.lblAtick.begin(), ui.lblAtick.end(), unshaped);
    std::for_each(ui.lblTTick.begin(), ui.lblTTick.end(), unshaped);

    // Settings that are not captions, texts or tooltips.
    ui.optRestart->setChecked(true);
    // The range line completes nothing as the user types: a typed pair stays as typed, and each
    // pair a device adds does not make a completer search the whole list again.
    ui.cboASpans->setCompleter(nullptr);
    // The port list's text is the user's own, completed from no entry; and neither list takes
    // the focus from the wheel (a list without the focus ignores the wheel).
    ui.cboCom->setCompleter(nullptr);
    ui.cboCom->setFocusPolicy(Qt::StrongFocus);
    ui.cboASpans->setFocusPolicy(Qt::StrongFocus);
    ui.txtUserStatus->setStyleSheet(QString::fromLatin1(YellowStyle));
    // The picture's place in the table, 1920 by 435 twips, is exactly 128 by 29 pixels at 96 dpi.
    // At other resolutions the scaled contents stretch the pixmap to the label.
    ui.Picture1->setPixmap(QIcon(QStringLiteral(":/images/logo.svg")).pixmap(QSize(128, 29)));
    ui.Picture1->setScaledContents(true);
    // A label takes no focus by default. This lets Tab reach it at its place in the tab order,
    // while a click leaves the focus where it was.
    ui.Picture1->setFocusPolicy(Qt::TabFocus);
    ui.Picture1->setCursor(Qt::PointingHandCursor);
    ui.hscTime->setRange(0, 100);
    ui.hscTime->setValue(0);
    ui.hscTime->setSingleStep(1);
    ui.hscTime->setPageStep(10);
    // The change handler runs once a thumb drag ends, not for every position passed on the way.
    ui.hscTime->setTracking(false);
    ui.hscTime->setFocusPolicy(Qt::StrongFocus);
    // The canvas is first in the tab order, and a plain widget accepts no focus unless told to.
    ui.PicData->setFocusPolicy(Qt::StrongFocus);

    ui.Timer1 = new QTimer(this);
    ui.Timer1->setObjectName(QStringLiteral("Timer1"));
    // Only the intervals are set in this method; neither timer is started here.
    ui.Timer1->setInterval(stream::OverloadPeriodMs);
    ui.Timer2 = new QTimer(this);
    ui.Timer2->setObjectName(QStringLiteral("Timer2"));
    ui.Timer2->setInterval(SplashMs);

    // Collects tab number and widget for each row that takes part, since the table is ordered by
    // place on the window and not by tab position.
    std::vector<std::pair<int, QWidget*>> tabOrder;
    for (const ControlSpec& entry : ControlTable) {
        if (entry.tab != NoTab) {
            tabOrder.emplace_back(entry.tab, findChild<QWidget*>(QString::fromLatin1(entry.name),
                                                                 Qt::FindDirectChildrenOnly));
        }
    }
    // Pairs compare by tab number first; the pointers would matter only for equal numbers, which
    // the assertion below rules out.
    std::sort(tabOrder.begin(), tabOrder.end());
    for (std::size_t i = 1; i < tabOrder.size(); ++i) {
        Q_ASSERT(tabOrder[i - 1].first != tabOrder[i].first);
        // Links neighbours from the front, so each call continues the chain left by the one
        // before: PicData to txtMax, then txtMax to txtMin. Gaps in the numbering do no harm.
        setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
    }

    // The client area is fixed; the frame stays sizable but nothing moves or scales with it,
    // and it cannot be made so small that a control is cut off.
    resize(px(ClientWidthTwips), px(ClientHeightTwips));
    // Taken after all controls and tick labels are placed, so it covers rounding that pushes one
    // past the nominal client area.
    const QRect used = childrenRect();
    // QRect::right() and bottom() name the last pixel inside, hence the + 1 to get an extent from
    // the origin. The larger of this and the current size wins in each direction; at 96 dpi that
    // is the window's own 618 by 452.
    setMinimumSize(size().expandedTo(QSize(used.right() + 1, used.bottom() + 1)));
}

} // namespace trazeline
