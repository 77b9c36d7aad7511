// The About window (splash and logo) and the help opened with F1.
#include "support/window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace trazeline::testing {
namespace {

class AboutAndHelp : public WindowTest {
protected:
    int AboutWindows() const {
        int n = 0;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (qobject_cast<frmAbout*>(top) && top->isVisible()) {
                ++n;
            }
        }
        return n;
    }
    void ClickLogo() { QTest::mouseClick(w->ui.Picture1, Qt::LeftButton); }
};

TEST_F(AboutAndHelp, StartUpShowsTheSplashUntilTimer2Ends) {
    CreateWindow();
    w->Form_Load();
    ASSERT_NE(w->aboutWindow(), nullptr);
    EXPECT_TRUE(w->aboutWindow()->isVisible());
    EXPECT_TRUE(w->ui.Timer2->isActive());
    EXPECT_EQ(w->ui.cboCom->currentText(), QStringLiteral("COM 1"));
    EXPECT_EQ(w->ui.cboCom->count(), 4);
    EXPECT_EQ(w->ui.cboASpans->currentText(), QStringLiteral("Range"));
    EXPECT_EQ(w->ui.cboASpans->count(), 5);

    w->Timer2_Timer();
    QApplication::processEvents();
    EXPECT_FALSE(w->ui.Timer2->isActive());
    EXPECT_EQ(w->aboutWindow(), nullptr);
    // A later tick (none should come, the timer stopped) changes nothing.
    w->Timer2_Timer();
    EXPECT_EQ(w->aboutWindow(), nullptr);
}

TEST_F(AboutAndHelp, LogoOpensOneAboutWindowWithTitleAndVersion) {
    StartWindow();
    QApplication::processEvents();
    ClickLogo();
    ClickLogo();
    QApplication::processEvents();
    EXPECT_EQ(AboutWindows(), 1);
    frmAbout* about = w->aboutWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Trazeline"));
    EXPECT_EQ(about->lblTitle->text(), QStringLiteral("Trazeline"));
    EXPECT_EQ(about->lblVersion->text(), QStringLiteral("Version 1.1.0"));
    EXPECT_TRUE(about->cmdOK->isDefault());
    EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("Label4"))->text(),
              QStringLiteral("Press F1 for help"));
}

TEST_F(AboutAndHelp, OkEnterEscapeAndCloseBoxCloseTheAboutWindow) {
    StartWindow();
    const std::vector<std::function<void(frmAbout*)>> closers = {
        [](frmAbout* a) { QTest::mouseClick(a->cmdOK, Qt::LeftButton); },
        [](frmAbout* a) { QTest::keyClick(a, Qt::Key_Return); },
        [](frmAbout* a) { QTest::keyClick(a, Qt::Key_Escape); },
        [](frmAbout* a) { a->close(); },
    };
    for (std::size_t i = 0; i < closers.size(); ++i) {
        SCOPED_TRACE(i);
        w->Picture1_Click();
        QPointer<frmAbout> about = w->aboutWindow();
        ASSERT_TRUE(about);
        ASSERT_TRUE(about->isVisible());
        closers[i](about);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(about);
        EXPECT_EQ(AboutWindows(), 0);
    }
}

TEST_F(AboutAndHelp, ClosingTheMainWindowClosesTheAboutWindow) {
    StartWindow();
    w->Picture1_Click();
    QPointer<frmAbout> about = w->aboutWindow();
    ASSERT_TRUE(about);
    w->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(about);
}

TEST_F(AboutAndHelp, F1OnAnyControlOpensHelpAtTopic10) {
    StartWindow();
    for (QWidget* focus :
         {static_cast<QWidget*>(w->ui.txtMax), static_cast<QWidget*>(w->ui.PicData),
          static_cast<QWidget*>(w->ui.cmdResetPlot)}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        w->activateWindow();
        QApplication::setActiveWindow(w);
        focus->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focus, Qt::Key_F1);
        QApplication::processEvents();
        HelpViewer* help = w->helpViewer();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_TRUE(
            help->browser()->source().toString().endsWith(QStringLiteral("trazeline.html")));
        // The manual holds the main-window topic and shows text.
        EXPECT_TRUE(help->browser()->toHtml().contains(QStringLiteral("topic10")));
        help->close();
    }
}

} // namespace
} // namespace trazeline::testing
