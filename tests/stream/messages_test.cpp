// Messages: the message list, time stamps and the 500-item cap.
#include "stream_test_util.h"
#include "support/window_fixture.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

namespace trazeline::testing {
namespace {

constexpr double Noon = 12 * 3600;

class Messages : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        StartWindow(Noon);
    }
};

TEST_F(Messages, LinesAreShownAsSentWithoutTheirCarriageReturn) {
    for (const char* line : {"Tank full", "  two blanks around  ", "", " !AMAX 5", "7.25 V",
                             "tab\there", "line\nfeed"}) {
        Receive(line);
    }
    EXPECT_EQ(MessageTexts(), QStringList({"Tank full", "  two blanks around  ", "", " !AMAX 5",
                                           "7.25 V", "tab\there", "line\nfeed"}));
    EXPECT_EQ(w->limits.AMax, 250);
}

TEST_F(Messages, DeviceBytesBecomeOneCharacterEach) {
    Receive("Temp 20\xB0"
            "C \xE9t\xE9");
    ASSERT_EQ(w->ui.lstMsgs->count(), 1);
    EXPECT_EQ(w->ui.lstMsgs->item(0)->text(), QString::fromUtf8("Temp 20\u00B0C \u00E9t\u00E9"));
}

TEST_F(Messages, TimeStampGivesTimeOfDayAndElapsedSeconds) {
    w->ui.chkMsgTimeStamp->setChecked(true);
    struct Case {
        double after;
        const char* stamp;
    };
    // Real clock readings are single precision: 12.345 s after noon reads 12.34375. Elapsed
    // times never run backwards, so the cases go forward in time.
    for (const Case c : {Case{0, "( 0 )"}, Case{0.5, "( .5 )"}, Case{12.345, "( 12.34 )"},
                         Case{100.25, "( 100.25 )"}}) {
        clock->setSeconds(Noon + c.after);
        Receive("Tank full");
        EXPECT_EQ(w->ui.lstMsgs->item(w->ui.lstMsgs->count() - 1)->text(),
                  clock->TimeOfDayText() + " " + c.stamp + " Tank full")
            << c.after;
    }
    clock->setSeconds(Noon + 101);
    Receive("");
    EXPECT_EQ(MessageTexts().last(), clock->TimeOfDayText() + " ( 101 ) ");
}

TEST_F(Messages, SwitchingTimeStampsOffAffectsOnlyLaterMessages) {
    w->ui.chkMsgTimeStamp->setChecked(true);
    Receive("first");
    w->ui.chkMsgTimeStamp->setChecked(false);
    Receive("second");
    EXPECT_EQ(MessageTexts(), QStringList({clock->TimeOfDayText() + " ( 0 ) first", "second"}));
}

TEST_F(Messages, ShownWhilePlottingIsOff) {
    ASSERT_FALSE(w->ui.chkPlot->isChecked());
    Receive("hello");
    EXPECT_EQ(MessageTexts(), QStringList({"hello"}));
}

