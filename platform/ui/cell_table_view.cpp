#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "cell_table_parts.h"
#include "ui/messages.h"

// The model: one page of the owner's rows, each cell asked for when the view paints it or a
// screen reader reads it.
TCellTableControl::TModel::TModel(TCellTableControl& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table), columns_(table.cells_.ColumnCount()),
      count_(std::min(table.rows_, kCellTablePage))
{
}

void TCellTableControl::TModel::SetCount(int count)
{
    if (count > count_) {
        beginInsertRows({}, count_, count - 1);
        count_ = count;
        endInsertRows();
    } else if (count < count_) {
        beginRemoveRows({}, count, count_ - 1);
        count_ = count;
        endRemoveRows();
    }
}

int TCellTableControl::TModel::Row(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() >= columns_ || index.row() >= count_) return -1;
    const long long row = static_cast<long long>(table_.top_) + index.row();
    return row < table_.rows_ ? static_cast<int>(row) : -1;
}

QVariant TCellTableControl::TModel::data(const QModelIndex& index, int role) const
{
    const int row = Row(index);
    if (row < 0) return {};
    const TTableCells& cells = table_.cells_;
    switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(cells.Cell(row, index.column()));
    case Qt::EditRole: return QString::fromStdString(cells.EditText(row, index.column()));
    case Qt::AccessibleTextRole: return QString::fromStdString(cells.CellName(row, index.column()));
    case Qt::AccessibleDescriptionRole: return QString::fromStdString(cells.CellDescription(row, index.column()));
    case Qt::BackgroundRole:
        if (row == table_.marked_) return QColor(255, 224, 128);
        return {};
    default: return {};
    }
}

QVariant TCellTableControl::TModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section >= columns_) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return QString::fromStdString(table_.cells_.Heading(section));
    return {};
}

Qt::ItemFlags TCellTableControl::TModel::flags(const QModelIndex& index) const
{
    const int row = Row(index);
    if (row < 0) return Qt::NoItemFlags;
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (table_.cells_.IsEditable(row, index.column())) f |= Qt::ItemIsEditable;
    return f;
}

bool TCellTableControl::TModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = Row(index);
    if (role != Qt::EditRole || row < 0) return false;
    return table_.cells_.SetCell(row, index.column(), value.toString().toStdString());
}

void TCellTableControl::TModel::AllChanged()
{
    if (columns_ > 0 && count_ > 0) emit dataChanged(index(0, 0), index(count_ - 1, columns_ - 1));
}

void TCellTableControl::TModel::RowChanged(int row)
{
    const long long r = static_cast<long long>(row) - table_.top_;
    if (row >= 0 && r >= 0 && r < count_ && columns_ > 0)
        emit dataChanged(index(static_cast<int>(r), 0), index(static_cast<int>(r), columns_ - 1));
}

// A selection the person clears (a click, a plain arrow key, Tab) clears the ranges outside
// the page as well.
void TCellTableControl::TSelection::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command)
{
    if ((command & QItemSelectionModel::Clear) && !table_.showing_) table_.outside_.clear();
    QItemSelectionModel::select(selection, command);
}

// The view: rows of one height; Enter opens the current cell, Delete and Insert are told to
// the owner as notifications; the keys that move between rows, Tab at a row's end and the
// scroll bar move the page.
TCellTableControl::TView::TView(TCellTableControl& table, QWidget* parent) : QTableView(parent), table_(table)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setTabKeyNavigation(true);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
}

int TCellTableControl::TView::RowsInView() const
{
    const int rows = viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize());
    return std::clamp(rows, 1, kCellTablePage - 1);
}

void TCellTableControl::TView::keyPressEvent(QKeyEvent* event)
{
    if (state() != EditingState) {
        const bool control = event->modifiers() & Qt::ControlModifier;
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (currentIndex().isValid() && edit(currentIndex(), EditKeyPressed, event)) return;
            break;
        case Qt::Key_Delete:
            table_.Notify(CTN_DELETE);
            return;
        case Qt::Key_Insert:
            table_.Notify(CTN_INSERT);
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (table_.KeyMove(event->key(), control, shift)) return;
            break;
        case Qt::Key_Home:
        case Qt::Key_End:
            if (control && table_.KeyMove(event->key(), control, shift)) return;
            break;
        default: break;
        }
    }
    QTableView::keyPressEvent(event);
}

void TCellTableControl::TView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (table_.showing_ || !current.isValid()) return;
    table_.currentRow_ = table_.top_ + current.row();
    table_.currentColumn_ = current.column();
    if (!(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)) {
        table_.anchorRow_ = table_.currentRow_;
        table_.anchorColumn_ = table_.currentColumn_;
    }
    if (current.row() >= RowsInView()) {
        // A click on the row cut by the bottom edge: show it whole once the click is done.
        QMetaObject::invokeMethod(this, [this] { table_.EnsureVisible(table_.currentRow_); }, Qt::QueuedConnection);
    }
    table_.Notify(LBN_SELCHANGE);
}

QModelIndex TCellTableControl::TView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (action == MoveNext || action == MovePrevious) return table_.StepCell(action == MoveNext);
    return QTableView::moveCursor(action, modifiers);
}

// Qt's table would scroll its own rows to show a cell; here only the columns scroll, the rows
// are the page's, moved by the control.
void TCellTableControl::TView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QScrollBar* bar = verticalScrollBar();
    const QSignalBlocker block(bar);
    const int keep = bar->value();
    QTableView::scrollTo(index, hint);
    bar->setValue(keep);
}

void TCellTableControl::TView::selectAll() { table_.SelectAllRows(); }

// Qt's table sets the vertical scroll bar for the page's rows; it is set again for all rows.
void TCellTableControl::TView::updateGeometries()
{
    if (inGeometry_) return;
    inGeometry_ = true;
    QScrollBar* bar = verticalScrollBar();
    const int keep = bar->value();
    {
        const QSignalBlocker block(bar);
        QTableView::updateGeometries();
        verticalHeader()->setOffset(0);
        bar->setValue(keep);
    }
    table_.UpdateScrollRange();
    inGeometry_ = false;
}

void TCellTableControl::TView::scrollContentsBy(int dx, int)
{
    // The rows never move in the viewport: the scroll bar's value moves the page instead.
    if (dx != 0) QTableView::scrollContentsBy(dx, 0);
}

void TCellTableControl::TView::doItemsLayout()
{
    QTableView::doItemsLayout();
    verticalHeader()->setOffset(0); // Qt's table would scroll its rows to the scroll bar's value
}
