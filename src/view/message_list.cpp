// MessageModel and MessageList: the message list's rows and the list box that shows them.
#include "view/message_list.h"

#include <QAccessible>
#include <QColor>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>
#include <utility>

namespace trazeline {

namespace {

/// The program's own lines are grey, apart from the device's black.
const QColor OwnLineColour(128, 128, 128);

/// The message with every control character as its visible symbol, cut to `limit` characters
/// with an ellipsis after a cut.
QString Visible(const QString& message, qsizetype limit) {
    QString shown;
    // Sizes count UTF-16 units. With a limit of 5, a message of 8 gives its first 5 characters and
    // the ellipsis, 6 in all, which is why one more than the length is reserved.
    const qsizetype length = std::min(message.size(), limit);
    shown.reserve(length + 1);
    for (qsizetype k = 0; k < length; ++k) {
        const char16_t c = message[k].unicode();
        if (c < 0x20) {
            // The symbols for 0x00 to 0x1F stand in code order from U+2400, so a LF (0x0A) becomes
            // U+240A and a CR (0x0D) U+240D.
            shown.append(QChar(char16_t(0x2400 + c)));
        } else if (c == 0x7F) {
            // DEL lies outside that run: adding 0x7F to 0x2400 would give U+247F, so its symbol is
            // named directly.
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

/// What a row shows. A sender that ends its lines with CR LF starts every later message with the
/// LF: the row leaves that one out, while the message keeps it.
QString Shown(const QString& message, qsizetype textFrom, qsizetype limit) {
    // The bounds test comes first because a message may end where its text would begin. For
    // "%\n12" with textFrom 1 the row shows "%12".
    if (textFrom < message.size() && message[textFrom] == u'\n') {
        // The removal works on a copy, so the caller's message keeps its LF for MessageRole.
        return Visible(QString(message).remove(textFrom, 1), limit);
    }
    return Visible(message, limit);
}

/// A tooltip that reads as exactly the text given. Qt lays out a tooltip that looks like markup
/// as rich text, so device text beginning with a tag could arrange the tip at will and make the
/// program load the local files it names (<img src=...>); escaped, markup is shown as typed, and
/// the blanks are kept as the row shows them.
QString LiteralToolTip(const QString& text) {
    // The paragraph tag makes Qt take the tip as rich text in any case, so the escapes are turned
    // back into the characters typed: "a<b" travels as "a&lt;b" and shows as "a<b".
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

/// Rows of one line of text, measured without their text: a row's width is the list's, so a new
/// message never measures its own text nor the rows before it.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem line(option);
        // RowHeight() passes an invalid index, so nothing here may depend on a real row; the text
        // is replaced by one fixed letter just below.
        initStyleOption(&line, index);
        line.text = QStringLiteral("X");
        // Without this flag the style may take the item as having no text and leave the line's
        // height out, as the flag is otherwise set from the index's data.
        line.features |= QStyleOptionViewItem::HasDisplay;
        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : nullptr;
        const int height =
            style
                ? style->sizeFromContents(QStyle::CT_ItemViewItem, &line, QSize(), widget).height()
                : line.fontMetrics.height();
        // The width is a placeholder: RowHeight() takes the height alone, and RowsRect() gives
        // rows the width of the viewport.
        return {1, height};
    }

    /// A row cut at the list's edge shows its text as a tooltip; the model's tooltip (a message
    /// cut to its shown length) comes first.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip || !index.isValid()) {
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        }
        // The model gives an empty tip for a message within its shown length; then the width of
        // the row's text on screen decides.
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
            QToolTip::showText(event->globalPos(), LiteralToolTip(tip), view->viewport(),
                               option.rect);
        }
        // Reported as handled even when no tip is due, after an earlier tip has been hidden.
        return true;
    }
};

} // namespace

// The first limit counts received messages, not rows, since the program's own lines come on top.
// The other two are lengths in characters, for the row's text and for the tooltip of a message too
// long for its row.
MessageModel::MessageModel(int limit, int shownLimit, int toolTipLimit, QObject* parent)
    : QAbstractListModel(parent), limit_(limit), shownLimit_(shownLimit),
      toolTipLimit_(toolTipLimit) {}

