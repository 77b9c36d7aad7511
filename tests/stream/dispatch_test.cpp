// Line dispatch: classifying each received line, the per-second overload guard, and going on
// after a failing line.
#include "stream_test_util.h"
#include "support/window_fixture.h"
#include "view/message_list.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace trazeline::testing {
namespace {

// Receive sends one line, while Dispatch passes raw bytes straight to DispatchLines. That lets a
// test pack several lines into one buffer and see whether the window goes on afterwards.
class LineDispatch : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        StartWindow();
        PlotOn(*probe);
    }
    // False means that the overload guard stopped the connection. A line that merely fails still
    // gives true.
    bool Dispatch(const QByteArray& text) { return w->DispatchLines(text); }
};

TEST_F(LineDispatch, EachLineGoesToExactlyOneHandler) {
    enum class Kind { Analog, Directive, Binary, Message };
    struct Case {
        const char* line;
        Kind kind;
    };
    // A line is analog only if nothing but blanks or tabs surrounds the number, so "7.25 V" and
    // "1,5" are messages. '!' and '%' count only as the very first character: a blank or a line
    // feed before them makes the line a message.
    const Case cases[] = {
        {"123", Kind::Analog},      {" -4.5", Kind::Analog},    {"1E3", Kind::Analog},
        {"-7.25 \t", Kind::Analog}, {"!BELL", Kind::Directive}, {"%10", Kind::Binary},
        {"", Kind::Message},        {"word", Kind::Message},    {"7.25 V", Kind::Message},
        {"1,5", Kind::Message},     {"\n!BELL", Kind::Message}, {" %10", Kind::Message},
        {"!", Kind::Directive},     {"%", Kind::Binary},
    };
    for (const Case& c : cases) {
        // Starting over for each row brings the counts back to zero, so each can be checked as
        // exactly 0 or 1.
        StartWindow();
        PlotOn(*probe);
        Receive(c.line);
        EXPECT_EQ(probe->samples.AnalogCount, c.kind == Kind::Analog ? 1 : 0) << c.line;
        EXPECT_EQ(probe->samples.BinCount, c.kind == Kind::Binary ? 1 : 0) << c.line;
        EXPECT_EQ(probe->ui.lstMsgs->count(), c.kind == Kind::Message ? 1 : 0) << c.line;
        if (c.kind == Kind::Message) {
            EXPECT_EQ(w->MessageText(0).toStdString(), c.line);
        }
    }
    EXPECT_EQ(reporter->beeps, 1); // only the "!BELL" directive rang
}

TEST_F(LineDispatch, AnalogValueIsReadFromTheLine) {
    Receive(" -4.5");
    EXPECT_EQ(probe->ui.txtDataVal->text(), "-4.5");
    Receive("1E3");
    EXPECT_EQ(probe->ui.txtDataVal->text(), "1000");
}

TEST_F(LineDispatch, OverloadStop_WhatTheRunHeldBackIsOutBeforeTheBox) {
    probe->ui.chkSaveMsgs->setChecked(true);
    // The last handled line is a range directive, whose redraw waits for the next line.
    QByteArray run = "7\rnote\r";
    for (int i = 3; i <= 350; ++i) {
        run += "!AMAX300\r";
    }
    run += "8\r";
    QString valueWhenShown, labelWhenShown;
    QByteArray logWhenShown;
    // The callback runs while the box is open and records what the user sees at that moment.
    // Checking after Dispatch returns could not tell whether the fields, labels and log were
    // updated before or after the box.
    reporter->onMessage = [&] {
        valueWhenShown = probe->ui.txtDataVal->text();
        labelWhenShown = probe->ui.lblAtick[8]->text();
        logWhenShown = ReadFile("tarnikmsg.txt");
    };
    EXPECT_FALSE(Dispatch(run));
    ASSERT_EQ(reporter->boxes.size(), 1u);
    EXPECT_EQ(valueWhenShown, "7");
    EXPECT_EQ(labelWhenShown, "270."); // the held redraw wrote the labels for 0 to 300
    EXPECT_EQ(logWhenShown, "note\r\n");
    EXPECT_EQ(probe->samples.AnalogCount, 1) << "the line after the stop was dropped";
}