TEST_F(Messages, ListKeepsTheNewest500WithTheNewestSelectedAndInView) {
    for (int i = 1; i <= 501; ++i) {
        if (i % 300 == 0) {
            w->Timer1_Timer(); // a second passes: under the overload limit
        }
        Receive("message " + std::to_string(i));
    }
    QListWidget& list = *w->ui.lstMsgs;
    ASSERT_EQ(list.count(), 500);
    EXPECT_EQ(list.item(0)->text(), "message 2");
    EXPECT_EQ(list.item(499)->text(), "message 501");
    EXPECT_EQ(list.currentRow(), 499);
    EXPECT_TRUE(list.item(499)->isSelected());
    EXPECT_EQ(list.selectedItems().size(), 1);
    EXPECT_EQ(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
    EXPECT_GT(list.verticalScrollBar()->maximum(), 0);
}

TEST_F(Messages, ARunOfLinesEndsWithItsNewestMessageSelectedAndInView) {
    QListWidget& list = *w->ui.lstMsgs;
    list.resize(300, 60); // a few rows in view, so the newest one needs scrolling to
    QByteArray run;
    for (int i = 1; i <= 40; ++i) {
        run += "line " + QByteArray::number(i) + "\r";
        if (i % 10 == 0) {
            run += "7\r!AMIN 0\r"; // lines of other kinds between the messages
        }
    }
    w->DispatchLines(run);
    ASSERT_EQ(list.count(), 40);
    EXPECT_EQ(list.currentRow(), 39);
    EXPECT_EQ(list.selectedItems().size(), 1);
    EXPECT_EQ(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
    EXPECT_GT(list.verticalScrollBar()->maximum(), 0);

    // Messages cleared later in the same run leave nothing selected; one after the clearing is.
    w->DispatchLines("a\rb\r!CLRM\r");
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.currentRow(), -1);
    w->DispatchLines("a\rb\r!CLRM\rc\r");
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_EQ(list.item(0)->text(), "c");
}

TEST_F(Messages, OverloadBoxShowsWithTheLastHandledMessageSelected) {
    QListWidget& list = *w->ui.lstMsgs;
    int selectedWhenShown = -2;
    reporter->onMessage = [&] { selectedWhenShown = list.currentRow(); };
    QByteArray run;
    for (int i = 1; i <= 360; ++i) {
        run += "m" + QByteArray::number(i) + "\r";
    }
    EXPECT_FALSE(w->DispatchLines(run));
    ASSERT_EQ(reporter->boxes.size(), 1u);
    ASSERT_EQ(list.count(), 350);
    EXPECT_EQ(list.item(349)->text(), "m350");
    EXPECT_EQ(selectedWhenShown, 349);
    EXPECT_EQ(list.currentRow(), 349);
}

TEST_F(Messages, EachMessageIsOneRowWithControlCharactersMadeVisible) {
    w->ui.chkSaveMsgs->setChecked(true);
    Receive("line\nfeed\ttab\x7f"
            "del");
    Receive("plain");
    QListWidget& list = *w->ui.lstMsgs;
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), QString::fromUtf8("line\u240Afeed\u2409tab\u2421del"));
    EXPECT_EQ(w->MessageText(0), "line\nfeed\ttab\x7f"
                                 "del");
    EXPECT_EQ(list.item(1)->text(), "plain");
    EXPECT_EQ(list.item(1)->toolTip(), "") << "a message shown whole needs no tooltip";
    EXPECT_EQ(list.visualItemRect(list.item(0)).height(),
              list.visualItemRect(list.item(1)).height());

    w->ui.chkSaveMsgs->setChecked(false);
    QFile log(QStringLiteral("tarnikmsg.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("line\nfeed\ttab\x7f"
                                        "del\r\nplain\r\n"))
        << "the log keeps the bytes as they came";
}

TEST_F(Messages, LongMessageShowsABoundedRowAndKeepsItsWholeText) {
    const std::string longLine = std::string(100 * 1024, 'w') + "end";
    Receive(longLine);
    Receive("short");
    QListWidget& list = *w->ui.lstMsgs;
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(w->MessageText(0).toStdString(), longLine);
    const QString shown = list.item(0)->text();
    EXPECT_LE(shown.size(), 1001);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("wwww")));
    EXPECT_LE(list.item(0)->toolTip().size(), 4001);
    EXPECT_GT(list.item(0)->toolTip().size(), shown.size());
    EXPECT_TRUE(list.uniformItemSizes()) << "a new row never measures the rows before it";
    EXPECT_EQ(list.currentRow(), 1);
}

TEST_F(Messages, ClearingEmptiesTheListButNotTheStatusLine) {
    Receive("one");
    Receive("!USRS pump on");
    w->ui.cmdClearMsgs->click();
    EXPECT_EQ(w->ui.lstMsgs->count(), 0);
    EXPECT_EQ(w->ui.txtUserStatus->text(), " pump on");
    Receive("two");
    EXPECT_EQ(MessageTexts(), QStringList({"two"}));
    EXPECT_EQ(w->ui.lstMsgs->currentRow(), 0);
}

TEST_F(Messages, PlotResetKeepsTheMessages) {
    Receive("one");
    w->cmdResetPlot_Click();
    EXPECT_EQ(MessageTexts(), QStringList({"one"}));
}

} // namespace
} // namespace trazeline::testing
