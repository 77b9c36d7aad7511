// MessageModel and MessageList: the message list's rows and the list box that shows them.
#include "view/message_list.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>

namespace trazeline {

namespace {

/// The message with every control character as its visible symbol, cut to `limit` characters
/// with an ellipsis after a cut.
QString Visible(const QString& message, qsizetype limit) {
    QString shown;
    const qsizetype length = std::min(message.size(), limit);
    shown.reserve(length + 1);
    for (qsizetype k = 0; k < length; ++k) {
        const char16_t c = message[k].unicode();
        if (c < 0x20) {
            shown.append(QChar(char16_t(0x2400 + c)));
        } else if (c == 0x7F) {
            shown.append(QChar(char16_t(0x2421)));
        } else {
            shown.append(QChar(c));
        }
    }
    if (length < message.size()) {
        shown.append(QChar(0x2026));
    }
    return shown;
}

/// Rows of one line of text, measured without their text: a row's width is the list's, so a new
/// message never measures its own text nor the rows before it.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem line(option);
        initStyleOption(&line, index);
        line.text = QStringLiteral("X");
        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : nullptr;
        const int height =
            style
                ? style->sizeFromContents(QStyle::CT_ItemViewItem, &line, QSize(), widget).height()
                : line.fontMetrics.height();
        return {1, height};
    }

    /// A row cut at the list's edge shows its text as a tooltip; the model's tooltip (a message
    /// cut to its shown length) comes first.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip || !index.isValid()) {
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        }
        QString tip = index.data(Qt::ToolTipRole).toString();
        if (tip.isEmpty()) {
            QStyleOptionViewItem row(option);
            initStyleOption(&row, index);
            const QStyle* style = view->style();
            const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &row, view);
            // The style leaves a margin on each side of the text inside its rectangle.
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &row, view) + 1;
            if (row.fontMetrics.horizontalAdvance(row.text) > textRect.width() - 2 * margin) {
                tip = row.text;
            }
        }
        if (tip.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
        }
        return true;
    }
};

} // namespace

MessageModel::MessageModel(int limit, int shownLimit, int toolTipLimit, QObject* parent)
    : QAbstractListModel(parent), limit_(limit), shownLimit_(shownLimit),
      toolTipLimit_(toolTipLimit) {}

int MessageModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant MessageModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) {
        return {};
    }
    const Row& row = rows_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.shown;
    case Qt::ToolTipRole:
        return row.message.size() > shownLimit_ ? Visible(row.message, toolTipLimit_) : QString();
    case MessageRole:
        return row.message;
    default:
        return {};
    }
}

void MessageModel::append(const QString& message) {
    Row row{message, Visible(message, shownLimit_)};
    if (int(rows_.size()) < limit_) {
        const int at = int(rows_.size());
        beginInsertRows(QModelIndex(), at, at);
        rows_.push_back(std::move(row));
        endInsertRows();
        return;
    }
    // Full: every row takes its successor's message, which a view repaints without laying out.
    rows_.pop_front();
    rows_.push_back(std::move(row));
    Q_EMIT dataChanged(index(0), index(int(rows_.size()) - 1),
                       {Qt::DisplayRole, Qt::ToolTipRole, MessageRole});
}

void MessageModel::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

MessageList::MessageList(int limit, int shownLimit, int toolTipLimit, QWidget* parent)
    : QListView(parent), model_(new MessageModel(limit, shownLimit, toolTipLimit, this)) {
    setModel(model_);
    setItemDelegate(new RowDelegate(this));
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void MessageList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                              const QList<int>& roles) {
    static_cast<void>(roles);
    viewport()->update();
#if QT_CONFIG(accessibility)
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::DataChanged);
        event.setFirstRow(topLeft.row());
        event.setFirstColumn(topLeft.column());
        event.setLastRow(bottomRight.row());
        event.setLastColumn(bottomRight.column());
        QAccessible::updateAccessibility(&event);
    }
#endif
}

int MessageList::count() const {
    return model_->rowCount();
}

QString MessageList::text(int row) const {
    return model_->index(row).data(Qt::DisplayRole).toString();
}

QString MessageList::rowToolTip(int row) const {
    return model_->index(row).data(Qt::ToolTipRole).toString();
}

QString MessageList::message(int row) const {
    return model_->index(row).data(MessageModel::MessageRole).toString();
}

void MessageList::append(const QString& message) {
    model_->append(message);
}

void MessageList::clear() {
    model_->clear();
}

int MessageList::currentRow() const {
    return currentIndex().row();
}

void MessageList::setCurrentRow(int row) {
    selectionModel()->setCurrentIndex(model_->index(row), QItemSelectionModel::ClearAndSelect);
}

bool MessageList::isRowSelected(int row) const {
    return selectionModel()->isRowSelected(row, QModelIndex());
}

} // namespace trazeline