int MessageModel::rowCount(const QModelIndex& parent) const {
    // A list has no children, so a valid parent has no rows.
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
        // Cut afresh from the whole message on request, since the stored row text has already lost
        // what lies beyond shownLimit_.
        return row.message.size() > shownLimit_ ? Visible(row.message, toolTipLimit_) : QString();
    case MessageRole:
        return row.message;
    case OwnLineRole:
        return row.own;
    case Qt::ForegroundRole:
        return row.own ? QVariant(OwnLineColour) : QVariant();
    default:
        return {};
    }
}

void MessageModel::append(const QString& message, qsizetype textFrom) {
    Add({message, Shown(message, textFrom, shownLimit_), false});
}

void MessageModel::appendOwn(const QString& line) {
    // The brackets become part of the stored message and count towards the shown length.
    const QString bracketed = u'[' + line + u']';
    Add({bracketed, Visible(bracketed, shownLimit_), true});
}

// Keeps messages_ equal to the number of rows that are not the program's own, and that number
// within limit_. Below the limit, or for an own line, the row is appended. At the limit the oldest
// message makes room: with limit 2 and rows own, own, m1, m2, adding m3 removes the two own lines
// and then turns m1, m2 into m2, m3, while messages_ stays 2.
void MessageModel::Add(Row row) {
    if (row.own || messages_ < limit_) {
        messages_ += row.own ? 0 : 1;
        const int at = int(rows_.size());
        beginInsertRows(QModelIndex(), at, at);
        rows_.push_back(std::move(row));
        endInsertRows();
        return;
    }
    // Full: the program's own lines older than the oldest message go with it.
    int own = 0;
    // Ends at the oldest message without a bounds test, which relies on a positive limit_:
    // messages_ has reached it, so at least one message row exists.
    while (rows_[std::size_t(own)].own) {
        ++own;
    }
    if (own > 0) {
        // The last row of the range is inclusive, hence own - 1.
        beginRemoveRows(QModelIndex(), 0, own - 1);
        rows_.erase(rows_.begin(), rows_.begin() + own);
        endRemoveRows();
    }
    // Every row takes its successor's message, which a view repaints without laying out.
    rows_.pop_front();
    // The row count is the same after the exchange, so no insertion or removal is announced. The
    // view's current and selected rows therefore keep their numbers while the messages move up
    // through them.
    rows_.push_back(std::move(row));
    Q_EMIT dataChanged(index(0), index(int(rows_.size()) - 1),
                       {Qt::DisplayRole, Qt::ToolTipRole, MessageRole});
}

void MessageModel::clear() {
    beginResetModel();
    rows_.clear();
    // Must go back to zero together with the rows: a full count over an empty list would send the
    // next Add() looking for an oldest message that is not there.
    messages_ = 0;
    endResetModel();
}

MessageList::MessageList(int limit, int shownLimit, int toolTipLimit, QWidget* parent)
    : QAbstractItemView(parent), model_(new MessageModel(limit, shownLimit, toolTipLimit, this)) {
    setModel(model_);
    setItemDelegate(new RowDelegate(this));
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar counts rows, not pixels; its value is the number of the top row, and one step
    // moves one row.
    verticalScrollBar()->setSingleStep(1);
}

int MessageList::RowHeight() const {
    // Zero stands for not yet measured. The measured height is at least 1 because RowsInView() and
    // RowAt() divide by it.
    if (rowHeight_ <= 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        rowHeight_ = std::max(1, itemDelegate()->sizeHint(option, QModelIndex()).height());
    }
    return rowHeight_;
}

int MessageList::RowsInView() const {
    // Whole rows only: a viewport 105 pixels high with rows of 20 gives 5. A viewport lower than
    // one row still counts as 1, so paging and scrolling have something to work with.
    return std::max(1, viewport()->height() / RowHeight());
}

int MessageList::topRow() const {
    return verticalScrollBar()->value();
}

int MessageList::RowAt(int y) const {
    // With top row 10 and rows 20 pixels high, y = 45 gives row 12. The result can lie past the
    // last row, so callers compare it with count().
    return topRow() + std::max(0, y) / RowHeight();
}

