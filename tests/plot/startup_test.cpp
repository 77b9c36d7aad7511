// Start-up with its defaults and first reset, the splash's end, and shutdown.
#include "shell/frm_about.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace trazeline::testing {
namespace {

const QColor Green(0, 255, 0);

class StartupTest : public WindowTest {
protected:
    /// Runs Form_Load as the program does, leaving the splash up.
    void Load(double clockSeconds = 36000.75) {
        CreateWindow(clockSeconds);
        w->Form_Load();
    }
    bool SplashUp() const { return w->aboutWindow() && w->aboutWindow()->isVisible(); }
    static void Settle() {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList Items(const QComboBox* list) const {
        QStringList items;
        for (int i = 0; i < list->count(); ++i) {
            items << list->itemText(i);
        }
        return items;
    }
};

TEST_F(StartupTest, LeavesAnEmptyPlotWithTheDefaultsReadyForData) {
    Load();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Items(probe->ui.cboCom), (QStringList{"COM 1", "COM 2", "COM 3", "COM 4"}));
    EXPECT_EQ(probe->ui.cboCom->currentIndex(), 0);
    EXPECT_EQ(probe->ui.cboCom->currentText(), QStringLiteral("COM 1"));
    EXPECT_EQ(Items(probe->ui.cboASpans),
              (QStringList{"0,5", "0,25", "0,200", "0,1000", "0,5000"}));
    EXPECT_EQ(probe->ui.cboASpans->currentIndex(), -1);
    EXPECT_EQ(probe->ui.cboASpans->currentText(), QStringLiteral("Range"));

    EXPECT_EQ(probe->limits.AMin, 0);
    EXPECT_EQ(probe->limits.AMax, 250);
    EXPECT_EQ(probe->limits.TMin, 0);
    EXPECT_EQ(probe->limits.TMax, 100);
    EXPECT_EQ(probe->limits.AMul, 1);
    EXPECT_EQ(probe->limits.MaxSamples, 200);

    // The reset ran: an empty store of 201 cells, time zero now, the window 0 to 100 s.
    EXPECT_EQ(probe->samples.store.cells(), 201u);
    EXPECT_EQ(probe->samples.AnalogCount, 0);
    EXPECT_EQ(probe->samples.BinCount, 0);
    EXPECT_EQ(probe->timeBase.StartTime, clock->SteadyUs());
    EXPECT_EQ(probe->ui.TxtCurrentSample->text(), QStringLiteral("0"));
    EXPECT_EQ(probe->last.LastBits, std::string("0"));
    EXPECT_EQ(probe->ui.hscTime->value(), 0);
    EXPECT_EQ(probe->ui.hscTime->maximum(), 100);
    EXPECT_EQ(probe->ui.PicData->ScaleLeft(), 0.0f);
    EXPECT_EQ(probe->ui.PicData->ScaleWidth(), 100.0f);
    EXPECT_EQ(probe->ui.PicData->ScaleTop(), 0.0f);
    EXPECT_EQ(probe->ui.PicData->ScaleHeight(), 250.0f);
    EXPECT_TRUE(probe->handOver.ResumeFromRedraw);

    QStringList labels;
    for (QLabel* l : probe->ui.lblAtick) {
        labels << l->text();
    }
    for (QLabel* l : probe->ui.lblTTick) {
        labels << l->text();
    }
    EXPECT_EQ(labels, (QStringList{"25.", "50.", "75.", "100.", "125.", "150.", "175.", "200.",
                                   "225.", "20.", "40.", "60.", "80."}));

    // The grid on an empty plot: green at a tenth of the width and height, nothing else drawn.
    const QImage& image = probe->ui.PicData->image();
    EXPECT_EQ(image.pixelColor(40, 130), Green);
    EXPECT_EQ(image.pixelColor(210, 25), Green);
    EXPECT_EQ(image.pixelColor(20, 10), QColor(255, 255, 0));
    EXPECT_EQ(reporter->beeps, 0);
    EXPECT_TRUE(reporter->boxes.empty());
}

TEST_F(StartupTest, SplashStaysFiveSecondsAndTimer2ClosesItOnce) {
    Load();
    EXPECT_TRUE(SplashUp());
    EXPECT_TRUE(probe->ui.Timer2->isActive());
    EXPECT_EQ(probe->ui.Timer2->interval(), 5000);

    // The timer's tick is what ends the splash (shortened here, so the test need not wait).
    probe->ui.Timer2->setInterval(0);
    QTRY_VERIFY(!SplashUp());
    EXPECT_FALSE(probe->ui.Timer2->isActive());
}

TEST_F(StartupTest, SplashClosedEarlyStaysClosedAndTheLaterTickChangesNothing) {
    Load();
    ASSERT_TRUE(SplashUp());
    QTest::mouseClick(w->aboutWindow()->cmdOK, Qt::LeftButton);
    Settle();
    EXPECT_FALSE(SplashUp());
    w->Timer2_Timer();
    Settle();
    EXPECT_FALSE(SplashUp());
    EXPECT_FALSE(probe->ui.Timer2->isActive());
}

TEST_F(StartupTest, AboutOpenedDuringTheSplashIsTheSameWindowAndClosesWithIt) {
    Load();
    QPointer<frmAbout> splash = w->aboutWindow();
    w->Picture1_Click();
    EXPECT_EQ(w->aboutWindow(), splash);
    w->Timer2_Timer();
    Settle();
    EXPECT_FALSE(SplashUp());

    // Opened after the splash, it stays until closed.
    w->Picture1_Click();
    Settle();
    EXPECT_TRUE(SplashUp());
    EXPECT_FALSE(probe->ui.Timer2->isActive());
}

TEST_F(StartupTest, ClosingTheMainWindowClosesTheAboutWindowToo) {
    Load();
    QPointer<frmAbout> about = w->aboutWindow();
    ASSERT_TRUE(about);
    w->close();
    Settle();
    EXPECT_FALSE(about);
    EXPECT_FALSE(w->isVisible());

    // Form_UnLoad on its own, with the About window open again, closes it as well.
    StartWindow();
    w->Picture1_Click();
    about = w->aboutWindow();
    w->Form_UnLoad();
    Settle();
    EXPECT_FALSE(about);
}

} // namespace
} // namespace trazeline::testing
