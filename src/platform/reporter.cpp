// The real message boxes and beep.
#include "platform/reporter.h"

#include <QApplication>
#include <QMessageBox>

namespace trazeline {

// Shows message boxes over a given parent and sounds the application beep; both box methods stay
// in exec() until the user answers.
void Reporter::Beep() {
    QApplication::beep();
}

void Reporter::Message(QWidget* parent, const QString& caption, const QString& text,
                       const QString& detail) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
    if (!detail.isEmpty()) {
        box.setInformativeText(detail);
    }
    box.exec();
}

bool Reporter::AskYesNo(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    // Escape counts as No in a Yes/No box, so false covers dismissal as well.
    return box.exec() == QMessageBox::Yes;
}

} // namespace trazeline