QRect MessageList::RowsRect(int first, int last) const {
    const int height = RowHeight();
    // The counterpart of RowAt(), with both rows included: row 12 under top row 10 starts at y =
    // 40. Rows scrolled out of view give a rectangle outside the viewport, which callers clip
    // where it matters.
    return {0, (first - topRow()) * height, viewport()->width(), (last - first + 1) * height};
}

QRect MessageList::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model_) {
        return {};
    }
    return RowsRect(index.row(), index.row());
}

QModelIndex MessageList::indexAt(const QPoint& point) const {
    // A negative y has to be refused here, since RowAt() would take it as the top row.
    if (point.x() < 0 || point.x() >= viewport()->width() || point.y() < 0) {
        return {};
    }
    const int row = RowAt(point.y());
    return row < count() ? model_->index(row) : QModelIndex();
}

void MessageList::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.model() != model_) {
        return;
    }
    const int row = index.row();
    const int rows = RowsInView();
    int top = topRow();
    switch (hint) {
    case PositionAtTop:
        top = row;
        break;
    case PositionAtBottom:
        // With 5 rows in view, row 12 at the bottom needs top row 8, which shows rows 8 to 12.
        top = row - rows + 1;
        break;
    case PositionAtCenter:
        top = row - rows / 2;
        break;
    case EnsureVisible:
        // A row already in view leaves the top row as it is; otherwise the list moves just far
        // enough to bring it to the nearer edge.
        if (row < top) {
            top = row;
        } else if (row >= top + rows) {
            top = row - rows + 1;
        }
        break;
    }
    verticalScrollBar()->setValue(top); // the scroll bar keeps it within its range
}

QModelIndex MessageList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    static_cast<void>(modifiers);
    const int rows = count();
    if (rows == 0) {
        return {};
    }
    const int current = currentRow();
    // An invalid current index has row -1. Without a current row, whichever key was pressed leads
    // to the first row.
    if (current < 0) {
        return model_->index(0);
    }
    int row = current;
    switch (action) {
    case MoveUp:
    case MovePrevious:
        row = current - 1;
        break;
    case MoveDown:
    case MoveNext:
        row = current + 1;
        break;
    case MovePageUp:
        row = current - std::max(1, RowsInView() - 1); // a page keeps one row in view
        break;
    case MovePageDown:
        row = current + std::max(1, RowsInView() - 1);
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    // Steps past either end stop at the first or last row; left and right leave the row unchanged.
    return model_->index(std::clamp(row, 0, rows - 1));
}

int MessageList::horizontalOffset() const {
    return 0;
}

int MessageList::verticalOffset() const {
    // Converted to pixels, as the scroll bar's own value is in rows.
    return topRow() * RowHeight();
}

bool MessageList::isIndexHidden(const QModelIndex& index) const {
    static_cast<void>(index);
    return false;
}

void MessageList::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) {
    // A rectangle dragged upwards or leftwards has negative sizes until it is normalized.
    const QRect inView = rect.normalized().intersected(viewport()->rect());
    const int first = RowAt(inView.top());
    const int last = std::min(count() - 1, RowAt(inView.bottom()));
    if (inView.isEmpty() || first > last) {
        // Selecting nothing still applies the flags, so a click below the last row, or in an empty
        // list, clears the selection when they ask for clearing.
        selectionModel()->select(QItemSelection(), flags);
        return;
    }
    selectionModel()->select(QItemSelection(model_->index(first), model_->index(last)), flags);
}

QRegion MessageList::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (range.isValid() && range.model() == model_) {
            region += RowsRect(range.top(), range.bottom()).intersected(viewport()->rect());
        }
    }
    return region;
}

