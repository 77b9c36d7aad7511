// Directives: the Tarnik setting the window's controls and running their operations.
#include "platform/log_file.h"
#include "stream_test_util.h"
#include "support/window_fixture.h"
#include "view/message_list.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWindow>
#include <functional>

namespace trazeline::testing {
namespace {

// The window starts with its defaults and SetUp does not turn plotting on. Tests that need samples
// call PlotOn or send "!PLOT ON" themselves.
class Directives : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        StartWindow();
    }
};

TEST_F(Directives, NumberArgumentsAreWrittenAsNumberTextAndApplied) {
    struct Case {
        const char* line;
        // A pointer to member names the field without tying the row to one window. It is applied
        // to `probe` after StartWindow has run for that row.
        QLineEdit* Controls::*field;
        const char* text;
        std::function<double(const WindowProbe&)> value;
        double expected;
    };
    const auto AMax = [](const WindowProbe& w) { return w.limits.AMax; };
    // The rows show that case does not matter, that the blank after the four-letter keyword is
    // optional and that text after the number is dropped. The field gets the parsed number written
    // out again, not the argument: "2.5e2" becomes "250".
    const Case cases[] = {
        {"!amax 300", &Controls::txtMax, "300", AMax, 300},
        {"!AMAX 2.5e2", &Controls::txtMax, "250", AMax, 250},
        {"!AMAX300", &Controls::txtMax, "300", AMax, 300},
        {"!Amax 125.5 volts", &Controls::txtMax, "125.5", AMax, 125.5},
        {"!AMIN -20", &Controls::txtMin, "-20", [](const WindowProbe& w) { return w.limits.AMin; },
         -20},
        {"!TMAX 60", &Controls::txtTimeMax, "60",
         [](const WindowProbe& w) { return w.limits.TMax; }, 60},
        {"!AMUL 0.5", &Controls::txtMult, "0.5", [](const WindowProbe& w) { return w.limits.AMul; },
         0.5},
        {"!PNTS 500", &Controls::txtMaxSamples, "500",
         [](const WindowProbe& w) { return w.limits.MaxSamples; }, 500},
        {"!PNTS 10.5", &Controls::txtMaxSamples, "10.5",
         [](const WindowProbe& w) { return w.limits.MaxSamples; }, 10.5},
    };
    for (const Case& c : cases) {
        // A fresh start for each row keeps an earlier result from passing for a later one. The
        // first and third rows both expect 300.
        StartWindow();
        Receive(c.line);
        EXPECT_EQ(((probe->ui).*(c.field))->text(), c.text) << c.line;
        EXPECT_EQ(c.value(*probe), c.expected) << c.line;
    }
}

TEST_F(Directives, AxisDirectivesSetTheCanvasCoordinates) {
    Receive("!AMAX 300");
    Receive("!AMIN 100");
    Receive("!TMAX 60");
    // The top of the canvas is AMin and its height is AMax - AMin, so 300 and 100 give a top of
    // 100 and a height of 200. In this order the range is valid after each directive.
    EXPECT_FLOAT_EQ(probe->ui.PicData->ScaleTop(), 100);
    EXPECT_FLOAT_EQ(probe->ui.PicData->ScaleHeight(), 200);
    EXPECT_FLOAT_EQ(probe->ui.PicData->ScaleLeft(), 0);
    EXPECT_FLOAT_EQ(probe->ui.PicData->ScaleWidth(), 60);
}

TEST_F(Directives, MultiplierAndPointCountTakeEffectWithoutApplyOrReset) {
    PlotOn(*probe);
    Receive("5");
    // A redraw sets this flag, which makes it a detector: it is cleared by hand, and if it is
    // still false after the directive, no redraw ran.
    probe->handOver.ResumeFromRedraw = false;
    Receive("!AMUL 2");
    EXPECT_FALSE(probe->handOver.ResumeFromRedraw); // no redraw
    Receive("!PNTS 1000");
    // The default of 200 points gives 200 + 1 cells. Until a reset, the limit and the size of the
    // store can therefore disagree.
    EXPECT_EQ(probe->samples.store.cells(), 201u); // the store keeps its size until a reset
    EXPECT_EQ(probe->samples.AnalogCount, 1);
    Receive("5");
    // The multiplier acts on samples that arrive after it: 5 * 2 = 10.
    EXPECT_EQ(probe->ui.txtDataVal->text(), "10");
}