TEST_F(LineDispatch, LinesOfOneBufferAreHandledInOrder) {
    EXPECT_TRUE(Dispatch("1\r2\r3\r"));
    EXPECT_EQ(probe->samples.AnalogCount, 3);
    EXPECT_EQ(probe->timeBase.LineCount, 3);
    ASSERT_EQ(probe->samples.store.AnalogVal().size(), 3u);
    EXPECT_EQ(probe->samples.store.AnalogVal()[2], 3);

    // This is four lines, ended by CR LF, by LF alone, by CR LF and by the end of the text. With
    // the three before them the line count reaches 7.
    EXPECT_TRUE(Dispatch("note\r\n!USRS x\n%1\r\nlast"));
    EXPECT_EQ(probe->ui.lstMsgs->count(), 2);
    EXPECT_EQ(probe->ui.lstMsgs->text(0), "note");
    EXPECT_EQ(probe->ui.lstMsgs->text(1), "last");
    EXPECT_EQ(probe->ui.txtUserStatus->text(), " x") << "the LF of a CR LF is part of its end";
    EXPECT_EQ(probe->samples.BinCount, 1);
    EXPECT_EQ(probe->timeBase.LineCount, 7);
}

TEST_F(LineDispatch, TextWithoutAFinalCarriageReturnEndsAsALine) {
    EXPECT_TRUE(Dispatch("12"));
    EXPECT_EQ(probe->ui.txtDataVal->text(), "12");
    // An empty buffer holds no line, but a lone carriage return ends an empty one, which is listed
    // as an empty message.
    EXPECT_TRUE(Dispatch(""));
    EXPECT_EQ(probe->ui.lstMsgs->count(), 0) << "no text, no line";
    EXPECT_TRUE(Dispatch("\r"));
    ASSERT_EQ(probe->ui.lstMsgs->count(), 1);
    EXPECT_EQ(probe->ui.lstMsgs->text(0), "");
}

TEST_F(LineDispatch, The351stLineOfASecondStopsTheConnection) {
    {
        // The box is checked with its signals blocked, so no connection is opened. The block ends
        // with this scope, and the box has its signals back before the lines are handled.
        const QSignalBlocker quiet(probe->ui.chkConnect);
        probe->ui.chkConnect->setChecked(true);
    }
    probe->timeBase.LineCount = 348;
    EXPECT_FALSE(Dispatch("a\rb\rc\rd\r"));
    EXPECT_EQ(probe->ui.lstMsgs->count(), 2); // lines 349 and 350
    EXPECT_EQ(probe->ui.lstMsgs->text(1), "b");
    ASSERT_FALSE(reporter->boxes.empty());
    EXPECT_EQ(reporter->boxes[0].caption, "Trazeline");
    EXPECT_EQ(reporter->boxes[0].text,
              "The program in unable to process the data.\r\nPlease reduce the rate the Tarnik "
              "is transmitting data");
    EXPECT_FALSE(reporter->boxes[0].question);
    EXPECT_FALSE(probe->ui.chkConnect->isChecked());
}

TEST_F(LineDispatch, ConnectionIsUncheckedOnlyAfterTheBoxIsClosed) {
    {
        const QSignalBlocker quiet(probe->ui.chkConnect);
        probe->ui.chkConnect->setChecked(true);
    }
    bool connectedWhileShown = false;
    reporter->onMessage = [&] { connectedWhileShown = probe->ui.chkConnect->isChecked(); };
    // The count is already at the limit, so the first line is the one too many and does not reach
    // the message list.
    probe->timeBase.LineCount = 350;
    EXPECT_FALSE(Dispatch("x\r"));
    EXPECT_TRUE(connectedWhileShown);
    EXPECT_FALSE(probe->ui.chkConnect->isChecked());
    EXPECT_EQ(probe->ui.lstMsgs->count(), 0);
}

TEST_F(LineDispatch, LineCountRunsAcrossBuffersUntilTheOneSecondTick) {
    const QByteArray many = QByteArray("1\r").repeated(175);
    EXPECT_TRUE(Dispatch(many));
    EXPECT_TRUE(Dispatch(many));
    // Exactly 350 lines are still allowed; the guard acts on the one after.
    EXPECT_EQ(probe->timeBase.LineCount, 350);
    EXPECT_EQ(probe->samples.AnalogCount, 150); // the default limit of 200 restarted the plot once
    EXPECT_TRUE(reporter->boxes.empty());
    // The tick is called by hand and sets the line count back to 0, which is why the next 175
    // lines end at 175 and not at 525.
    w->Timer1_Timer();
    EXPECT_TRUE(Dispatch(many));
    EXPECT_EQ(probe->timeBase.LineCount, 175);
    EXPECT_TRUE(reporter->boxes.empty());
    EXPECT_FALSE(Dispatch(many + many));
    EXPECT_EQ(reporter->boxes.size(), 1u);
}

