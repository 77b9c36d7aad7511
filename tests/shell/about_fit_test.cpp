// Every text of the About window fits its label, at the screen's resolution (the suite runs once
// more at 120 dpi through QT_FONT_DPI).
#include "shell/frm_about.h"
#include "support/window_fixture.h"

#include <QLabel>
#include <QPushButton>

namespace trazeline::testing {
namespace {

using AboutWindowFit = WindowTest;

TEST_F(AboutWindowFit, EveryTextFitsItsLabel) {
    const int wantedDpi = qEnvironmentVariableIntValue("QT_FONT_DPI");
    StartWindow();
    w->Picture1_Click();
    frmAbout* about = w->aboutWindow();
    ASSERT_NE(about, nullptr);
    if (wantedDpi > 0) {
        ASSERT_EQ(about->logicalDpiY(), wantedDpi);
    }
    const QRect client = about->rect();
    const auto labels = about->findChildren<QLabel*>();
    ASSERT_GE(labels.size(), 8);
    for (QLabel* label : labels) {
        if (label->text().isEmpty()) {
            continue; // a picture
        }
        SCOPED_TRACE(label->objectName().toStdString() + " at " +
                     std::to_string(about->logicalDpiY()) + " dpi");
        const QRect at = label->geometry();
        EXPECT_TRUE(client.contains(at));
        const QRect inside = label->contentsRect();
        if (label->wordWrap()) {
            EXPECT_LE(label->heightForWidth(inside.width()), inside.height());
        } else {
            EXPECT_LE(label->sizeHint().width(), inside.width());
            EXPECT_LE(label->sizeHint().height(), inside.height());
        }
        // No line is wider than the label, even one that cannot be wrapped.
        const QFontMetrics metrics(label->font());
        for (const QString& word : label->text().split(QLatin1Char(' '))) {
            EXPECT_LE(metrics.horizontalAdvance(word), inside.width()) << word.toStdString();
        }
    }
    EXPECT_TRUE(client.contains(about->cmdOK->geometry()));
    EXPECT_LE(about->cmdOK->sizeHint().width(), about->cmdOK->width());
}

} // namespace
} // namespace trazeline::testing