TEST_F(Directives, AmaxWithoutANumberStopsTheApplyButStillRedraws) {
    PlotOn(*probe);
    Receive("5");
    // The flag has to be down here, or finding it up after "!AMAX" would prove nothing.
    ASSERT_FALSE(probe->handOver.ResumeFromRedraw);
    Receive("!AMAX");
    // A missing number is read as 0. The field and the limit take that 0, while the canvas keeps
    // its height of 250 because 0 to 0 has no extent. Limit and canvas disagree from here until
    // another range is applied.
    EXPECT_EQ(probe->ui.txtMax->text(), "0");
    EXPECT_EQ(probe->limits.AMax, 0);
    EXPECT_FLOAT_EQ(probe->ui.PicData->ScaleHeight(), 250); // the zero extent was refused
    EXPECT_TRUE(probe->handOver.ResumeFromRedraw);          // the extra redraw ran
    EXPECT_EQ(reporter->beeps, 0);
    EXPECT_TRUE(reporter->boxes.empty());
}

TEST_F(Directives, OnOffArgumentsAreOnWhenTheyContainOn) {
    struct Case {
        const char* argument;
        bool on;
    };
    // The test is whether the two letters occur together anywhere, in either case. " MONO" and "
    // Only" therefore switch on, while " O N", " 1" and an empty argument switch off.
    const Case arguments[] = {{" ON", true},   {" on", true},  {" MONO", true}, {"on", true},
                              {" OFF", false}, {" 1", false},  {"", false},     {" O N", false},
                              {" Only", true}, {" yes", false}};
    const std::pair<const char*, QCheckBox * Controls::*> boxes[] = {
        {"!PLOT", &Controls::chkPlot},      {"!CMMR", &Controls::chkRstMMClear},
        {"!SHFT", &Controls::chkAutoShift}, {"!TSMP", &Controls::chkMsgTimeStamp},
        {"!plot", &Controls::chkPlot},
    };
    for (const auto& [keyword, box] : boxes) {
        // The box is first put in the opposite state, so the expected state can only come from the
        // directive.
        for (const Case& c : arguments) {
            ((probe->ui).*box)->setChecked(!c.on);
            const std::string line = std::string(keyword) + c.argument;
            Receive(line);
            EXPECT_EQ(((probe->ui).*box)->isChecked(), c.on) << line;
        }
    }
}

TEST_F(Directives, TextArgumentsAreTakenExactlyAsSent) {
    // The title bar shows the title as sent, also a "[*]" in it (which Qt would take for its
    // unsaved-changes mark).
    for (const char* title : {" Tank level", " Tank [*] level", " [*][*]", "[*]", " 50% [*"}) {
        Receive(std::string("!TITL") + title);
        ASSERT_NE(w->windowHandle(), nullptr);
        // The title is read from the QWindow, which holds the text Qt really shows once it has
        // dealt with "[*]" marks. The widget's own windowTitle() returns the text as it was set
        // and would hide a mistake here.
        EXPECT_EQ(w->windowHandle()->title(), QString::fromLatin1(title)) << title;
    }
    // One of the two blanks follows the keyword and the other is the sender's. Both are kept, as
    // is the blank at the end.
    Receive("!USRS  Pump 2 RUNNING ");
    EXPECT_EQ(probe->ui.txtUserStatus->text(), "  Pump 2 RUNNING ");
    // The literal is split because a hex escape takes in as many hex digits as follow, and 'C' is
    // one: "\xB0C" would be a single escape. The byte B0 is read as Latin-1 and becomes U+00B0,
    // the degree sign.
    Receive("!USRS Temp 20\xB0"
            "C");
    EXPECT_EQ(probe->ui.txtUserStatus->text(), QString::fromUtf8(" Temp 20\u00B0C"));
    Receive("!USRS");
    EXPECT_EQ(probe->ui.txtUserStatus->text(), "");
    EXPECT_EQ(probe->ui.lstMsgs->count(), 0);
}

