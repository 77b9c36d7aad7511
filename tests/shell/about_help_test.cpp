// The About window (splash and logo) and the help opened with F1.
#include "shell/frm_about.h"
#include "shell/help_viewer.h"
#include "support/window_fixture.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace trazeline::testing {
namespace {

// Drives the main window through clicks, key presses and its own handlers, and checks the About
// window and help viewer that come of it. The splash at start-up and the window behind the logo
// are both reached through w->aboutWindow(), so tests that need the splash gone process events
// after StartWindow. Tests of closing also deliver deferred deletions before they expect the
// window to be destroyed. Help is opened by F1 or ShowHelp and examined through w->helpViewer().
// The last test needs no window and checks only the rectangles that HelpViewer::Placement works
// out.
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
    void ClickLogo() { QTest::mouseClick(probe->ui.Picture1, Qt::LeftButton); }
    /// Starts the window and presses F1 on the plot, as a user does: the help viewer it opens.
    HelpViewer* OpenHelpFromThePlot() {
        StartWindow();
        w->activateWindow();
        // EXPECT rather than ASSERT: GoogleTest's fatal checks return without a value, which a
        // function returning a pointer cannot do. Callers check the result for null.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::keyClick(probe->ui.PicData, Qt::Key_F1);
        QApplication::processEvents();
        return w->helpViewer();
    }
};

TEST_F(AboutAndHelp, StartUpShowsTheSplashUntilTimer2Ends) {
    // Form_Load is called by hand so that the state before Timer2 ends can be looked at.
    CreateWindow();
    w->Form_Load();
    ASSERT_NE(w->aboutWindow(), nullptr);
    EXPECT_TRUE(w->aboutWindow()->isVisible());
    EXPECT_TRUE(probe->ui.Timer2->isActive());
    EXPECT_EQ(probe->ui.cboCom->currentText(), QStringLiteral("COM 1"));
    EXPECT_EQ(probe->ui.cboCom->count(), 4);
    EXPECT_EQ(probe->ui.cboASpans->currentText(), QStringLiteral("Range"));
    EXPECT_EQ(probe->ui.cboASpans->count(), 5);

    // Calling the handler ends the splash without waiting for the timer; the handler has to stop
    // the timer itself.
    w->Timer2_Timer();
    QApplication::processEvents();
    EXPECT_FALSE(probe->ui.Timer2->isActive());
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
        // A QPointer turns null when the window is destroyed, so the check at the end tells a
        // deleted window from one merely hidden.
        QPointer<frmAbout> about = w->aboutWindow();
        ASSERT_TRUE(about);
        ASSERT_TRUE(about->isVisible());
        closers[i](about);
        QApplication::processEvents();
        // processEvents leaves deletions posted by deleteLater alone, so they are delivered here
        // by type; without this the pointer could still be set.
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
    // Here nothing closes the About window directly; it has to go with its main window.
    w->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(about);
}

TEST_F(AboutAndHelp, F1OnAnyControlOpensHelpAtTopic10) {
    StartWindow();
    for (QWidget* focus :
         {static_cast<QWidget*>(probe->ui.txtMax), static_cast<QWidget*>(probe->ui.PicData),
          static_cast<QWidget*>(probe->ui.cmdResetPlot)}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        w->activateWindow();
        // Makes the window active within the application at once, so setFocus below takes effect
        // without waiting for the window system.
        QApplication::setActiveWindow(w);
        focus->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focus, Qt::Key_F1);
        QApplication::processEvents();
        HelpViewer* help = w->helpViewer();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->browser()->source().fileName(), QStringLiteral("trazeline.html"));
        EXPECT_EQ(help->browser()->source().fragment(), QStringLiteral("topic10"));
        // The manual holds the main-window topic and shows text.
        EXPECT_TRUE(help->browser()->toHtml().contains(QStringLiteral("topic10")));
        help->close();
    }
}

TEST_F(AboutAndHelp, F1InTheAboutWindowOpensTheContents) {
    StartWindow();
    w->Picture1_Click();
    frmAbout* about = w->aboutWindow();
    ASSERT_NE(about, nullptr);
    about->activateWindow();
    QApplication::setActiveWindow(about);
    about->cmdOK->setFocus(Qt::TabFocusReason);
    QTest::keyClick(about->cmdOK, Qt::Key_F1);
    QApplication::processEvents();
    HelpViewer* help = w->helpViewer();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    // The viewer is again the one the main window hands out, but at the contents instead of
    // topic10.
    EXPECT_EQ(help->browser()->source().fragment(), QStringLiteral("contents"));
}

