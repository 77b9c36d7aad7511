// The message list: the device's messages, oldest at the top, one row each, and the program's
// own lines among them.
#pragma once

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QString>
#include <deque>

namespace trazeline {

/// The rows of the message list. A row keeps its whole message (MessageRole) and shows it with
/// every control character drawn as its visible symbol (a line feed as U+240A), except a line
/// feed that begins the device's text, cut to `shownLimit` characters; a cut row offers up to
/// `toolTipLimit` characters as its tooltip.
/// Once the list holds `limit` messages, a new message drops the oldest and the rows move up in
/// place: no row is inserted or removed, so a view lays nothing out again for it.
/// The program's own lines (appendOwn) stand apart: in brackets and grey, not counted against
/// the limit, and gone with the oldest message when they are older than it.
class MessageModel : public QAbstractListModel {
public:
    /// The whole text of a row's message, exactly as it was appended.
    static constexpr int MessageRole = Qt::UserRole + 1;
    /// Whether the row is a line of the program's own (a bool).
    static constexpr int OwnLineRole = Qt::UserRole + 2;

    MessageModel(int limit, int shownLimit, int toolTipLimit, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    /// Adds the message as the last row, dropping the first one when the list is full. The
    /// device's own text begins at `textFrom` (after a time stamp).
    void append(const QString& message, qsizetype textFrom = 0);
    /// Adds one line of the program's own as the last row.
    void appendOwn(const QString& line);
    void clear();

private:
    struct Row {
        QString message;
        QString shown;
        bool own = false; ///< the program's own line, not the device's
    };
    void Add(Row row);
    std::deque<Row> rows_;
    int messages_ = 0; ///< rows that are the device's messages
    int limit_;
    int shownLimit_;
    int toolTipLimit_;
};

/// The list box that shows a MessageModel: rows of one height, as wide as the list itself; a row
/// too long for it ends in an ellipsis, and its tooltip holds the longer text. It scrolls by
/// whole rows. Every row is where its number puts it, so a new row, a selection or a scroll
/// costs the same whatever the list holds: nothing is laid out row by row.
class MessageList : public QAbstractItemView {
    Q_OBJECT
public:
    MessageList(int limit, int shownLimit, int toolTipLimit, QWidget* parent = nullptr);

    int count() const;
    /// The text a row shows; empty for no row.
    QString text(int row) const;
    /// The tooltip the model gives a row: empty unless its shown text was cut.
    QString rowToolTip(int row) const;
    /// The whole message of a row; empty for no row.
    QString message(int row) const;
    /// Whether the row is a line of the program's own (appendOwn).
    bool isOwnLine(int row) const;
    /// Adds a row; the device's own text begins at `textFrom` (after a time stamp).
    void append(const QString& message, qsizetype textFrom = 0);
    /// Adds a line of the program's own (a loss in a log, an outage), shown in brackets and
    /// grey; it is no message: not logged and not counted against the limit.
    void appendOwn(const QString& line);
    void clear();

    /// While held, new and changed rows ask for no repaint: they wait for presentChanges. A
    /// stream's messages are added held, and shown a few times a second.
    void setRepaintsHeld(bool held) { repaintsHeld_ = held; }
    /// Asks for the repaint of the rows that changed while repaints were held.
    void presentChanges();

    /// The current row, -1 for none.
    int currentRow() const;
    /// Makes the row current and the only one selected.
    void setCurrentRow(int row);
    bool isRowSelected(int row) const;
    /// The row at the top of the list.
    int topRow() const;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    /// Repaints the rows in view, and tells accessibility tools; a row's size does not depend on
    /// its text, so a change of text moves nothing.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    /// The height of every row, measured once on one character for the list's font and style.
    int RowHeight() const;
    /// The row whose band holds the viewport's height `y` (the top row for a height above the
    /// viewport), whether or not the list has that many rows.
    int RowAt(int y) const;
    /// Rows that fit the list's height whole; at least one.
    int RowsInView() const;
    /// Rows from `first` to `last` as the rectangle they take in the viewport.
    QRect RowsRect(int first, int last) const;

    /// Repaints that part of the viewport, or keeps it for presentChanges while held.
    void RepaintRows(const QRect& rect);

    MessageModel* model_;
    mutable int rowHeight_ = 0;
    bool repaintsHeld_ = false;
    QRect unshown_; ///< the viewport's area that changed while held
};

} // namespace trazeline
