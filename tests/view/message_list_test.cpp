// The message list's tooltips: device text is shown as the text it is, never as markup.
#include "support/window_fixture.h"
#include "view/message_list.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

namespace trazeline::testing {
namespace {

class MessageToolTip : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        StartWindow();
        w->show();
        probe->ui.lstMsgs->resize(240, 90);
    }

    /// Shows the tooltip of a row as hovering does and returns the label that shows it.
    QLabel* ShowTipOf(int row) {
        MessageList& list = *probe->ui.lstMsgs;
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        const QPoint at = list.visualRect(list.model()->index(row, 0)).center();
        QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(list.viewport(), &help);
        if (!QToolTip::isVisible()) {
            return nullptr;
        }
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QStringLiteral("qtooltip_label") && top->isVisible()) {
                return qobject_cast<QLabel*>(top);
            }
        }
        return nullptr;
    }
};

/// The text a reader sees in a label: its markup laid out when the label takes it as rich text.
QString ReadText(const QLabel& label) {
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    if (!rich) {
        return label.text();
    }
    QTextDocument document;
    document.setHtml(label.text());
    return document.toPlainText();
}

TEST_F(MessageToolTip, ACutRowShowsItsTextLiterallyWhateverMarkupItHolds) {
    const std::string tail(300, 'w');
    const std::vector<std::string> messages = {
        "<b>bold</b> and <i>italic</i> " + tail,
        "<table><tr><td>cell</td></tr></table>" + tail,
        "a &amp; b &lt;c&gt; " + tail,
        "spaced    out <br> " + tail,
    };
    for (const std::string& message : messages) {
        Receive(message);
    }
    for (int row = 0; row < int(messages.size()); ++row) {
        SCOPED_TRACE(messages[std::size_t(row)].substr(0, 40));
        QLabel* tip = ShowTipOf(row);
        ASSERT_NE(tip, nullptr) << "a row cut at the list's edge has a tooltip";
        EXPECT_EQ(ReadText(*tip).toStdString(), messages[std::size_t(row)]);
    }
}

TEST_F(MessageToolTip, AnImageTheDeviceNamesIsNeitherLoadedNorShown) {
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString path = workDir.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(red.save(path));
    const std::string message =
        "<img src=\"" + path.toStdString() + "\"> look " + std::string(300, 'w');
    Receive(message);
    QLabel* tip = ShowTipOf(0);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(ReadText(*tip).toStdString(), message);
    const QImage shown = tip->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    int redPixels = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            redPixels += QColor(shown.pixel(x, y)) == QColor(Qt::red);
        }
    }
    EXPECT_EQ(redPixels, 0);
}

TEST_F(MessageToolTip, ALongMessagesTipIsItsShownTextLiterally) {
    // Longer than a row shows: the tip holds more of it, and markup stays text there too.
    const std::string message = "<u>under</u>" + std::string(2000, 'x');
    Receive(message);
    QLabel* tip = ShowTipOf(0);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(ReadText(*tip), probe->ui.lstMsgs->rowToolTip(0));
    EXPECT_TRUE(ReadText(*tip).startsWith(QStringLiteral("<u>under</u>xxx")));
}

} // namespace
} // namespace trazeline::testing

namespace trazeline::testing {
namespace {

/// The darkest grey level of a row's text as drawn: about 0 for black text, more for grey.
int DarkestLevelOf(MessageList& list, int row) {
    const QImage face = list.viewport()->grab().toImage();
    const QRect band = list.visualRect(list.model()->index(row, 0));
    int darkest = 255;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            darkest = std::min(darkest, qGray(face.pixel(x, y)));
        }
    }
    return darkest;
}

using ProgramLines = WindowTest;

TEST_F(ProgramLines, TheProgramsLinesAreGreyInBracketsAndDoNotCountAgainstTheMessages) {
    StartWindow();
    w->show();
    MessageList& list = *probe->ui.lstMsgs;
    probe->AddOwnLine(QStringLiteral("first own"));
    for (int i = 1; i <= 499; ++i) {
        list.append(QStringLiteral("message %1").arg(i));
    }
    probe->AddOwnLine(QStringLiteral("second own"));
    list.append(QStringLiteral("message 500"));
    ASSERT_EQ(list.count(), 502) << "500 messages and the program's two lines";
    EXPECT_TRUE(list.isOwnLine(0));
    EXPECT_EQ(list.text(0), "[first own]");
    EXPECT_FALSE(list.isOwnLine(1));

    list.selectionModel()->clear(); // a selected row is drawn in the selection's colours
    list.scrollTo(list.model()->index(500, 0));
    QTest::qWait(20);
    EXPECT_GE(DarkestLevelOf(list, 500), 100) << "grey";
    EXPECT_LT(DarkestLevelOf(list, 501), 60) << "the device's messages are black";

    // The 501st message pushes out the oldest, and the program's line older than it with it.
    list.append(QStringLiteral("message 501"));
    EXPECT_EQ(list.count(), 501);
    EXPECT_EQ(list.text(0), "message 2");
    EXPECT_EQ(list.text(498), "[second own]");
    EXPECT_EQ(list.text(500), "message 501");
    EXPECT_EQ(MessageTexts().size(), 500);
}

} // namespace
} // namespace trazeline::testing