TEST_F(AboutAndHelp, HelpViewerGoesBackForwardAndToTheContents) {
    StartWindow();
    w->ShowHelp(10);
    HelpViewer* help = w->helpViewer();
    ASSERT_NE(help, nullptr);
    QTextBrowser* browser = help->browser();
    const auto at = [browser] { return browser->source().fragment(); };
    EXPECT_EQ(at(), QStringLiteral("topic10"));
    EXPECT_FALSE(help->forwardAction->isEnabled());

    help->contentsAction->trigger();
    EXPECT_EQ(at(), QStringLiteral("contents"));
    // Triggering a disabled action does nothing, so going on would compare the wrong page; the
    // forward step below is guarded the same way.
    ASSERT_TRUE(help->backAction->isEnabled());
    help->backAction->trigger();
    EXPECT_EQ(at(), QStringLiteral("topic10"));
    ASSERT_TRUE(help->forwardAction->isEnabled());
    help->forwardAction->trigger();
    EXPECT_EQ(at(), QStringLiteral("contents"));
    EXPECT_FALSE(help->forwardAction->isEnabled());
}

TEST_F(AboutAndHelp, HelpViewerFindsTextWithCtrlF) {
    StartWindow();
    w->ShowHelp(10);
    HelpViewer* help = w->helpViewer();
    ASSERT_NE(help, nullptr);
    help->activateWindow();
    QApplication::setActiveWindow(help);
    EXPECT_EQ(help->findAction->shortcut(), QKeySequence(QKeySequence::Find));
    // Sent to the page, not to the search field: the shortcut has to work while reading.
    QTest::keyClick(help->browser(), Qt::Key_F, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_TRUE(help->findField->isVisible());
    EXPECT_TRUE(help->findField->hasFocus());

    QTest::keyClicks(help->findField, QStringLiteral("baud"));
    // Return in the field runs the search, and the match is left selected in the browser's text
    // cursor.
    QTest::keyClick(help->findField, Qt::Key_Return);
    const QTextCursor first = help->browser()->textCursor();
    EXPECT_EQ(first.selectedText().toLower(), QStringLiteral("baud"));
    // Enter again goes on to a later match, or wraps round to the first.
    EXPECT_TRUE(help->FindNext());
    EXPECT_EQ(help->browser()->textCursor().selectedText().toLower(), QStringLiteral("baud"));

    // A directive as typed is found, and copied as it is to be sent: the manual keeps "!" and
    // its keyword on one line with an invisible joiner that neither searching nor copying sees.
    help->findField->setText(QStringLiteral("!SPAN 0,200"));
    ASSERT_TRUE(help->FindNext());
    help->browser()->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("!SPAN 0,200"));

    help->findField->setText(QStringLiteral("no such words in the manual"));
    EXPECT_FALSE(help->FindNext());
}

TEST_F(AboutAndHelp, HelpViewerPrintsTheManualItShows) {
    StartWindow();
    w->ShowHelp(10);
    HelpViewer* help = w->helpViewer();
    ASSERT_NE(help, nullptr);
    const QTextDocument* printed = nullptr;
    // The viewer prints through this replaceable callable. Swapped for one that only notes the
    // document's address, it shows that the document on view is passed, not a copy, and nothing
    // reaches a printer.
    help->print = [&](QTextDocument& document, QWidget*) { printed = &document; };
    EXPECT_TRUE(help->printAction->isEnabled());
    help->printAction->trigger();
    EXPECT_EQ(printed, help->browser()->document());
}

TEST_F(AboutAndHelp, HelpViewerOpensBesideTheMainWindow) {
    StartWindow();
    QApplication::processEvents();
    w->ShowHelp(10);
    HelpViewer* help = w->helpViewer();
    ASSERT_NE(help, nullptr);
    QApplication::processEvents();
    const QRect screen = w->screen()->availableGeometry();
    const QRect main = w->frameGeometry();
    const QRect own = help->frameGeometry();
    EXPECT_TRUE(screen.contains(own) || own.width() > screen.width())
        << own.x() << "," << own.y() << " " << own.width() << "x" << own.height() << " on "
        << screen.width() << "x" << screen.height() << " main " << main.x() << "," << main.y()
        << " " << main.width() << "x" << main.height();
    // QRect::right() is the last pixel inside, so the difference of two right edges is exactly the
    // free width: on a screen 1920 wide, a window at 200 and 618 wide ends at 817, leaving 1919 -
    // 817 = 1102.
    const bool roomRight = screen.right() - main.right() >= own.width();
    const bool roomLeft = main.left() - screen.left() >= own.width();
    if (roomRight || roomLeft) {
        EXPECT_FALSE(own.intersects(main));
    }
    // Moved by the user, it stays there when F1 asks for it again.
    help->move(own.topLeft() + QPoint(5, 5));
    // Read back instead of computed, as the window system may place the window elsewhere than
    // asked.
    const QPoint moved = help->pos();
    w->ShowHelp(10);
    EXPECT_EQ(help->pos(), moved);
}