TEST_F(LineDispatch, FailingLineDoesNotStopTheRest) {
    // A point count that cannot size the store makes every limit check's reset fail.
    EXPECT_TRUE(Dispatch("!PNTS -1\r5\r!AMAX 1e400\rstill here\r"));
    EXPECT_EQ(probe->limits.MaxSamples, -1);
    EXPECT_EQ(probe->samples.AnalogCount, 1);
    EXPECT_EQ(probe->limits.AMax, 250);
    ASSERT_EQ(probe->ui.lstMsgs->count(), 1);
    EXPECT_EQ(probe->ui.lstMsgs->text(0), "still here");
}

TEST_F(LineDispatch, SkippedSampleLinesRunNoLimitCheck) {
    probe->ui.chkPlot->setChecked(false);
    // With a limit of 0 any check would reset the plot, and the three seconds that pass make such
    // a reset visible in StartTime.
    probe->limits.MaxSamples = 0;
    const auto start = probe->timeBase.StartTime;
    clock->advance(3);
    Receive("5");
    Receive("%1");
    EXPECT_EQ(probe->timeBase.StartTime, start);
    Receive("a message"); // handled, so the check runs and the limit resets the plot
    EXPECT_EQ(probe->timeBase.StartTime, clock->SteadyUs());
}

TEST_F(LineDispatch, FieldsShowTheSameWhetherLinesComeInOneRunOrOneByOne) {
    // A run of analog lines shows its field texts once, at its end; whatever comes between
    // analog lines (directives, binary samples, the limit's reset, a shift of the window) must
    // see and leave the fields exactly as line-by-line handling does.
    struct Case {
        const char* name;
        double startSeconds; ///< elapsed time at which the lines arrive
        const char* lines;
    };
    const Case cases[] = {
        {"plain run", 3.17, "12\r30\r7\r"},
        {"clear between", 3.17, "50\r!CLMM\r20\r10\r"},
        {"limit resets the plot in the middle", 4, "!PNTS 3\r1\r2\r3\r4\r5\r"},
        {"binary samples between", 5, "%1\r5\r%0\r%1\r6\r"},
        {"binary samples overtake the analog count", 5, "5\r%1\r%1\r"},
        {"the window follows the newest sample", 150.5, "!SHFT 1\r1\r2\r"},
        {"stop at the limit", 2, "!PNTS 2\r!MAXS\r8\r9\r10\r"},
    };
    // The lambda looks up `probe` when it is called, so it reads the current window after each
    // StartWindow. The object name in front of each text tells which field differs when the lists
    // do not match.
    const auto fields = [this] {
        QStringList texts;
        for (const QLineEdit* field :
             {probe->ui.txtDataTime, probe->ui.txtDataVal, probe->ui.txtMaxVal,
              probe->ui.txtMaxTime, probe->ui.txtMinVal, probe->ui.txtMinTime,
              probe->ui.TxtCurrentSample, probe->ui.txtTimeMin, probe->ui.txtTimeMax}) {
            texts << field->objectName() + "=" + field->text();
        }
        texts << QStringLiteral("count=%1 segments=%2")
                     .arg(probe->samples.AnalogCount)
                     .arg(probe->ui.PicData->segments().size());
        return texts;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray text(c.lines);
        StartWindow();
        PlotOn(*probe);
        // The clock is moved once, before any line, so both ways of sending see the same elapsed
        // time.
        clock->advance(c.startSeconds);
        Dispatch(text);
        // The texts must be taken here, before StartWindow runs again for the line-by-line pass.
        const QStringList inOneRun = fields();

        StartWindow();
        PlotOn(*probe);
        clock->advance(c.startSeconds);
        for (const QByteArray& line : text.split('\r')) {
            // Splitting leaves an empty piece after the last carriage return. Sent on, it would
            // count as an extra, empty message. The '\r' that split removed is put back, so each
            // buffer holds one complete line.
            if (!line.isEmpty()) Dispatch(line + '\r');
        }
        EXPECT_EQ(inOneRun, fields());
    }
}

} // namespace
} // namespace trazeline::testing
