// The real message boxes and beep.
#include "draw/reporter.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>

namespace trazeline {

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
    return box.exec() == QMessageBox::Yes;
}

QString Reporter::SaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                               const QString& filter) {
    // Qt's file dialog reads and writes its history, side bar and last folder in a user settings
    // file. This program keeps nothing between runs, so the dialog's settings live in a folder
    // that goes away with it (declared first, so it outlives the dialog).
    QTemporaryDir dialogSettings;
    if (dialogSettings.isValid()) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dialogSettings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dialogSettings.path());
    }
    const QFileInfo proposed(proposedPath);
    QFileDialog dialog(parent, caption, proposed.absolutePath(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(proposed.suffix());
    dialog.selectFile(proposed.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace trazeline