TEST_F(AboutAndHelp, AboutWindowHasItsDesignSizeAndATwoLineDisclaimer) {
    StartWindow();
    QApplication::processEvents(); // the splash goes
    ClickLogo();
    frmAbout* about = w->aboutWindow();
    ASSERT_NE(about, nullptr);
    // 96 dpi is scale 1. At 120 dpi it is 1.25, and 369 by 293 become 461.25 by 366.25, rounded to
    // 461 by 366.
    const double scale = about->logicalDpiY() / 96.0;
    EXPECT_EQ(about->size(), QSize(int(std::lround(369 * scale)), int(std::lround(293 * scale))));
    auto* disclaimer = about->findChild<QLabel*>(QStringLiteral("lblDisclaimer"));
    ASSERT_NE(disclaimer, nullptr);
    const QFontMetrics metrics(disclaimer->font());
    const QRect laidOut =
        metrics.boundingRect(QRect(0, 0, disclaimer->contentsRect().width(), 1000),
                             Qt::TextWordWrap, disclaimer->text());
    // The first line takes the font's height, every further one a line spacing.
    const int lines = 1 + (laidOut.height() - metrics.height() + metrics.lineSpacing() / 2) /
                              metrics.lineSpacing();
    // Half a spacing is added above so the division rounds to the nearest line: with a font height
    // of 14 and a spacing of 15, a text 29 high gives (29 - 14 + 7) / 15 = 1 further line, 2 in
    // all.
    EXPECT_EQ(lines, 2) << disclaimer->text().toStdString();
    EXPECT_LE(disclaimer->heightForWidth(disclaimer->contentsRect().width()),
              disclaimer->contentsRect().height());
}

TEST_F(AboutAndHelp, ALogoClickLeavesAnOpenAboutWindowWhereTheUserMovedIt) {
    StartWindow();
    QApplication::processEvents(); // the splash goes
    ClickLogo();
    frmAbout* about = w->aboutWindow();
    ASSERT_NE(about, nullptr);
    // A new window could be given the address of a deleted one; the QPointer would be null then,
    // so the comparison below proves it is the same window.
    const QPointer<frmAbout> watch(about);
    const QPoint centred = about->pos();
    about->move(centred + QPoint(-40, 25));
    const QPoint moved = about->pos();
    ASSERT_NE(moved, centred);
    ClickLogo();
    QApplication::processEvents();
    ASSERT_EQ(w->aboutWindow(), watch.data());
    EXPECT_EQ(about->pos(), moved);
    // Closed and opened again, it is centred over the main window once more.
    about->cmdOK->click();
    QApplication::processEvents();
    ClickLogo();
    ASSERT_NE(w->aboutWindow(), nullptr);
    EXPECT_EQ(w->aboutWindow()->pos(), centred);
}

TEST_F(AboutAndHelp, HelpViewerNeverCoversThePlotAndStandsBesideWhereThereIsRoom) {
    // Run on the default screen and once more on a 1280 by 1024 one (tests/CMakeLists.txt).
    HelpViewer* help = OpenHelpFromThePlot();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->isVisible());
    const QRect screen = w->screen()->availableGeometry();
    const QRect main = w->frameGeometry();
    // frameGeometry is in screen coordinates, while a child's own position is relative to its
    // parent, so the plot is mapped before the two are compared.
    const QRect plot(probe->ui.PicData->mapToGlobal(QPoint(0, 0)), probe->ui.PicData->size());
    const QRect own = help->frameGeometry();
    SCOPED_TRACE(::testing::Message()
                 << "screen " << screen.width() << "x" << screen.height() << ", main " << main.x()
                 << "+" << main.width() << ", help " << own.x() << "+" << own.width());
    EXPECT_TRUE(screen.contains(own));
    EXPECT_FALSE(own.intersects(plot));
    // The free width beside the main window on its roomier side. Only if a useful viewer fits
    // there must it stay clear of the whole window, otherwise just of the plot.
    const int wider = std::max(screen.right() - main.right(), main.left() - screen.left());
    if (wider >= HelpViewer::MinimumUsefulWidth) {
        EXPECT_FALSE(own.intersects(main));
    }
    // As wide as it can be up to the plot on one side, short of its useful width.
    const int reach = std::min(screen.right() - plot.right(), plot.left() - screen.left());
    EXPECT_GE(own.width(), std::min(HelpViewer::MinimumUsefulWidth, reach));
}

