// Every caption of the main window is shown whole in its control with the fonts this computer
// resolves the window's Arial to (a font as wide as Arial, as the package asks for, fits).
#include "shell/wrap_widgets.h"
#include "support/window_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace trazeline::testing {
namespace {

using MainWindowFit = WindowTest;

// Measures the caption of each label and button shown in the main window against the room its
// control gives it. CaptionRoom finds that room for a button, and Wraps decides whether the
// wrapped height or the width of one line has to fit. Shown turns a caption into the text as
// painted, so that mnemonic marks add no width: a doubled & is parked as a control character while
// single ones are removed, then comes back as one, so "A && &B" becomes "A & B".
QString Shown(QString caption) {
    return caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

/// Where a button's control draws its caption (its room for one line, for a caption that does not
/// wrap).
QRect CaptionRoom(QAbstractButton& button) {
    // These two report their own caption rectangle, and it is taken before the general style
    // rectangles below are tried.
    if (auto* wrapping = qobject_cast<WrapCheckBox*>(&button)) {
        return wrapping->captionRect();
    }
    if (auto* wrapping = qobject_cast<WrapPushButton*>(&button)) {
        return wrapping->captionRect();
    }
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    QStyle* style = button.style();
    if (qobject_cast<QCheckBox*>(&button)) {
        return style->subElementRect(QStyle::SE_CheckBoxContents, &option, &button);
    }
    if (qobject_cast<QRadioButton*>(&button)) {
        return style->subElementRect(QStyle::SE_RadioButtonContents, &option, &button);
    }
    // Only the width counts for a plain button, so the margin comes off left and right alone.
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin);
    return button.contentsRect().adjusted(margin, 0, -margin, 0);
}

bool Wraps(const QAbstractButton& button) {
    return qobject_cast<const WrapCheckBox*>(&button) ||
           qobject_cast<const WrapPushButton*>(&button);
}

TEST_F(MainWindowFit, EveryCaptionIsShownWhole) {
    StartWindow();
    int checked = 0;
    for (QLabel* label : w->findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->isVisibleTo(w)) {
            continue; // a picture, or not shown
        }
        SCOPED_TRACE(label->objectName().toStdString() + ": " + label->text().toStdString() +
                     " in " + QFontInfo(label->font()).family().toStdString());
        const QRect inside = label->contentsRect();
        if (label->wordWrap()) {
            EXPECT_LE(label->heightForWidth(inside.width()), inside.height());
        } else {
            EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(Shown(label->text())),
                      inside.width());
        }
        ++checked;
    }
    for (QAbstractButton* button : w->findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty() || !button->isVisibleTo(w)) {
            continue;
        }
        SCOPED_TRACE(button->objectName().toStdString() + ": " + button->text().toStdString() +
                     " in " + QFontInfo(button->font()).family().toStdString());
        const QFontMetrics metrics(button->font());
        const QRect room = CaptionRoom(*button);
        if (Wraps(*button)) {
            // The text goes in with its & marks, as TextShowMnemonic leaves them out of the
            // measure.
            const QRect needed = metrics.boundingRect(
                room, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, button->text());
            EXPECT_LE(needed.height(), room.height());
            // A word too wide for the room cannot be wrapped away and might not show in the
            // height.
            for (const QString& word : Shown(button->text()).split(QLatin1Char(' '))) {
                EXPECT_LE(metrics.horizontalAdvance(word), room.width()) << word.toStdString();
            }
        } else {
            EXPECT_LE(metrics.horizontalAdvance(Shown(button->text())), room.width());
        }
        ++checked;
    }
    // Guards against the loops passing because they found hardly anything to check.
    EXPECT_GE(checked, 30);
}

} // namespace
} // namespace trazeline::testing
