// The message list's tooltips: device text is shown as the text it is, never as markup.
#include "support/window_fixture.h"
#include "view/message_list.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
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
