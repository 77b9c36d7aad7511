// The real message boxes and beep.
#include "draw/reporter.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>

namespace trazeline {

namespace {

/// The text with a word joiner between the characters of every word that holds a "/": a line
/// may break after a slash or a hyphen, which cut device paths such as "/dev/" "ttyS0" over two
/// lines. A path now moves to the next line whole.
QString KeepPathsWhole(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    qsizetype word = 0;
    while (word < text.size()) {
        qsizetype end = word;
        while (end < text.size() && !text[end].isSpace()) {
            ++end;
        }
        const QStringView piece = QStringView(text).mid(word, end - word);
        if (piece.contains(QLatin1Char('/'))) {
            for (qsizetype i = 0; i < piece.size(); ++i) {
                if (i > 0) {
                    kept += QChar(0x2060);
                }
                kept += piece[i];
            }
        } else {
            kept += piece;
        }
        for (; end < text.size() && text[end].isSpace(); ++end) {
            kept += text[end];
        }
        word = end;
    }
    return kept;
}

} // namespace

void Reporter::Beep() {
    QApplication::beep();
}

void Reporter::Message(QWidget* parent, const QString& caption, const QString& text,
                       const QString& detail) {
    QMessageBox box(QMessageBox::NoIcon, caption, KeepPathsWhole(text), QMessageBox::Ok, parent);
    if (!detail.isEmpty()) {
        box.setInformativeText(KeepPathsWhole(detail));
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
