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
    w->ui.chkPlot->setChecked(true);
    w->ui.chkSaveData->setChecked(true);
    TypeInto(w->ui.txtMaxSamples, QStringLiteral("1000"));
    QTest::keyClick(w->ui.txtMaxSamples, Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->ui.cmdResetPlot->hasFocus(); }));
    EXPECT_EQ(w->limits.MaxSamples, 1000);
    for (int k = 1; k <= 8; ++k) {
        clock->advance(0.1);
        Receive(std::to_string(10 * k));
    }
    // The field was applied when the access key took the focus: a click elsewhere resets nothing.
    QTest::mouseClick(w->ui.PicData, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(w->ui.PicData->hasFocus());
    for (int k = 9; k <= 11; ++k) {
        clock->advance(0.1);
        Receive(std::to_string(10 * k));
    }
    w->FlushLogs();
    EXPECT_EQ(LoggedCounts(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(w->samples.AnalogCount, 11);
}

TEST_F(Keyboard, EveryAccessKeyMovesTheFocusToItsControl) {
    StartActive();
    struct Case {
        Qt::Key key;
        QWidget* control;
    };
    for (const Case& c : {Case{Qt::Key_C, w->ui.chkConnect}, Case{Qt::Key_P, w->ui.chkPlot},
                          Case{Qt::Key_R, w->ui.cmdResetPlot}}) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        w->ui.txtMult->setFocus();
        ASSERT_TRUE(w->ui.txtMult->hasFocus());
        w->ui.txtMult->setText(QStringLiteral("3"));
        QTest::keyClick(w->ui.txtMult, c.key, Qt::AltModifier);
        EXPECT_TRUE(c.control->hasFocus());
        EXPECT_EQ(w->limits.AMul, 3); // the field's apply ran on the way
        w->ui.txtMult->setText(QStringLiteral("1"));
        w->txtMult_LostFocus();
        // Whatever the key did, the next case starts from the same state.
        QTest::qWait(150);
        w->ui.chkConnect->setChecked(false);
        w->ui.chkPlot->setChecked(false);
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
    EXPECT_EQ(QApplication::focusWidget(), w->ui.PicData);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x2"));
    EXPECT_EQ(w->ui.cboCom->currentText(), QStringLiteral("COM 1"));
    EXPECT_EQ(w->ui.cboCom->currentIndex(), 0);
}

TEST_F(Keyboard, TextTypedIntoThePortListSelectsNoEntry) {
    StartActive();
    QLineEdit* edit = w->ui.cboCom->lineEdit();
    ASSERT_NE(edit, nullptr);
    struct Case {
        const char* typed;
        bool pressEnter;
    };
    for (const Case& c : {Case{"C", false}, Case{"COM 2", false}, Case{"COM 1", false},
                          Case{"COM 3", true}, Case{"/dev/ttyS0", true}}) {
        SCOPED_TRACE(c.typed);
        w->ui.cboCom->setCurrentIndex(0);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        if (c.pressEnter) {
            QTest::keyClick(edit, Qt::Key_Return);
        }
        // No inline completion: the text is exactly what was typed, and no entry is selected.
        EXPECT_EQ(w->ui.cboCom->currentText(), QString::fromLatin1(c.typed));
        EXPECT_EQ(w->ui.cboCom->currentIndex(), -1);
    }
    // Connect then uses port number 0, which never opens.
    reporter->boxes.clear();
    reporter->beeps = 0;
    QTest::mouseClick(w->ui.chkConnect, Qt::LeftButton);
    ASSERT_EQ(reporter->boxes.size(), 1U);
    EXPECT_EQ(reporter->boxes[0].text, QStringLiteral("The selected COM port is not available."));
    EXPECT_EQ(reporter->beeps, 1);
    EXPECT_FALSE(w->ui.chkConnect->isChecked());
    // Picking an entry selects it again.
    w->ui.cboCom->setCurrentIndex(2);
    EXPECT_EQ(w->ui.cboCom->currentText(), QStringLiteral("COM 3"));
}

TEST_F(Keyboard, TheWheelChangesADropDownListOnlyWhileItHasTheFocus) {
    StartActive();
    ASSERT_TRUE(w->ui.PicData->hasFocus());
    const PlotLimits before = w->limits;
    WheelOver(w->ui.cboASpans);
    WheelOver(w->ui.cboCom);
    EXPECT_EQ(w->ui.cboASpans->currentIndex(), -1);
    EXPECT_EQ(w->ui.cboASpans->currentText(), QStringLiteral("Range"));
    EXPECT_EQ(w->limits.AMin, before.AMin);
    EXPECT_EQ(w->limits.AMax, before.AMax);
    EXPECT_EQ(w->ui.cboCom->currentIndex(), 0);
    EXPECT_TRUE(w->ui.PicData->hasFocus()) << "the wheel takes no focus";

    // Focused, a list follows the wheel as usual.
    w->ui.cboCom->setFocus();
    WheelOver(w->ui.cboCom);
    EXPECT_EQ(w->ui.cboCom->currentIndex(), 1);
    w->ui.cboASpans->setFocus();
    WheelOver(w->ui.cboASpans);
    EXPECT_EQ(w->ui.cboASpans->currentIndex(), 0);
    EXPECT_EQ(w->limits.AMax, 5);
}

} // namespace
} // namespace trazeline::testing
