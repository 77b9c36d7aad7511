// Check boxes and push buttons whose caption wraps onto two lines, as narrow columns need.
#pragma once

#include <QCheckBox>
#include <QPushButton>

namespace trazeline {

/// A check box whose caption wraps at word boundaries; text() stays the caption as given.
class WrapCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
    QSize sizeHint() const override;
    /// Where the caption is drawn, beside the indicator.
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

/// A push button whose caption wraps at word boundaries; text() stays the caption as given.
class WrapPushButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    /// Where the caption is drawn, inside the button's frame.
    QRect captionRect() const { return rect().adjusted(3, 2, -3, -2); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace trazeline
