/*
 * Implements a one-column item view whose vertical scroll bar counts rows, so the top row is the
 * scroll bar's value and every geometry answer is arithmetic on one cached row height. RowHeight
 * measures the height once and caches it in rowHeight_; font and style changes clear that cache.
 * UpdateScrollRange has to run whenever the row count or the viewport height changes, and
 * updateGeometries, reset, scrollTo and changeEvent call it. Painting fetches only the rows that
 * cross the dirty rectangle and hands each to the item delegate, with the selection and focus
 * state added.
 */
#include "rows_view.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

TRowsView::TRowsView(QWidget* parent) : QAbstractItemView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Scrolling per item matches the row-counting scroll bar; the horizontal bar stays off because
    // each row rectangle spans the viewport width.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideRight);
}

int TRowsView::Rows() const { return model() ? model()->rowCount(rootIndex()) : 0; }

int TRowsView::TopRow() const { return verticalScrollBar()->value(); }

int TRowsView::RowHeight() const
{
    // rowHeight_ is mutable so this const getter can measure lazily; 0 means not yet measured, and
    // changeEvent sets it back to 0.
    if (rowHeight_ <= 0) {
        // Every row is as high as a line of text in the item delegate's frame.
        QStyleOptionViewItem option;
        // initViewItemOption is not const in the base class, hence the const_cast; the style then
        // sizes one line of sample text in the item frame.
        const_cast<TRowsView*>(this)->initViewItemOption(&option);
        option.text = QStringLiteral("Ag");
        option.features |= QStyleOptionViewItem::HasDisplay;
        const QSize size = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this);
        // At least 1, so the divisions by the row height elsewhere never divide by zero; the font
        // height is the floor when the style reports a smaller item.
        rowHeight_ = std::max({1, size.height(), fontMetrics().height()});
    }
    return rowHeight_;
}

// Only whole rows count: a 95-pixel viewport with 20-pixel rows gives 4, and a viewport shorter
// than one row still gives 1, so paging always moves.
int TRowsView::RowsInView() const { return std::max(1, viewport()->height() / RowHeight()); }

void TRowsView::UpdateScrollRange()
{
    const int page = RowsInView();
    QScrollBar* bar = verticalScrollBar();
    // The maximum is the last top row that still fills a page: 100 rows with 4 in view give a
    // range of 0..96, and fewer rows than a page give 0..0.
    bar->setRange(0, std::max(0, Rows() - page));
    bar->setPageStep(page);
    bar->setSingleStep(1);
}

void TRowsView::updateGeometries()
{
    // Runs on resizes and row changes, which keeps the range in step with the row count and the
    // viewport height.
    UpdateScrollRange();
    QAbstractItemView::updateGeometries();
}

void TRowsView::reset()
{
    QAbstractItemView::reset();
    // A new model starts at its first row, and the range is then recomputed for its row count.
    verticalScrollBar()->setValue(0);
    UpdateScrollRange();
}

QRect TRowsView::visualRect(const QModelIndex& index) const
{
    // Rows past the end have no rectangle; rows above or below the view get one outside the
    // viewport.
    if (!index.isValid() || index.row() >= Rows()) return {};
    // In 64 bits: a row far from the top lies millions of pixels away.
    const long long y = (static_cast<long long>(index.row()) - TopRow()) * RowHeight();
    // The clamp to ±2^30 keeps the int conversion from overflowing: row 5,000,000 with top 0 and
    // 20-pixel rows is 100,000,000 pixels and passes unchanged, while larger products are cut off.
    const long long limit = 1LL << 30;
    return QRect(0, static_cast<int>(std::clamp(y, -limit, limit)), viewport()->width(), RowHeight());
}

QModelIndex TRowsView::indexAt(const QPoint& point) const
{
    if (!model() || point.y() < 0 || point.x() < 0 || point.x() >= viewport()->width()) return {};
    // Example: top row 10, 20-pixel rows and y = 45 give row 12; the sum is taken in 64 bits.
    const long long row = TopRow() + static_cast<long long>(point.y() / RowHeight());
    return row < Rows() ? model()->index(static_cast<int>(row), 0, rootIndex()) : QModelIndex();
}

