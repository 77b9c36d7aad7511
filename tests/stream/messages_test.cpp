// Messages: the message list, time stamps and the 500-item cap.
#include "stream_test_util.h"
#include "support/window_fixture.h"
#include "view/message_list.h"

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

namespace trazeline::testing {
namespace {

// 43200 s, the reading at which each window here starts and from which elapsed times count.
constexpr double Noon = 12 * 3600;

class Messages : public WindowTest {
protected:
    // Each test body finds a window already started at noon with time stamps still to be switched
    // on.
    void SetUp() override {
        WindowTest::SetUp();
        StartWindow(Noon);
    }
};

TEST_F(Messages, LinesAreShownAsSentWithoutTheirCarriageReturn) {
    // Near misses of the other kinds of line: a blank before "!" keeps " !AMAX 5" from being a
    // directive, and the unit keeps "7.25 V" from being a sample.
    for (const char* line : {"Tank full", "  two blanks around  ", "", " !AMAX 5", "7.25 V",
                             "tab\there", "line\nfeed"}) {
        Receive(line);
    }
    // MessageTexts gives the texts as they were received, with tab and line feed; the rows on
    // screen show signs in their place.
    EXPECT_EQ(MessageTexts(), QStringList({"Tank full", "  two blanks around  ", "", " !AMAX 5",
                                           "7.25 V", "tab\there", "line\nfeed"}));
    // The limit still has its starting value, so the line with the leading blank was shown but not
    // obeyed.
    EXPECT_EQ(probe->limits.AMax, 250);
}

// Bytes are read as Latin-1: B0 becomes U+00B0 and E9 becomes U+00E9. Read as UTF-8 they would be
// invalid.
TEST_F(Messages, DeviceBytesBecomeOneCharacterEach) {
    Receive("Temp 20\xB0"
            "C \xE9t\xE9");
    ASSERT_EQ(probe->ui.lstMsgs->count(), 1);
    EXPECT_EQ(probe->ui.lstMsgs->text(0), QString::fromUtf8("Temp 20\u00B0C \u00E9t\u00E9"));
}

TEST_F(Messages, TimeStampGivesTimeOfDayAndElapsedSeconds) {
    probe->ui.chkMsgTimeStamp->setChecked(true);
    struct Case {
        double after;
        const char* stamp;
    };
    // Elapsed times round down to hundredths; the cases go forward in time.
    for (const Case c : {Case{0, "( 0 )"}, Case{0.5, "( .5 )"}, Case{12.345, "( 12.34 )"},
                         Case{100.25, "( 100.25 )"}}) {
        clock->setSeconds(Noon + c.after);
        Receive("Tank full");
        EXPECT_EQ(probe->ui.lstMsgs->text(probe->ui.lstMsgs->count() - 1),
                  clock->TimeOfDayText() + " " + c.stamp + " Tank full")
            << c.after;
    }
    // An empty message still gets its stamp, including the blank after it, and whole seconds have
    // no decimal point.
    clock->setSeconds(Noon + 101);
    Receive("");
    EXPECT_EQ(MessageTexts().last(), clock->TimeOfDayText() + " ( 101 ) ");
}

TEST_F(Messages, SwitchingTimeStampsOffAffectsOnlyLaterMessages) {
    probe->ui.chkMsgTimeStamp->setChecked(true);
    Receive("first");
    probe->ui.chkMsgTimeStamp->setChecked(false);
    Receive("second");
    // The stamp becomes part of the text on arrival, so the first message keeps it after the
    // switch.
    EXPECT_EQ(MessageTexts(), QStringList({clock->TimeOfDayText() + " ( 0 ) first", "second"}));
}

TEST_F(Messages, ShownWhilePlottingIsOff) {
    // Plotting is off in a fresh window; this makes sure the test does not pass for another
    // reason.
    ASSERT_FALSE(probe->ui.chkPlot->isChecked());
    Receive("hello");
    EXPECT_EQ(MessageTexts(), QStringList({"hello"}));
}

TEST_F(Messages, ListKeepsTheNewest500WithTheNewestSelectedAndInView) {
    for (int i = 1; i <= 501; ++i) {
        // Ticks once, at 300, so neither the 299 lines before it nor the 202 after it reach the
        // overload limit.
        if (i % 300 == 0) {
            w->Timer1_Timer(); // a second passes: under the overload limit
        }
        Receive("message " + std::to_string(i));
    }
    MessageList& list = *probe->ui.lstMsgs;
    ASSERT_EQ(list.count(), 500);
    // Message 1 was dropped when the 501st came, so row 0 holds message 2 and the row numbers move
    // down by one.
    EXPECT_EQ(list.text(0), "message 2");
    EXPECT_EQ(list.text(499), "message 501");
    EXPECT_EQ(list.currentRow(), 499);
    EXPECT_TRUE(list.isRowSelected(499));
    EXPECT_EQ(list.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
    // With everything in view, value and maximum would both be 0 and the check before this would
    // prove nothing.
    EXPECT_GT(list.verticalScrollBar()->maximum(), 0);
}

TEST_F(Messages, ARunOfLinesEndsWithItsNewestMessageSelectedAndInView) {
    MessageList& list = *probe->ui.lstMsgs;
    list.resize(300, 60); // a few rows in view, so the newest one needs scrolling to
    QByteArray run;
    for (int i = 1; i <= 40; ++i) {
        // DispatchLines takes raw text in which a carriage return ends each line, unlike Receive,
        // which is given one line without it.
        run += "line " + QByteArray::number(i) + "\r";
        if (i % 10 == 0) {
            run += "7\r!AMIN 0\r"; // lines of other kinds between the messages
        }
    }
    w->DispatchLines(run);
    // The four samples and four directives in the run add no rows.
    ASSERT_EQ(list.count(), 40);
    // Row 39 must be selected even though the run ends with a directive and not with a message.
    EXPECT_EQ(list.currentRow(), 39);
    EXPECT_EQ(list.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
    EXPECT_GT(list.verticalScrollBar()->maximum(), 0);

    // Messages cleared later in the same run leave nothing selected; one after the clearing is.
    w->DispatchLines("a\rb\r!CLRM\r");
    EXPECT_EQ(list.count(), 0);
    // -1 means no current row. A selection left over from "a" or "b" would point at a row that was
    // cleared.
    EXPECT_EQ(list.currentRow(), -1);
    w->DispatchLines("a\rb\r!CLRM\rc\r");
    ASSERT_EQ(list.count(), 1);
    // Only "c" came after the clearing, so the selection has to count from the emptied list: row
    // 0, not row 2.
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_EQ(list.text(0), "c");
}

TEST_F(Messages, OverloadBoxShowsWithTheLastHandledMessageSelected) {
    MessageList& list = *probe->ui.lstMsgs;
    // Neither a row nor the -1 of an empty selection, so a box that never showed is told apart
    // from one shown too early.
    int selectedWhenShown = -2;
    reporter->onMessage = [&] { selectedWhenShown = list.currentRow(); };
    QByteArray run;
    // All 360 lines come without a tick of the timer, ten more than are handled before the
    // overload box.
    for (int i = 1; i <= 360; ++i) {
        run += "m" + QByteArray::number(i) + "\r";
    }
    // False tells the caller that the run was broken off before its end.
    EXPECT_FALSE(w->DispatchLines(run));
    ASSERT_EQ(reporter->boxes.size(), 1u);
    ASSERT_EQ(list.count(), 350);
    EXPECT_EQ(list.text(349), "m350");
    // The selection must be brought up to date before the box opens, not only when the run
    // returns, since the list is visible behind it.
    EXPECT_EQ(selectedWhenShown, 349);
    EXPECT_EQ(list.currentRow(), 349);
}

TEST_F(Messages, EachMessageIsOneRowWithControlCharactersMadeVisible) {
    probe->ui.chkSaveMsgs->setChecked(true);
    // Split after 7f because d is a hex digit and would lengthen the escape.
    Receive("line\nfeed\ttab\x7f"
            "del");
    Receive("plain");
    MessageList& list = *probe->ui.lstMsgs;
    ASSERT_EQ(list.count(), 2);
    // Line feed, tab and delete are drawn as the Unicode signs U+240A, U+2409 and U+2421, so they
    // can neither break the row nor vanish.
    EXPECT_EQ(list.text(0), QString::fromUtf8("line\u240Afeed\u2409tab\u2421del"));
    EXPECT_EQ(w->MessageText(0), "line\nfeed\ttab\x7f"
                                 "del");
    EXPECT_EQ(list.text(1), "plain");
    EXPECT_EQ(list.rowToolTip(1), "") << "a message shown whole needs no tooltip";
    // Equal heights show that the line feed did not make the first row two lines tall.
    EXPECT_EQ(list.visualRect(list.model()->index(0, 0)).height(),
              list.visualRect(list.model()->index(1, 0)).height());

    probe->ui.chkSaveMsgs->setChecked(false);
    QFile log(QStringLiteral("tarnikmsg.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("line\nfeed\ttab\x7f"
                                        "del\r\nplain\r\n"))
        << "the log keeps the bytes as they came";
}

// A carriage return ends a line, so the line feed of a CR LF pair arrives as the first character
// of the next line. Only that one is left out of the row.
TEST_F(Messages, LineFeedOfACrLfSenderIsNotShownAtTheStartOfTheMessage) {
    struct Case {
        const char* line;
        bool timeStamp;
        const char* shown; ///< after the time stamp, when there is one
    };
    const Case cases[] = {
        {"Ready", false, "Ready"},
        {"\nTank full", false, "Tank full"},
        {"\n", false, ""},
        {"\n\nTwice", false, "\u240ATwice"},       // only the one LF that a CR LF brings
        {"\nline\nfeed", false, "line\u240Afeed"}, // an LF inside is shown
        {"\nTank full", true, "Tank full"},
        {" \nafter a blank", false, " \u240Aafter a blank"},
    };
    probe->ui.chkSaveMsgs->setChecked(true);
    QByteArray logged;
    for (const Case& c : cases) {
        probe->ui.chkMsgTimeStamp->setChecked(c.timeStamp);
        Receive(c.line);
        const int row = probe->ui.lstMsgs->count() - 1;
        // The clock stays at noon, so each stamp has elapsed time 0.
        const QString stamp =
            c.timeStamp ? clock->TimeOfDayText() + QStringLiteral(" ( 0 ) ") : QString();
        EXPECT_EQ(probe->ui.lstMsgs->text(row), stamp + QString::fromUtf8(c.shown)) << row;
        // Here the line feed stays and follows the stamp directly, so the row and the stored text
        // differ in the first four LF cases and the stamped one alike.
        EXPECT_EQ(w->MessageText(row), stamp + QString::fromLatin1(c.line))
            << "the item keeps the bytes as they came";
        logged += stamp.toLatin1() + c.line + "\r\n";
    }
    probe->ui.chkSaveMsgs->setChecked(false);
    EXPECT_EQ(ReadFile("tarnikmsg.txt"), logged) << "the log keeps the bytes as they came";
}

TEST_F(Messages, LongMessageShowsABoundedRowAndKeepsItsWholeText) {
    // 102403 characters, with an ending of its own so that a text cut anywhere would not compare
    // equal.
    const std::string longLine = std::string(100 * 1024, 'w') + "end";
    Receive(longLine);
    Receive("short");
    MessageList& list = *probe->ui.lstMsgs;
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(w->MessageText(0).toStdString(), longLine);
    const QString shown = list.text(0);
    // At most 1000 characters and the ellipsis U+2026 that marks the cut.
    EXPECT_LE(shown.size(), 1001);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("wwww")));
    // The tooltip has a larger bound of its own, 4000 characters and one more, so it shows more
    // than the row but not the whole message.
    EXPECT_LE(list.rowToolTip(0).size(), 4001);
    EXPECT_GT(list.rowToolTip(0).size(), shown.size());
    EXPECT_EQ(list.currentRow(), 1);
}

TEST_F(Messages, RowsAreAsWideAsTheListAndACutRowShowsItsTextAsTooltip) {
    w->show();
    MessageList& list = *probe->ui.lstMsgs;
    list.resize(240, 90);
    // 303 characters stay below the 1000 of a row, so the text is complete in the list and is cut
    // only by the 240 pixels of width.
    Receive(std::string(300, 'w') + "end"); // fits the row limit, not the list
    Receive("short");
    QApplication::processEvents();
    ASSERT_EQ(list.count(), 2);
    // rowToolTip reports only texts shortened by the row limit. The cut at the edge depends on the
    // width and is found when the tooltip is asked for.
    EXPECT_EQ(list.rowToolTip(0), "") << "the whole text is in the row";
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(list.visualRect(list.model()->index(row, 0)).width(), list.viewport()->width());
    }
    // Rows never reach past the edge, so there is nothing to scroll sideways.
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);

