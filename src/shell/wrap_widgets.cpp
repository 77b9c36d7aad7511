// Painting of the wrapping check box and push button.
#include "shell/wrap_widgets.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace trazeline {

namespace {
// Shared by both paint methods; the mnemonic flag turns an ampersand in the caption into an
// underlined access key instead of printing it.
constexpr int TextFlags = Qt::TextWordWrap | Qt::TextShowMnemonic;
}

QSize WrapCheckBox::sizeHint() const {
    QSize hint = QCheckBox::sizeHint();
    // Height is doubled for two caption lines and width is capped at the current one: a 180 by 20
    // hint at width 120 becomes 120 by 40.
    return {std::min(hint.width(), width() > 0 ? width() : hint.width()), hint.height() * 2};
}

QRect WrapCheckBox::captionRect() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    // QRect::right() is the last pixel inside, so an indicator spanning 0 to 12 puts the caption
    // at 16, three clear pixels away.
    const int left = indicator.right() + 4;
    return {left, 0, width() - left, height()};
}

void WrapCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    QStyleOptionButton box = option;
    box.rect = indicator;
    // Centres the box against both caption lines: height 40 and a 13 pixel indicator give top 13.
    box.rect.moveTop((height() - indicator.height()) / 2);
    p.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);
    const QRect textRect = captionRect();
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | TextFlags, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // Measured with the same flags as the drawing, so the focus frame fits the wrapped text.
        focus.rect = p.boundingRect(textRect, Qt::AlignLeft | Qt::AlignVCenter | TextFlags, text());
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

// Clicks count anywhere in the widget, the second caption line included.
bool WrapCheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void WrapPushButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Emptied in the local option only, so the style paints the button without its own caption
    // under the wrapped one.
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(captionRect(), Qt::AlignCenter | TextFlags, text());
}

} // namespace trazeline