TEST_F(Directives, OptionButtonsAndCommands) {
    // The two option buttons exclude each other, so each directive is checked on both. Text after
    // the keyword is ignored, as "whatever" shows.
    Receive("!MAXS");
    EXPECT_TRUE(probe->ui.optStop->isChecked());
    EXPECT_FALSE(probe->ui.optRestart->isChecked());
    Receive("!maxr whatever");
    EXPECT_TRUE(probe->ui.optRestart->isChecked());
    EXPECT_FALSE(probe->ui.optStop->isChecked());

    PlotOn(*probe);
    // The sample fills the minimum and maximum fields and the text line fills the message list, so
    // the two clearing directives have something to remove.
    Receive("5");
    Receive("Tank full");
    ASSERT_EQ(probe->ui.lstMsgs->count(), 1);
    Receive("!CLMM");
    EXPECT_EQ(probe->ui.txtMaxVal->text(), "");
    EXPECT_EQ(probe->ui.txtMinTime->text(), "");
    Receive("!CLRM");
    EXPECT_EQ(probe->ui.lstMsgs->count(), 0);

    // Time has to pass before the reset, or the new StartTime would equal the old one and the
    // check below would hold without a reset.
    clock->advance(7);
    Receive("!RSET");
    EXPECT_EQ(probe->samples.AnalogCount, 0);
    EXPECT_EQ(probe->timeBase.StartTime, clock->SteadyUs());

    Receive("!BELL");
    Receive("!bell twice");
    EXPECT_EQ(reporter->beeps, 2);
    EXPECT_TRUE(reporter->boxes.empty());
}

TEST_F(Directives, UnknownOrShortKeywordsDoNothing) {
    PlotOn(*probe);
    Receive("5");
    const QString title = w->windowTitle();
    const auto segments = probe->ui.PicData->segments().size();
    // The keyword is the four characters right after the '!'. In "! AMAX 5" the blank counts as
    // the first of them, so the line does not reach AMAX.
    for (const char* line : {"!XYZW 5", "!BEL", "!", "!SPA", "! AMAX 5", "!AMA"}) {
        Receive(line);
        // A line that starts with '!' stays a directive even when its keyword is unknown. It does
        // not fall through to the message list.
        EXPECT_EQ(probe->ui.lstMsgs->count(), 0) << line;
    }
    EXPECT_EQ(probe->ui.txtMax->text(), "250");
    EXPECT_EQ(probe->limits.AMax, 250);
    EXPECT_EQ(w->windowTitle(), title);
    EXPECT_EQ(probe->ui.PicData->segments().size(), segments);
    EXPECT_EQ(reporter->beeps, 0);
    EXPECT_TRUE(reporter->boxes.empty());
}

TEST_F(Directives, SpanFindsOrAddsThePresetAndAppliesIt) {
    QComboBox& list = *probe->ui.cboASpans;
    // The indexes 5 and 6 used below rely on exactly five presets being there at the start.
    ASSERT_EQ(list.count(), 5);

    Receive("!SPAN0,1000");
    // "0,1000" is already one of the presets, so it is selected and not added a second time.
    EXPECT_EQ(list.count(), 5);
    EXPECT_EQ(list.currentText(), "0,1000");
    EXPECT_EQ(probe->ui.txtMin->text(), "0");
    EXPECT_EQ(probe->ui.txtMax->text(), "1000");
    EXPECT_EQ(probe->limits.AMax, 1000);
    EXPECT_FLOAT_EQ(probe->ui.PicData->ScaleHeight(), 1000);
    EXPECT_FALSE(probe->flags.SpanListBusy);

    // A blank after the keyword belongs to the argument, so " 0,200" is a new item.
    Receive("!SPAN 0,200");
    ASSERT_EQ(list.count(), 6);
    EXPECT_EQ(list.itemText(5), " 0,200");
    EXPECT_EQ(probe->limits.AMin, 0);
    EXPECT_EQ(probe->limits.AMax, 200);
    Receive("!SPAN 0,200");
    EXPECT_EQ(list.count(), 6);

    // Blanks around the numbers do not matter for the limits, which become -10 and 40. The item in
    // the list still keeps the text exactly as sent.
    Receive("!SPAN -10 , 40");
    ASSERT_EQ(list.count(), 7);
    EXPECT_EQ(list.itemText(6), " -10 , 40");
    EXPECT_EQ(probe->ui.txtMin->text(), "-10");
    EXPECT_EQ(probe->ui.txtMax->text(), "40");
    EXPECT_EQ(probe->limits.AMin, -10);
    EXPECT_EQ(probe->limits.AMax, 40);
    EXPECT_FALSE(probe->flags.SpanListBusy);
    EXPECT_EQ(reporter->beeps, 0);
}