void MessageList::paintEvent(QPaintEvent* event) {
    const int rows = count();
    if (rows == 0) {
        return;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Kept apart because one option serves all the rows: the loop starts each row from this state,
    // or the selected and focus flags of one row would carry over to the next.
    const QStyle::State state = option.state;
    if (state & QStyle::State_Enabled) {
        option.palette.setCurrentColorGroup(QPalette::Normal); // every row is enabled
    }
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    // Painting is confined to the rows that touch the exposed rectangle, so its cost does not grow
    // with the length of the list.
    const int last = std::min(rows - 1, RowAt(event->rect().bottom()));
    QPainter painter(viewport());
    for (int row = RowAt(event->rect().top()); row <= last; ++row) {
        const QModelIndex index = model_->index(row);
        option.rect = RowsRect(row, row);
        option.state = state;
        if (selectionModel()->isSelected(index)) {
            option.state |= QStyle::State_Selected;
        }
        if (focus && index == current) {
            option.state |= QStyle::State_HasFocus;
        }
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void MessageList::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Must come before updateGeometries(), which measures through RowHeight() and would
        // otherwise use the old height again.
        rowHeight_ = 0; // measured again for the new font or style
        updateGeometries();
    }
    QAbstractItemView::changeEvent(event);
}

void MessageList::scrollContentsBy(int dx, int dy) {
    static_cast<void>(dx);
    static_cast<void>(dy);
    // No pixels are shifted by the distances given: row positions follow from the scroll bar's
    // value when painting, so the whole viewport is drawn again.
    RepaintRows(viewport()->rect());
}

void MessageList::RepaintRows(const QRect& rect) {
    if (repaintsHeld_) {
        // Held areas grow into one bounding rectangle. Scrolling in the meantime adds the full
        // viewport, so the rectangle still covers what has moved.
        unshown_ = unshown_.united(rect);
    } else {
        viewport()->update(rect);
    }
}

void MessageList::presentChanges() {
    if (!unshown_.isEmpty()) {
        // The held area is emptied as it is handed over, so a second call without new changes
        // paints nothing. Holding itself is left as it was.
        viewport()->update(std::exchange(unshown_, QRect()));
    }
}

void MessageList::updateGeometries() {
    const int rows = RowsInView();
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(rows);
    // With 12 rows and 5 in view the range is 0 to 7, and top row 7 shows rows 7 to 11. A list
    // that fits has the range 0 to 0.
    bar->setRange(0, std::max(0, count() - rows));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

void MessageList::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    // The range is brought up to date first, since RowsRect() depends on the top row.
    updateGeometries();
    // The model inserts at its end, so rows already on screen stay where they are and the new ones
    // alone need painting. Rows added below the view cost no repaint.
    const QRect added = RowsRect(start, end).intersected(viewport()->rect());
    if (!added.isEmpty()) {
        RepaintRows(added);
    }
}

void MessageList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                              const QList<int>& roles) {
    static_cast<void>(roles);
    // A full list changes all its rows with one new message, so the whole viewport is marked
    // rather than the range given.
    RepaintRows(viewport()->rect());
#if QT_CONFIG(accessibility)
    // The base class's handling is not called here, so assistive tools are told of the change
    // directly.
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
    // A row outside the list gives an invalid index and so an empty text; the tooltip and message
    // below behave alike.
    return model_->index(row).data(Qt::DisplayRole).toString();
}

QString MessageList::rowToolTip(int row) const {
    return model_->index(row).data(Qt::ToolTipRole).toString();
}

QString MessageList::message(int row) const {
    // The message as it was appended, with its control characters and any LF that the row leaves
    // out.
    return model_->index(row).data(MessageModel::MessageRole).toString();
}

void MessageList::append(const QString& message, qsizetype textFrom) {
    model_->append(message, textFrom);
}

bool MessageList::isOwnLine(int row) const {
    // False for a row outside the list, where the model returns an empty value.
    return model_->data(model_->index(row), MessageModel::OwnLineRole).toBool();
}

void MessageList::appendOwn(const QString& line) {
    model_->appendOwn(line);
}

void MessageList::clear() {
    model_->clear();
}

int MessageList::currentRow() const {
    // Gives -1 when there is no current row.
    return currentIndex().row();
}

void MessageList::setCurrentRow(int row) {
    // Makes the row current and the sole selected one in a single step.
    selectionModel()->setCurrentIndex(model_->index(row), QItemSelectionModel::ClearAndSelect);
}

bool MessageList::isRowSelected(int row) const {
    return selectionModel()->isRowSelected(row, QModelIndex());
}

} // namespace trazeline
