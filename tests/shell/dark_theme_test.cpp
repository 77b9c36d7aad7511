// Fields with a background of their own stay readable in a dark theme.
#include "shell/help_viewer.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QPalette>
#include <QTest>
#include <QTextBrowser>
#include <cmath>

namespace trazeline::testing {
namespace {

double Luminance(QColor c) {
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

/// Contrast ratio (1 to 21) between a field's background, taken just inside its left edge,
/// and the pixel of its text that stands out most from it.
double TextContrast(QLineEdit* field) {
    const QImage image = field->grab().toImage();
    const QColor background = image.pixelColor(4, image.height() / 2);
    double best = 1;
    for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y) {
        for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x) {
            const double a = Luminance(background);
            const double b = Luminance(image.pixelColor(x, y));
            best = std::max(best, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
        }
    }
    return best;
}

class DarkTheme : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        saved = QApplication::palette();
        QPalette dark = saved;
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
            dark.setColor(role, QColor(40, 40, 40));
        }
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            dark.setColor(role, QColor(250, 250, 250));
        }
        QApplication::setPalette(dark);
        StartWindow();
    }
    void TearDown() override {
        WindowTest::TearDown();
        QApplication::setPalette(saved);
    }
    QPalette saved;
};

TEST_F(DarkTheme, FieldsWithTheirOwnBackgroundGetATextColourThatReadsOnIt) {
    // The theme's own fields: light text on a dark base.
    EXPECT_GT(TextContrast(probe->ui.txtMult), 4.5);
    // The status line, yellow and then white after the look switch.
    probe->ui.txtUserStatus->setText(QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMM"));
    EXPECT_GT(TextContrast(probe->ui.txtUserStatus), 4.5) << "yellow";
    w->PicData_DblClick();
    EXPECT_GT(TextContrast(probe->ui.txtUserStatus), 4.5) << "white";
    // A field marked light red after a failed apply.
    probe->ui.txtMax->setText(QStringLiteral("0"));
    probe->RunUserAction(probe->ui.txtMax, [&] { w->txtMax_LostFocus(); });
    ASSERT_TRUE(w->isMarked(probe->ui.txtMax));
    EXPECT_GT(TextContrast(probe->ui.txtMax), 4.5) << "marked";
    // Once the mark clears the field follows the theme again.
    probe->ui.txtMax->setText(QStringLiteral("250"));
    w->txtMax_LostFocus();
    EXPECT_GT(TextContrast(probe->ui.txtMax), 4.5) << "cleared";
}

TEST_F(DarkTheme, TheManualIsShownOnALightPage) {
    // The manual's text is dark, so the page under it must be light whatever the theme.
    w->ShowHelp(10);
    HelpViewer* help = w->helpViewer();
    ASSERT_NE(help, nullptr);
    const QImage page = help->browser()->viewport()->grab().toImage();
    QMap<QRgb, int> count;
    for (int y = 0; y < page.height(); y += 2) {
        for (int x = 0; x < page.width(); x += 2) {
            ++count[page.pixel(x, y)];
        }
    }
    QRgb mostUsed = 0;
    int most = 0;
    for (auto it = count.cbegin(); it != count.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            mostUsed = it.key();
        }
    }
    EXPECT_GT(Luminance(QColor(mostUsed)), 0.8) << QColor(mostUsed).name().toStdString();
}

} // namespace
} // namespace trazeline::testing