TEST_F(Directives, SpanKeepsOneItemPerTextAndEndsOnTheLastItem) {
    QComboBox& list = *probe->ui.cboASpans;
    // Forty different texts, "0,100" to "39,139", none of them a preset, join the five presets: 5
    // + 40 = 45.
    for (int i = 0; i < 40; ++i) {
        Receive("!SPAN" + std::to_string(i) + "," + std::to_string(i + 100));
    }
    ASSERT_EQ(list.count(), 45);
    // Known texts, early and late, are found however long the list has grown.
    for (const char* known : {"!SPAN0,200", "!SPAN3,103", "!SPAN39,139", "!SPAN0,200"}) {
        SCOPED_TRACE(known);
        Receive(known);
        EXPECT_EQ(list.count(), 45);
        // The walk over the list has passed every item and stops on the last one.
        EXPECT_EQ(list.currentIndex(), 44);
    }
    // The text shown is the one sent, although index 44 is the item "39,139". In this list the
    // current text and the current index need not belong together, so neither can be worked out
    // from the other.
    EXPECT_EQ(list.currentText(), "0,200");
    EXPECT_EQ(probe->limits.AMax, 200);

    // An item that left the list (as only code can remove one) is added again when sent.
    list.removeItem(10);
    // Index 10 held "5,105": five presets come first, so "0,100" is at index 5 and "5,105" five
    // places later.
    ASSERT_EQ(list.count(), 44);
    Receive("!SPAN5,105");
    ASSERT_EQ(list.count(), 45);
    EXPECT_EQ(list.itemText(44), "5,105");
    // The walk covers the 44 items that were there before the text was added and stops on the last
    // of them, index 43. The new item is index 44, which the walk reaches when the same text is
    // sent again.
    EXPECT_EQ(list.currentIndex(), 43);
    EXPECT_EQ(probe->limits.AMin, 5);
    EXPECT_EQ(probe->limits.AMax, 105);
    Receive("!SPAN5,105");
    EXPECT_EQ(list.count(), 45);
    EXPECT_EQ(list.currentIndex(), 44);
}

TEST_F(Directives, SpanWithoutACommaIsListedButChangesNoLimit) {
    Receive("!SPAN 500");
    // Being listed does not depend on the text being a usable range. The count goes from 5 to 6
    // while the limits stay at 0 to 250.
    EXPECT_EQ(probe->ui.cboASpans->count(), 6);
    EXPECT_EQ(probe->ui.cboASpans->currentText(), " 500");
    EXPECT_EQ(probe->limits.AMin, 0);
    EXPECT_EQ(probe->limits.AMax, 250);
    EXPECT_EQ(probe->ui.txtMax->text(), "250");
}

TEST_F(Directives, PointCountBelowThePlottedPointsActsAtOnce) {
    for (const bool stop : {true, false}) {
        StartWindow();
        PlotOn(*probe);
        (stop ? probe->ui.optStop : probe->ui.optRestart)->setChecked(true);
        for (int i = 0; i < 50; ++i) {
            Receive("1");
        }
        ASSERT_EQ(probe->samples.AnalogCount, 50);
        // No new sample is needed: the limit is checked once the directive itself has been
        // handled, and 50 points are already past 10. With the stop option plotting goes off and
        // the points stay; with restart they are dropped and the store is sized anew to 10 + 1
        // cells.
        Receive("!PNTS 10");
        EXPECT_EQ(probe->limits.MaxSamples, 10);
        if (stop) {
            EXPECT_FALSE(probe->ui.chkPlot->isChecked());
            EXPECT_EQ(probe->samples.AnalogCount, 50);
        } else {
            EXPECT_TRUE(probe->ui.chkPlot->isChecked());
            EXPECT_EQ(probe->samples.AnalogCount, 0);
            EXPECT_EQ(probe->samples.store.cells(), 11u);
        }
    }
}

/// What a scenario left on the plot: the canvas, its range and labels, and the redraw's hand-over.
struct PlotOutcome {
    QImage image;
    std::vector<DrawnSegment> segments;
    QStringList labels;
    std::vector<float> scale;
    std::vector<double> limits;
    RedrawHandOver handOver;
};

