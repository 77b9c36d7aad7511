// The keyboard, the focus and the wheel on the main window, driven by key and wheel events.
#include "support/window_fixture.h"
#include "view/message_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <vector>

namespace trazeline::testing {
namespace {

class Keyboard : public WindowTest {
protected:
    /// Starts the window and makes it the active one, as a user's window is.
    void StartActive() {
        StartWindow();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    /// Clicks into a field and replaces its text by typing.
    void TypeInto(QLineEdit* field, const QString& text) {
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(field->hasFocus());
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }

    /// The first field of every record in the data log: the point count.
    std::vector<int> LoggedCounts() const {
        QFile file(QStringLiteral("tarnikdat.txt"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        std::vector<int> counts;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.trimmed().isEmpty()) {
                counts.push_back(line.split(',').front().trimmed().toInt());
            }
        }
        return counts;
    }

    /// One notch of a real mouse wheel (down) over a point of the window.
    void WheelOver(QWidget* control) {
        const QPoint inWindow = control->mapTo(w, control->rect().center());
        QWidget* under = w->childAt(inWindow);
        ASSERT_NE(under, nullptr);
        const QPoint local = under->mapFrom(w, inWindow);
        QWheelEvent wheel(QPointF(local), QPointF(under->mapToGlobal(local)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Delivered as the window system delivers it (a sent event would not reach the parents).
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(under, &wheel);
    }
};

TEST_F(Keyboard, AnAccessKeyAppliesTheEditedFieldBeforeItsControlActs) {
    StartActive();
    probe->ui.chkPlot->setChecked(true);
    probe->ui.chkSaveData->setChecked(true);
    TypeInto(probe->ui.txtMaxSamples, QStringLiteral("1000"));
    QTest::keyClick(probe->ui.txtMaxSamples, Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return probe->ui.cmdResetPlot->hasFocus(); }));
    EXPECT_EQ(probe->limits.MaxSamples, 1000);
    for (int k = 1; k <= 8; ++k) {
        clock->advance(0.1);
        Receive(std::to_string(10 * k));
    }
    // The field was applied when the access key took the focus: a click elsewhere resets nothing.
    QTest::mouseClick(probe->ui.PicData, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(probe->ui.PicData->hasFocus());
    for (int k = 9; k <= 11; ++k) {
        clock->advance(0.1);
        Receive(std::to_string(10 * k));
    }
    probe->FlushLogs();
    EXPECT_EQ(LoggedCounts(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(probe->samples.AnalogCount, 11);
}

TEST_F(Keyboard, EveryAccessKeyMovesTheFocusToItsControl) {
    StartActive();
    struct Case {
        Qt::Key key;
        QWidget* control;
    };
    for (const Case& c : {Case{Qt::Key_C, probe->ui.chkConnect}, Case{Qt::Key_P, probe->ui.chkPlot},
                          Case{Qt::Key_R, probe->ui.cmdResetPlot}}) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        probe->ui.txtMult->setFocus();
        ASSERT_TRUE(probe->ui.txtMult->hasFocus());
        probe->ui.txtMult->setText(QStringLiteral("3"));
        QTest::keyClick(probe->ui.txtMult, c.key, Qt::AltModifier);
        EXPECT_TRUE(c.control->hasFocus());
        EXPECT_EQ(probe->limits.AMul, 3); // the field's apply ran on the way
        probe->ui.txtMult->setText(QStringLiteral("1"));
        w->txtMult_LostFocus();
        // Whatever the key did, the next case starts from the same state.
        QTest::qWait(150);
        probe->ui.chkConnect->setChecked(false);
        probe->ui.chkPlot->setChecked(false);
    }
    reporter->boxes.clear();
}

TEST_F(Keyboard, EnterOnAFocusedPushButtonClicksIt) {
    StartActive();
    const auto buttons = w->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(buttons.size(), 11);
    for (QPushButton* button : buttons) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            SCOPED_TRACE(button->objectName().toStdString() + " key " + std::to_string(key));
            button->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(button->hasFocus());
            QSignalSpy clicks(button, &QPushButton::clicked);
            const Qt::KeyboardModifiers modifiers =
                key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
            QTest::keyClick(button, key, modifiers);
            EXPECT_EQ(clicks.count(), 1);
        }
    }
}

TEST_F(Keyboard, StartsWithTheFocusOnThePlotSoTypingEditsNoField) {
    StartActive();
    EXPECT_EQ(QApplication::focusWidget(), probe->ui.PicData);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x2"));
    EXPECT_EQ(probe->ui.cboCom->currentText(), QStringLiteral("COM 1"));
    EXPECT_EQ(probe->ui.cboCom->currentIndex(), 0);
}

TEST_F(Keyboard, TextTypedIntoThePortListSelectsNoEntry) {
    StartActive();
    QLineEdit* edit = probe->ui.cboCom->lineEdit();
    ASSERT_NE(edit, nullptr);
    struct Case {
        const char* typed;
        bool pressEnter;
    };
    for (const Case& c : {Case{"C", false}, Case{"COM 2", false}, Case{"COM 1", false},
                          Case{"COM 3", true}, Case{"/dev/ttyS0", true}}) {
        SCOPED_TRACE(c.typed);
        probe->ui.cboCom->setCurrentIndex(0);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        if (c.pressEnter) {
            QTest::keyClick(edit, Qt::Key_Return);
        }
        // No inline completion: the text is exactly what was typed, and no entry is selected.
        EXPECT_EQ(probe->ui.cboCom->currentText(), QString::fromLatin1(c.typed));
        EXPECT_EQ(probe->ui.cboCom->currentIndex(), -1);
    }
    // Connect then uses port number 0, which never opens.
    reporter->boxes.clear();
    reporter->beeps = 0;
    QTest::mouseClick(probe->ui.chkConnect, Qt::LeftButton);
    ASSERT_EQ(reporter->boxes.size(), 1U);
    EXPECT_EQ(reporter->boxes[0].text, QStringLiteral("The selected COM port is not available."));
    EXPECT_EQ(reporter->beeps, 1);
    EXPECT_FALSE(probe->ui.chkConnect->isChecked());
    // Picking an entry selects it again.
    probe->ui.cboCom->setCurrentIndex(2);
    EXPECT_EQ(probe->ui.cboCom->currentText(), QStringLiteral("COM 3"));
}

TEST_F(Keyboard, TheWheelChangesADropDownListOnlyWhileItHasTheFocus) {
    StartActive();
    ASSERT_TRUE(probe->ui.PicData->hasFocus());
    const PlotLimits before = probe->limits;
    WheelOver(probe->ui.cboASpans);
    WheelOver(probe->ui.cboCom);
    EXPECT_EQ(probe->ui.cboASpans->currentIndex(), -1);
    EXPECT_EQ(probe->ui.cboASpans->currentText(), QStringLiteral("Range"));
    EXPECT_EQ(probe->limits.AMin, before.AMin);
    EXPECT_EQ(probe->limits.AMax, before.AMax);
    EXPECT_EQ(probe->ui.cboCom->currentIndex(), 0);
    EXPECT_TRUE(probe->ui.PicData->hasFocus()) << "the wheel takes no focus";

    // Focused, a list follows the wheel as usual.
    probe->ui.cboCom->setFocus();
    WheelOver(probe->ui.cboCom);
    EXPECT_EQ(probe->ui.cboCom->currentIndex(), 1);
    probe->ui.cboASpans->setFocus();
    WheelOver(probe->ui.cboASpans);
    EXPECT_EQ(probe->ui.cboASpans->currentIndex(), 0);
    EXPECT_EQ(probe->limits.AMax, 5);
}

} // namespace
} // namespace trazeline::testing
