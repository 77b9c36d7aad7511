// CachedFieldStyle: line-edit panels drawn once and copied.
#include "draw/field_style.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <algorithm>

namespace trazeline {

namespace {

// The state bits that change how a panel looks.
constexpr QStyle::State PanelStates = QStyle::State_Enabled | QStyle::State_HasFocus |
                                      QStyle::State_MouseOver | QStyle::State_Active |
                                      QStyle::State_ReadOnly | QStyle::State_Sunken;
constexpr std::size_t MaxPanels = 32;

} // namespace

void CachedFieldStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                     QPainter* painter, const QWidget* widget) const {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    // Only a plain panel on a plainly placed painter is copied: a patterned background depends
    // on where it is drawn, and a scaled or rotated painter would scale the copy.
    if (element != PE_PanelLineEdit || !frame || option->rect.isEmpty() ||
        painter->transform().type() > QTransform::TxTranslate ||
        option->palette.base().style() != Qt::SolidPattern) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const QSize size = option->rect.size();
    const PanelKey key{size.width(),
                       size.height(),
                       int(option->state & PanelStates),
                       frame->lineWidth,
                       int(frame->features),
                       int(option->direction),
                       option->palette.cacheKey(),
                       ratio};
    auto found = std::find_if(panels_.begin(), panels_.end(),
                              [&key](const auto& entry) { return entry.first == key; });
    if (found == panels_.end()) {
        if (panels_.size() >= MaxPanels) {
            panels_.clear(); // palettes or sizes have come and gone: start afresh
        }
        QPixmap panel(size * ratio);
        panel.setDevicePixelRatio(ratio);
        panel.fill(Qt::transparent);
        QStyleOptionFrame atOrigin = *frame;
        atOrigin.rect = QRect(QPoint(0, 0), size);
        QPainter onPanel(&panel);
        QProxyStyle::drawPrimitive(element, &atOrigin, &onPanel, widget);
        onPanel.end();
        panels_.emplace_back(key, panel);
        found = panels_.end() - 1;
    }
    painter->drawPixmap(option->rect.topLeft(), found->second);
}

} // namespace trazeline