PlotOutcome OutcomeOf(const WindowProbe& w) {
    const PlotCanvas& c = *w.ui.PicData;
    // The values follow the order of the members. The three empty lists are filled further down,
    // and copy() takes the pixels themselves, so the outcome does not depend on the canvas
    // afterwards.
    PlotOutcome o{c.image().copy(), c.segments(), {}, {}, {}, w.handOver};
    for (const QLabel* label : w.ui.lblAtick) {
        o.labels << label->text();
    }
    for (const QLabel* label : w.ui.lblTTick) {
        o.labels << label->text();
    }
    o.scale = {c.ScaleLeft(), c.ScaleTop(), c.ScaleWidth(), c.ScaleHeight()};
    o.limits = {w.limits.AMin, w.limits.AMax, w.limits.TMin, w.limits.TMax};
    return o;
}

// A row of range directives in one run of lines draws its full redraw once; what shows is what
// handling the lines one run each shows, a range directive that fails part-way included.
TEST_F(Directives, RangeDirectivesInOneRunLeaveThePlotAsOneRunEachWould) {
    using Runs = std::vector<std::vector<std::string>>;
    struct Case {
        const char* name;
        Runs runs; // the clock moves on a second between runs
    };
    // Failures are provoked in several ways. "!AMIN 100" after "!SPAN 0,100" leaves a range of no
    // extent, 1e300 fits a double but not the float coordinates of the canvas, and a point count
    // of -5 cannot size a store. "!AMAX" without a number stops its apply but redraws all the
    // same.
    const Case cases[] = {
        {"ranges between samples",
         {{"!PLOT ON", "10", "200"},
          {"!SPAN 0,100", "!SPAN 5,50", "!AMIN 3", "!TMAX 50", "40"},
          {"!SPAN 1,2", "!AMAX 300", "!SPAN 0,100", "60"},
          {"70", "!SPAN -50,150", "!TMAX 20"}}},
        {"a range directive fails part-way after one that redrew",
         {{"!PLOT ON", "10", "60"},
          {"!SPAN 0,100", "!AMIN 100"},
          {"80"},
          {"!TMAX 30", "!AMIN 1e300"}}},
        {"a failed range, then one that redraws anyway, then a sample",
         {{"!PLOT ON", "10", "60"}, {"!SPAN 0,100", "!AMIN 100", "!AMAX", "!SPAN 7"}, {"90"}}},
        {"other lines between the ranges",
         {{"!PLOT ON", "10", "20"},
          {"!SPAN 0,100", "%101\r", "!SPAN 0,50", "note", "!AMUL 2", "!TMAX 10", "5"},
          {"!SPAN 0,80", "!RSET", "!SPAN 0,40", "30", "!SPAN 0,60"},
          {"45", "!SPAN 0,70"}}},
        {"the point count reached on a range directive's line",
         {{"!PLOT ON", "!MAXS", "!PNTS 3", "1", "2", "3"},
          {"!MAXR", "!SPAN 0,10"},
          {"!PLOT ON", "4"}}},
        {"every line restarts the plot, or fails to",
         {{"!PLOT ON", "!MAXR", "10", "20"},
          {"!PNTS -5", "!SPAN 0,100", "!SPAN 5,50", "!AMIN 3", "30"},
          {"!SPAN 0,80", "!PNTS 0", "!SPAN 0,40", "!TMAX 50", "40", "!SPAN 0,60"},
          {"!PNTS 3", "!SPAN 0,90", "50", "60", "!SPAN 0,70"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotOutcome outcome[2];
        // The flag doubles as the index: outcome[0] comes from handling each line as a run of its
        // own, outcome[1] from handling the lines of a run together.
        for (const bool oneRun : {false, true}) {
            StartWindow();
            for (const auto& run : c.runs) {
                ReceiveLines(run, oneRun);
                // The clock moves between runs and not between lines. Each line thus has the same
                // time in both passes; otherwise the samples would differ in x for a reason that
                // has nothing to do with the redraw.
                clock->advance(1);
            }
            outcome[oneRun] = OutcomeOf(*probe);
        }
        EXPECT_EQ(outcome[0].image, outcome[1].image);
        ASSERT_EQ(outcome[0].segments.size(), outcome[1].segments.size());
        for (std::size_t i = 0; i < outcome[0].segments.size(); ++i) {
            const DrawnSegment& a = outcome[0].segments[i];
            const DrawnSegment& b = outcome[1].segments[i];
            // The coordinates are compared exactly, without a tolerance, since putting off a
            // redraw must not change any value it works with.
            EXPECT_TRUE(a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 &&
                        a.color == b.color && a.width == b.width)
                << "segment " << i;
        }
        EXPECT_EQ(outcome[0].labels, outcome[1].labels);
        EXPECT_EQ(outcome[0].scale, outcome[1].scale);
        EXPECT_EQ(outcome[0].limits, outcome[1].limits);
        // The hand-over values cannot be seen in the image, so equal pictures do not prove them
        // equal. They are compared one by one.
        EXPECT_EQ(outcome[0].handOver.RedrawLastX, outcome[1].handOver.RedrawLastX);
        EXPECT_EQ(outcome[0].handOver.RedrawLastY, outcome[1].handOver.RedrawLastY);
        EXPECT_EQ(outcome[0].handOver.ResumeFromRedraw, outcome[1].handOver.ResumeFromRedraw);
        EXPECT_EQ(outcome[0].handOver.PrevPointX, outcome[1].handOver.PrevPointX);
        EXPECT_EQ(outcome[0].handOver.PrevPointY, outcome[1].handOver.PrevPointY);
        // Two plots without a trace would also be equal, so this makes sure that the comparison
        // had something to compare.
        EXPECT_GT(outcome[0].segments.size(), 18u) << "a trace was drawn";
    }
}

TEST_F(Directives, SaveSwitchesOpenAndCloseTheLogs) {
    Receive("!SAVD ON");
    EXPECT_TRUE(probe->ui.chkSaveData->isChecked());
    ASSERT_TRUE(probe->logs[DataLog].file.isOpen());
    Receive("!SAVD on again"); // no change of state: the open log stays as it is
    EXPECT_TRUE(probe->logs[DataLog].file.isOpen());
    Receive("!SAVD OFF");
    EXPECT_FALSE(probe->ui.chkSaveData->isChecked());
    EXPECT_FALSE(probe->logs[DataLog].file.isOpen());

    Receive("!savm on");
    ASSERT_TRUE(probe->logs[MessageLog].file.isOpen());
    Receive("hello");
    // Without an argument there is no "on" in the text, so this switches saving off.
    Receive("!SAVM");
    EXPECT_FALSE(probe->logs[MessageLog].file.isOpen());
    EXPECT_EQ(ReadFile("tarnikmsg.txt"), "hello\r\n");
    // Nothing was logged as data in this test. The file exists because switching the log on
    // creates it.
    EXPECT_TRUE(FileExists("tarnikdat.txt"));
    EXPECT_TRUE(reporter->boxes.empty());
}

TEST_F(Directives, DeleteDirectivesDeleteWithoutAsking) {
    PlotOn(*probe);
    Receive("!SAVD ON");
    Receive("!SAVM ON");
    // With plotting on, the number reaches the data log and the text reaches the message log. Both
    // files must hold something first, or the deletes would prove nothing.
    Receive("1");
    Receive("note");
    ASSERT_FALSE(ReadFile("tarnikdat.txt").isEmpty());
    ASSERT_FALSE(ReadFile("tarnikmsg.txt").isEmpty());

    Receive("!DELD");
    Receive("!DELM");
    EXPECT_TRUE(reporter->boxes.empty());
    EXPECT_EQ(ReadFile("tarnikdat.txt"), ""); // reopened empty while saving is on
    EXPECT_EQ(ReadFile("tarnikmsg.txt"), "");
    Receive("2");
    // The line of the first sample is gone and the new one stands at the start of the file, so the
    // log still writes after the delete.
    EXPECT_EQ(ReadFile("tarnikdat.txt"), " 2, 2, 0,\r\n");

    Receive("!SAVD OFF");
    Receive("!DELD");
    // With saving off the file is removed and not created again, unlike the delete further up.
    EXPECT_FALSE(FileExists("tarnikdat.txt"));
    EXPECT_TRUE(reporter->boxes.empty());
}

} // namespace
} // namespace trazeline::testing