TEST_F(AboutAndHelp, HelpViewerBreaksNoWordAndNeedsNoSidewaysScrollingAtAUsefulWidth) {
    // From the narrowest the viewer is made beside its window (on a 1280-pixel screen it gets
    // about that) to its own width.
    HelpViewer* help = OpenHelpFromThePlot();
    ASSERT_NE(help, nullptr);
    QTextBrowser* browser = help->browser();
    for (const int width : {HelpViewer::MinimumUsefulWidth, 400, 640}) {
        // resize sets the size without the frame, so the frame's width is taken off to make the
        // outer width the one wanted.
        help->resize(width - (help->frameGeometry().width() - help->width()), help->height());
        QApplication::processEvents();
        // The browser lays a long document out bit by bit as it is shown: all of it, now.
        QTextDocument* manual = browser->document();
        // Asking where the last block lies makes the layout work through the blocks before it.
        manual->documentLayout()->blockBoundingRect(manual->lastBlock());
        QApplication::processEvents();
        SCOPED_TRACE(::testing::Message() << "viewer " << help->frameGeometry().width() << " wide");
        EXPECT_EQ(browser->horizontalScrollBar()->maximum(), 0);
        QStringList broken;
        for (QTextBlock block = browser->document()->begin(); block.isValid();
             block = block.next()) {
            const QTextLayout* layout = block.layout();
            const QString text = block.text();
            for (int k = 1; layout && k < layout->lineCount(); ++k) {
                const int at = layout->lineAt(k).textStart();
                // A line may end after a blank, a hyphen, a dash or a slash, never inside a word
                // such as "Connect" or "!PLOT".
                if (at > 0 && at < text.size() && !text[at - 1].isSpace() &&
                    !QStringLiteral("-/\u2013\u2014").contains(text[at - 1]) &&
                    !text[at].isSpace()) {
                    // Names the word for the failure message with a slash at the break, so Connect
                    // split after three letters reads Con/nect.
                    broken << text.left(at).section(QLatin1Char(' '), -1) + QLatin1Char('/') +
                                  text.mid(at).section(QLatin1Char(' '), 0, 0);
                }
            }
        }
        EXPECT_TRUE(broken.isEmpty()) << broken.join(QStringLiteral(", ")).toStdString();
    }
}

// keep is the part that must stay uncovered, and a default QRect means there is none. Placement is
// given plain rectangles, so a case needs no window or real screen.
struct PlacementCase {
    const char* name;
    QRect screen, owner, keep;
    QRect expected;
};

TEST(HelpPlacement, BesideTheWindowWherePossibleNeverOverWhatIsKeptVisible) {
    const QSize wanted(640, 560);
    // In 1280 pixels this leaves 331 on either side (331 + 618 = 949, 1280 - 949 = 331); with the
    // sides equal, the right one is expected.
    const QRect owner(331, 200, 618, 452);
    const QRect plot(331 + 105, 200 + 57, 404, 254);
    // Where the wanted 640 fits, the viewer touches the owner: right at 200 + 618 = 818, left at
    // 1250 - 640 = 610. On 800 pixels each side of the owner has only 91, so the viewer goes to
    // the plot's right edge, 196 + 404 = 600, and gets 200 against 196 on the left; its top rises
    // from 74 to 40 because 40 + 560 = 600. A screen 400 high cuts the height to 400 and puts the
    // top at 0.
    const std::vector<PlacementCase> cases = {
        {"room on the right", {0, 0, 1920, 1080}, {200, 100, 618, 452}, {}, {818, 100, 640, 560}},
        {"room only on the left",
         {0, 0, 1920, 1080},
         {1250, 100, 618, 452},
         {},
         {610, 100, 640, 560}},
        {"1280 wide: narrowed on the wider side",
         {0, 0, 1280, 1024},
         owner,
         plot,
         {949, 200, 331, 560}},
        {"1280 wide, window moved left",
         {0, 0, 1280, 1024},
         {100, 200, 618, 452},
         {},
         {718, 200, 562, 560}},
        {"800 wide: over the readouts, up to the plot",
         {0, 0, 800, 600},
         {91, 74, 618, 452},
         {196, 131, 404, 254},
         {600, 40, 200, 560}},
        {"short screen: as tall as it is",
         {0, 0, 1920, 400},
         {200, 100, 618, 300},
         {},
         {818, 0, 640, 400}},
        {"a screen that does not start at 0",
         {1920, 0, 1280, 1024},
         owner.translated(1920, 0),
         plot.translated(1920, 0),
         {2869, 200, 331, 560}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect at = HelpViewer::Placement(c.screen, c.owner, c.keep, wanted);
        EXPECT_EQ(at, c.expected) << at.x() << "," << at.y() << " " << at.width() << "x"
                                  << at.height();
        EXPECT_TRUE(c.screen.contains(at));
        EXPECT_FALSE(c.keep.isValid() && at.intersects(c.keep));
    }
}

} // namespace
} // namespace trazeline::testing