    const auto tooltipAt = [&](int row) {
        QToolTip::hideText(); // hides after a moment
        // A tip still on screen from the previous row would be read as the answer for this one.
        // EXPECT is used because the lambda returns a value, which ASSERT does not allow.
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        const QPoint at = list.visualRect(list.model()->index(row, 0)).center();
        // Sent to the viewport, which is where an item view receives its tooltip events, with the
        // same point in local and screen coordinates.
        QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(list.viewport(), &help);
        if (!QToolTip::isVisible()) {
            return QString();
        }
        // The tip is escaped markup; what a reader sees is its laid-out text.
        QTextDocument shown;
        shown.setHtml(QToolTip::text());
        return shown.toPlainText();
    };
    EXPECT_EQ(tooltipAt(0), list.text(0)) << "a row cut at the list's edge";
    EXPECT_EQ(tooltipAt(1), "") << "a row that fits";
}

TEST_F(Messages, AGrowingListMeasuresNoRow) {
    w->show();
    MessageList& list = *probe->ui.lstMsgs;
    // Counts the calls of sizeHint and otherwise behaves like the standard delegate. The count is
    // mutable because sizeHint is const.
    struct CountingDelegate : QStyledItemDelegate {
        using QStyledItemDelegate::QStyledItemDelegate;
        QSize sizeHint(const QStyleOptionViewItem& option,
                       const QModelIndex& index) const override {
            ++measured;
            return QStyledItemDelegate::sizeHint(option, index);
        }
        mutable int measured = 0;
    };
    // The list is the parent and deletes the delegate; setItemDelegate does not take ownership.
    auto* delegate = new CountingDelegate(&list);
    list.setItemDelegate(delegate);
    // 300 lines stay under the overload limit without a tick. Measuring each row on each arrival
    // would make the cost grow with the list.
    for (int i = 1; i <= 300; ++i) {
        Receive("message " + std::to_string(i));
        if (i % 100 == 0) {
            QApplication::processEvents(); // painted now and then
        }
    }
    ASSERT_EQ(list.count(), 300);
    EXPECT_EQ(delegate->measured, 0) << "rows are placed by their number, not measured";
    EXPECT_EQ(list.currentRow(), 299);
    EXPECT_EQ(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
}

TEST_F(Messages, KeysAndClicksMoveTheSelectionAndTheListScrollsByWholeRows) {
    w->show();
    MessageList& list = *probe->ui.lstMsgs;
    for (int i = 0; i < 50; ++i) {
        Receive("message " + std::to_string(i));
    }
    QApplication::processEvents();
    const int height = list.visualRect(list.model()->index(0, 0)).height();
    ASSERT_GT(height, 0);
    // Whole rows only; a strip left at the bottom is not counted and, as checked further down,
    // shows no row.
    const int rows = list.viewport()->height() / height;
    ASSERT_GE(rows, 2) << "the list shows a few rows";
    // With 4 rows in view the top row is 46, and rows 46 to 49 are shown.
    EXPECT_EQ(list.topRow(), 50 - rows) << "the newest row is the last one in view";
    EXPECT_EQ(list.visualRect(list.model()->index(49, 0)).bottom(), rows * height - 1);

    list.setFocus();
    struct Step {
        Qt::Key key;
        int current;
        int top;
    };
    // With 4 rows in view: Home goes to 0 and Down to 1. PageDown moves by 3 to row 4, just below
    // the view, so the top becomes 1. PageUp goes back to row 1, which is in view, so the top
    // stays.
    for (const Step step : {Step{Qt::Key_Up, 48, 50 - rows}, Step{Qt::Key_Home, 0, 0},
                            Step{Qt::Key_Down, 1, 0}, Step{Qt::Key_PageDown, rows, 1},
                            Step{Qt::Key_PageUp, 1, 1}, Step{Qt::Key_End, 49, 50 - rows}}) {
        QTest::keyClick(&list, step.key);
        EXPECT_EQ(list.currentRow(), step.current) << step.key;
        EXPECT_EQ(list.topRow(), step.top) << step.key;
        EXPECT_EQ(list.selectionModel()->selectedRows().size(), 1) << step.key;
    }

    // After End the view is at the bottom, so this is not the current row and the click has to
    // move the selection.
    const QModelIndex second = list.model()->index(list.topRow() + 1, 0);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(second).center());
    EXPECT_EQ(list.currentRow(), second.row());
    EXPECT_TRUE(list.isRowSelected(second.row()));
    EXPECT_EQ(list.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(list.indexAt(QPoint(5, rows * height + height / 2)).isValid(), false)
        << "no row below the last one in view";

    // The selected row is drawn highlighted, the others on the list's own background.
    QApplication::processEvents();
    const QImage shown = list.viewport()->grab().toImage();
    // Close to the right edge, where these short texts do not reach, so the pixel shows the row's
    // background.
    const int right = list.viewport()->width() - 3;
    const QColor base = list.palette().color(QPalette::Base);
    EXPECT_NE(shown.pixelColor(right, list.visualRect(second).center().y()), base);
    const QModelIndex first = list.model()->index(list.topRow(), 0);
    EXPECT_EQ(shown.pixelColor(right, list.visualRect(first).center().y()), base);
    bool text = false;
    for (int x = 0; x < right && !text; ++x) {
        for (int y = 0; y < height && !text; ++y) {
            // A pixel less than half as light as the background counts as text; the search stops
            // at the first one.
            text = shown.pixelColor(x, y).lightness() < base.lightness() / 2;
        }
    }
    EXPECT_TRUE(text) << "the first row's text is drawn";
}

TEST_F(Messages, AFullListTakesANewMessageWithoutMovingItsRows) {
    w->show();
    MessageList& list = *probe->ui.lstMsgs;
    for (int i = 1; i <= 500; ++i) {
        // Filled through the list itself and not by 500 received lines, which would run into the
        // overload limit.
        list.append(QStringLiteral("earlier %1").arg(i));
    }
    Receive("first new");
    QTest::qWait(200); // shown and painted, the repaints held for a frame included
    const QRect newest = list.visualRect(list.model()->index(499, 0));
    int structural = 0;
    const auto count = [&] { ++structural; };
    // Connected only after the list is full, so the count covers the second new message alone.
    QObject::connect(list.model(), &QAbstractItemModel::rowsInserted, &list, count);
    QObject::connect(list.model(), &QAbstractItemModel::rowsRemoved, &list, count);
    QObject::connect(list.model(), &QAbstractItemModel::modelReset, &list, count);

    // Adds up the painted areas, as one update may be spread over several paint events. Each event
    // is passed on, so the list still draws itself.
    struct PaintedRegion : QObject {
        QRegion painted;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                painted += static_cast<QPaintEvent*>(event)->region();
            }
            return QObject::eventFilter(watched, event);
        }
    } counter;
    list.viewport()->installEventFilter(&counter);

    Receive("second new");
    EXPECT_EQ(structural, 0) << "a full list moves its messages up in place";
    // Every row in view shows another message now, not only the newest one.
    const QRect before = list.visualRect(list.model()->index(498, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.painted.contains(before); }, 2000));
    ASSERT_EQ(list.count(), 500);
    // Two new messages pushed out "earlier 1" and "earlier 2".
    EXPECT_EQ(list.text(0), "earlier 3");
    EXPECT_EQ(list.text(498), "first new");
    EXPECT_EQ(list.text(499), "second new");
    EXPECT_EQ(w->MessageText(499), "second new");
    EXPECT_EQ(list.currentRow(), 499);
    EXPECT_EQ(list.selectionModel()->selectedRows().size(), 1);
    // The newest message takes exactly the place of the one before it, so the view did not scroll.
    EXPECT_EQ(list.visualRect(list.model()->index(499, 0)), newest);
    EXPECT_EQ(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
}

TEST_F(Messages, ClearingEmptiesTheListButNotTheStatusLine) {
    Receive("one");
    Receive("!USRS pump on");
    probe->ui.cmdClearMsgs->click();
    EXPECT_EQ(probe->ui.lstMsgs->count(), 0);
    // The blank after the directive's name belongs to the status text and is kept.
    EXPECT_EQ(probe->ui.txtUserStatus->text(), " pump on");
    Receive("two");
    EXPECT_EQ(MessageTexts(), QStringList({"two"}));
    // Selection starts again at row 0 after the clearing, not at a position counted from before.
    EXPECT_EQ(probe->ui.lstMsgs->currentRow(), 0);
}

TEST_F(Messages, PlotResetKeepsTheMessages) {
    Receive("one");
    // The reset that sets the sample counts back in the data log leaves the message list alone.
    w->cmdResetPlot_Click();
    EXPECT_EQ(MessageTexts(), QStringList({"one"}));
}

} // namespace
} // namespace trazeline::testing
