// frmTrazeline: access keys, Enter on buttons, the port list's typed text and the wheel.
#include "shell/frm_trazeline.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>

namespace trazeline {

void frmTrazeline::AccessKey_Shortcut(QWidget* control) {
    // Qt clicks a push button by its access key without moving the focus: the field being
    // edited would apply only when the focus next moves, long after the click, and for the
    // point count that is a second reset which throws away what came in meanwhile.
    if (control->isEnabled() && control->focusPolicy() != Qt::NoFocus) {
        control->setFocus(Qt::ShortcutFocusReason);
    }
}

bool frmTrazeline::PushButton_KeyPress(QPushButton* button, const QKeyEvent& key) {
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers others = key.modifiers() & ~Qt::KeypadModifier;
    if (!enter || others != Qt::NoModifier || !button->isEnabled()) {
        return false;
    }
    button->click();
    return true;
}

void frmTrazeline::cboCom_Change() {
    QComboBox& list = *ui.cboCom;
    if (list.currentIndex() < 0) {
        return;
    }
    // Deselecting clears the text part, so the typed text and the caret are put back.
    QLineEdit& edit = *list.lineEdit();
    const QString typed = edit.text();
    const int caret = edit.cursorPosition();
    list.setCurrentIndex(-1);
    edit.setText(typed);
    edit.setCursorPosition(caret);
}

bool frmTrazeline::cboCom_KeyPress(const QKeyEvent& key) {
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    return enter && ui.cboCom->currentIndex() < 0;
}

bool frmTrazeline::DropDown_Wheel(QComboBox* list, QWheelEvent& wheel) {
    if (list->hasFocus()) {
        return false;
    }
    // Passed on to the window, which scrolls nothing either.
    wheel.ignore();
    return true;
}

} // namespace trazeline