void TRowsView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid()) return;
    UpdateScrollRange();  // rows may have come since the last layout
    const int row = index.row();
    const int page = RowsInView();
    int top = TopRow();
    switch (hint) {
    case PositionAtTop: top = row; break;
    // Example: row 50 with 4 rows in view gives top 47, so rows 47..50 show with row 50 at the
    // bottom.
    case PositionAtBottom: top = row - page + 1; break;
    case PositionAtCenter: top = row - page / 2; break;
    case EnsureVisible:
        // EnsureVisible leaves the top row as it is when the row already shows.
        if (row < top) top = row;
        else if (row >= top + page) top = row - page + 1;
        break;
    }
    verticalScrollBar()->setValue(top);  // the scroll bar keeps it in range
}

QModelIndex TRowsView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int rows = Rows();
    if (rows == 0) return {};
    const QModelIndex current = currentIndex();
    // Without a current row, row is -1: MoveDown then lands on row 0 and MoveUp is clamped to 0.
    const int row = current.isValid() ? current.row() : -1;
    int to = row;
    switch (action) {
    case MoveUp:
    case MovePrevious: to = row - 1; break;
    case MoveDown:
    case MoveNext: to = row + 1; break;
    case MovePageUp: to = row - RowsInView(); break;
    case MovePageDown: to = row + RowsInView(); break;
    case MoveHome: to = 0; break;
    case MoveEnd: to = rows - 1; break;
    case MoveLeft:
    // With one column, sideways keys keep the current index.
    case MoveRight: return current;
    }
    // Clamping to 0..rows-1 makes paging past either end stop on the first or last row.
    return model()->index(std::clamp(to, 0, rows - 1), 0, rootIndex());
}

void TRowsView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags)
{
    const int rows = Rows();
    if (rows == 0 || !selectionModel()) return;
    const QRect r = rect.normalized();
    // The rectangle is in viewport pixels; its edges map to rows the same way as in indexAt, and a
    // negative y counts as the top of the viewport.
    const int first = std::clamp(TopRow() + std::max(0, r.top()) / RowHeight(), 0, rows - 1);
    const int last = std::clamp(TopRow() + std::max(0, r.bottom()) / RowHeight(), first, rows - 1);
    // A press or band that starts below the last row selects nothing; the product is taken in 64
    // bits.
    if (r.top() >= (rows - TopRow()) * static_cast<long long>(RowHeight())) return;  // below the last row
    // Rows first..last of column 0 form one contiguous range.
    const QItemSelection selection(model()->index(first, 0, rootIndex()),
                                   model()->index(last, 0, rootIndex()));
    selectionModel()->select(selection, flags);
}

QRegion TRowsView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    const int top = TopRow();
    const int bottom = top + RowsInView();  // one past the rows in view, part of a row included
    for (const QItemSelectionRange& range : selection) {
        const int first = std::max(range.top(), top);
        // Each range is clipped to the rows in view, so a selection of millions of rows gives at
        // most one rectangle per range.
        const int last = std::min(range.bottom(), bottom);
        if (first <= last)
            region += QRect(0, (first - top) * RowHeight(), viewport()->width(), (last - first + 1) * RowHeight());
    }
    return region;
}

void TRowsView::paintEvent(QPaintEvent* event)
{
    if (!model()) return;
    QPainter painter(viewport());
    const int rows = Rows();
    const int top = TopRow();
    const int rh = RowHeight();
    const QRect dirty = event->rect();
    // Only rows crossing the dirty rectangle are fetched: top 100, 20-pixel rows and dirty y
    // 30..69 paint rows 101..103.
    const int from = top + std::max(0, dirty.top()) / rh;
    // Capped at the last row, so nothing is painted below the end; with no rows, to is -1 and the
    // loop does not run.
    const int to = std::min(rows - 1, top + dirty.bottom() / rh);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex current = currentIndex();
    for (int row = from; row <= to; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        // Each row gets a fresh copy of the shared option, so its selection and focus flags do not
        // carry over to the next row.
        QStyleOptionViewItem o = option;
        o.rect = QRect(0, (row - top) * rh, viewport()->width(), rh);
        if (selectionModel() && selectionModel()->isSelected(index)) o.state |= QStyle::State_Selected;
        if (index == current && hasFocus()) o.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, o, index);
    }
}

void TRowsView::scrollContentsBy(int, int)
{
    // The scroll bar counts rows, not pixels: every row moves, all are painted again.
    viewport()->update();
}

void TRowsView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // A font or style change alters the row height, so the cache is cleared and the page and
        // range are recomputed.
        rowHeight_ = 0;
        UpdateScrollRange();
    }
    QAbstractItemView::changeEvent(event);
}
