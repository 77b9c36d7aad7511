// The real save dialog behind the reporter seam, answered by a timer while it is open.
#include "draw/reporter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace trazeline {
namespace {

/// Runs `answer` on the save dialog as soon as it is open.
void AnswerDialog(std::function<void(QFileDialog*)> answer) {
    // SaveFileName blocks in the dialog's own event loop, so the answer has to come from a timer
    // armed before the call. The application owns the timer, which frees it even if no dialog ever
    // opens.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer = std::move(answer)] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // Stopping before the answer keeps a nested event loop from running it twice.
            // deleteLater puts off the deletion, so the lambda and the answer it holds outlive
            // this call.
            poll->deleteLater();
            poll->stop();
            answer(dialog);
        }
    });
    poll->start(10);
}

TEST(Reporter, SaveFileName_OpensAtTheProposedFileAndAddsItsSuffix) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char* typed; ///< nullptr: accept the proposed name
        const char* chosen;
    };
    // A null name takes the proposal, "run7" has no suffix and gains .csv, and "run8.txt" keeps
    // the suffix it was typed with.
    const Case cases[] = {
        {nullptr, "trazeline-samples.csv"}, {"run7", "run7.csv"}, {"run8.txt", "run8.txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        QString shownFolder;
        QString caption;
        // Each timer answers one dialog, so every case arms its own. Capturing locals by reference
        // works because SaveFileName returns only after the dialog has closed.
        AnswerDialog([&](QFileDialog* dialog) {
            shownFolder = dialog->directory().absolutePath();
            caption = dialog->windowTitle();
            if (c.typed) {
                // Typed into the name field, as a user does (selectFile leaves a focused field
                // alone).
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                name->setText(QString::fromLatin1(c.typed));
            }
            // QFileDialog declares accept() protected while QDialog has it public. The call is
            // virtual, so the file dialog's own handling still runs through the cast.
            static_cast<QDialog*>(dialog)->accept(); // as the Save button does
        });
        const QString chosen = Reporter().SaveFileName(
            nullptr, QStringLiteral("Save Samples as CSV"),
            QDir(folder.path()).filePath(QStringLiteral("trazeline-samples.csv")),
            QStringLiteral("CSV files (*.csv)"));
        EXPECT_EQ(chosen, QDir(folder.path()).filePath(QString::fromLatin1(c.chosen)));
        EXPECT_EQ(shownFolder, QDir(folder.path()).absolutePath());
        EXPECT_EQ(caption, QStringLiteral("Save Samples as CSV"));
    }
}

TEST(Reporter, SaveFileName_CancelledGivesNothingAndTheDialogKeepsNoHistory) {
    QTemporaryDir userSettings;
    QTemporaryDir folder;
    ASSERT_TRUE(userSettings.isValid() && folder.isValid());
    // The two formats keep separate paths, so both are redirected, and this must happen before the
    // dialog opens. Anything it stores for the user then lands in the empty folder checked below.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, userSettings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, userSettings.path());

    AnswerDialog([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_TRUE(Reporter()
                    .SaveFileName(nullptr, QStringLiteral("Save Plot Image"),
                                  QDir(folder.path()).filePath(QStringLiteral("plot.png")),
                                  QStringLiteral("PNG images (*.png)"))
                    .isEmpty());
    // Qt's dialog would otherwise leave its history in the user's settings for the next run.
    EXPECT_EQ(QDir(userSettings.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
    // A cancelled save must not leave the proposed file behind either.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
}

TEST(Reporter, Message_ShowsADevicePathUnbrokenAtEveryWidth) {
    const QString detail = QStringLiteral(
        "Permission denied: you may not open /dev/ttyS0 (crw-rw---- root dialout), and no group "
        "other than root may read and write /dev/serial/by-id/usb-FTDI_FT232R-if00-port0.");
    QString shown;
    QFont font;
    auto* poll = new QTimer(qApp);
    // Text and font are copied out before accept(), since the box may be gone once Message
    // returns.
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll->deleteLater();
            poll->stop();
            // This is the object name QMessageBox gives its informative text. If the label is not
            // found, shown stays empty and the assertion after the call reports it.
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
            if (label) {
                shown = label->text();
                font = label->font();
            }
            box->accept();
        }
    });
    poll->start(10);
    Reporter().Message(nullptr, QStringLiteral("Trazeline"),
                       QStringLiteral("The selected COM port is not available."), detail);
    ASSERT_FALSE(shown.isEmpty()) << "no informative text in the box";

    // Wherever the box's width puts the line ends, each path stays on one line.
    const QFontMetricsF metrics(font);
    const QStringList paths = {QStringLiteral("/dev/ttyS0"),
                               QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R-if00-port0.")};
    // The narrowest width is the longer path plus 2 pixels, so every path fits on a line and a
    // split can only come from a break allowed inside it.
    for (int width = int(metrics.horizontalAdvance(paths[1])) + 2; width < 700; width += 3) {
        SCOPED_TRACE(width);
        QTextLayout layout(shown, font);
        QTextOption option;
        // WordWrap breaks only where the text permits it, and slashes and hyphens can be such
        // places.
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // U+2060 is the word joiner, an invisible character that forbids a break. It is
            // stripped after the layout so that the line can be compared with the plain path.
            lines << shown.mid(line.textStart(), line.textLength()).remove(QChar(0x2060));
        }
        layout.endLayout();
        for (const QString& path : paths) {
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&](const QString& line) { return line.contains(path); }))
                << path.toStdString() << " broken in: " << lines.join(u'|').toStdString();
        }
    }
}

} // namespace
} // namespace trazeline
