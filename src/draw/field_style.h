// A style for text fields that are repainted many times a second.
#pragma once

#include <QPixmap>
#include <QProxyStyle>
#include <vector>

namespace trazeline {

/// The application's style, except that a line edit's panel (its background and rounded,
/// antialiased frame) is drawn once per size, state and palette and then copied: a field whose
/// text changes with every received line repaints its panel each frame, and stroking the frame
/// is most of that repaint. The copy looks the same (within rounding of the antialiased edge).
class CachedFieldStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    /// What a panel's look depends on.
    struct PanelKey {
        int width, height, state, lineWidth, features, direction;
        qint64 palette;
        qreal ratio;
        bool operator==(const PanelKey&) const = default;
    };
    /// The panels drawn so far: a few sizes and states of a few fields.
    mutable std::vector<std::pair<PanelKey, QPixmap>> panels_;
};

} // namespace trazeline
