#include "ui/cell_table.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <set>

#include "ui/messages.h"

std::string TTableCells::CellName(int row, int column) const
{
    return Heading(column) + ": " + Cell(row, column);
}
std::string TTableCells::CellDescription(int, int) const { return {}; }
bool TTableCells::IsEditable(int, int) const { return false; }
std::string TTableCells::EditText(int row, int column) const { return Cell(row, column); }

// The cells as the view sees them: as many rows as the owner had when last told, each cell
// asked for when the view paints it or a screen reader reads it.
class TCellTableControl::TModel : public QAbstractTableModel {
public:
    TModel(TCellTableControl& table, QObject* parent)
        : QAbstractTableModel(parent), table_(table), rows_(table.cells_.RowCount()),
          columns_(table.cells_.ColumnCount())
    {
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : columns_; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows_ || index.column() >= columns_) return {};
        const TTableCells& cells = table_.cells_;
        switch (role) {
        case Qt::DisplayRole: return QString::fromStdString(cells.Cell(index.row(), index.column()));
        case Qt::EditRole: return QString::fromStdString(cells.EditText(index.row(), index.column()));
        case Qt::AccessibleTextRole: return QString::fromStdString(cells.CellName(index.row(), index.column()));
        case Qt::AccessibleDescriptionRole:
            return QString::fromStdString(cells.CellDescription(index.row(), index.column()));
        case Qt::BackgroundRole:
            if (index.row() == table_.marked_) return QColor(255, 224, 128);
            return {};
        default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section >= columns_) return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return QString::fromStdString(table_.cells_.Heading(section));
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (index.isValid() && index.row() < rows_ && table_.cells_.IsEditable(index.row(), index.column()))
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid() || index.row() >= rows_) return false;
        return table_.cells_.SetCell(index.row(), index.column(), value.toString().toStdString());
    }

    // Brings the rows up to the owner's: the same number repaints, another number resets.
    void Sync()
    {
        const int n = table_.cells_.RowCount();
        if (n != rows_) {
            beginResetModel();
            rows_ = n;
            endResetModel();
        } else if (rows_ > 0) {
            emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
        }
    }

    void RowChanged(int row)
    {
        if (row >= 0 && row < rows_) emit dataChanged(index(row, 0), index(row, columns_ - 1));
    }

private:
    TCellTableControl& table_;
    int rows_;
    int columns_;
};

// A table view whose rows are all of one height, scrolled a row at a time; Enter opens the
// current cell, Delete and Insert are told to the owner as notifications.
class TCellTableControl::TView : public QTableView {
public:
    bool Editing() const { return state() == EditingState; }

    TView(TCellTableControl& table, QWidget* parent) : QTableView(parent), table_(table)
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

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (state() != EditingState) {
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
            default: break;
            }
        }
        QTableView::keyPressEvent(event);
    }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        QTableView::currentChanged(current, previous);
        table_.Notify(LBN_SELCHANGE);
    }

private:
    TCellTableControl& table_;
};

TCellTableControl::TCellTableControl(TWindow* parent, int id, TTableCells& cells, int x, int y, int w, int h)
    : TControl(parent, id, "", x, y, w, h), cells_(cells)
{
    Attr.Style |= Style::Border | Style::VScroll | Style::TabStop;
}

TCellTableControl::~TCellTableControl() = default;

QWidget* TCellTableControl::CreateWidget(QWidget* parent)
{
    view_ = new TView(*this, parent);
    model_ = new TModel(*this, view_);
    view_->setModel(model_);
    for (std::size_t c = 0; c < widths_.size(); ++c)
        if (widths_[c] > 0) view_->setColumnWidth(static_cast<int>(c), widths_[c]);
    if (!accessibleName_.empty()) view_->setAccessibleName(QString::fromStdString(accessibleName_));
    Watch(view_->viewport());
    return view_;
}

void TCellTableControl::RowsChanged()
{
    if (!view_) return;
    if (view_->Editing()) {
        // Not under an open editor (the edit that changed the rows may still be closing it).
        QMetaObject::invokeMethod(view_, [this] { RowsChanged(); }, Qt::QueuedConnection);
        return;
    }
    const int row = CurrentRow();
    const int column = std::max(0, CurrentColumn());
    const int top = TopRow();
    const int rowsBefore = model_->rowCount({});
    model_->Sync();
    const int rows = model_->rowCount({});
    if (rows != rowsBefore && rows > 0) {
        const int keep = std::clamp(row, 0, rows - 1);
        view_->selectionModel()->setCurrentIndex(model_->index(keep, column), QItemSelectionModel::ClearAndSelect);
        view_->verticalScrollBar()->setValue(top);
        view_->scrollTo(model_->index(keep, column));
    }
    if (marked_ >= rows) marked_ = -1;
    view_->viewport()->update();
}

int TCellTableControl::CurrentRow() const
{
    return view_ && view_->currentIndex().isValid() ? view_->currentIndex().row() : -1;
}

int TCellTableControl::CurrentColumn() const
{
    return view_ && view_->currentIndex().isValid() ? view_->currentIndex().column() : -1;
}

void TCellTableControl::SetCurrent(int row, int column)
{
    if (!view_ || row < 0 || row >= model_->rowCount({})) return;
    const QModelIndex i = model_->index(row, std::clamp(column, 0, model_->columnCount({}) - 1));
    view_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    view_->scrollTo(i);
}

std::vector<int> TCellTableControl::SelectedRows() const
{
    std::vector<int> rows;
    if (!view_) return rows;
    std::set<int> unique;
    for (const QItemSelectionRange& range : view_->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r) unique.insert(r);
    rows.assign(unique.begin(), unique.end());
    if (rows.empty() && CurrentRow() >= 0) rows.push_back(CurrentRow());
    return rows;
}

void TCellTableControl::SetMarkedRow(int row, bool follow)
{
    if (row == marked_) return;
    const int was = marked_;
    marked_ = row;
    if (!view_) return;
    model_->RowChanged(was);
    model_->RowChanged(row);
    if (follow && row >= 0 && row < model_->rowCount({})) {
        const int top = TopRow();
        if (row < top || row >= top + RowsInView()) ScrollToRow(row);
    }
}

int TCellTableControl::TopRow() const { return view_ ? view_->verticalScrollBar()->value() : 0; }

int TCellTableControl::RowsInView() const
{
    if (!view_) return 1;
    return std::max(1, view_->viewport()->height() / std::max(1, view_->verticalHeader()->defaultSectionSize()));
}

void TCellTableControl::ScrollToRow(int row)
{
    if (view_) view_->verticalScrollBar()->setValue(row);
}

void TCellTableControl::SetColumnWidth(int column, int pixels)
{
    if (column < 0) return;
    if (static_cast<int>(widths_.size()) <= column) widths_.resize(column + 1, 0);
    widths_[column] = pixels;
    if (view_) view_->setColumnWidth(column, pixels);
}

bool TCellTableControl::EditCurrent()
{
    if (!view_ || !view_->currentIndex().isValid()) return false;
    view_->edit(view_->currentIndex());
    return IsEditing();
}

bool TCellTableControl::IsEditing() const
{
    return view_ && view_->Editing();
}

void TCellTableControl::SetAccessibleName(const std::string& name)
{
    accessibleName_ = name;
    if (view_) view_->setAccessibleName(QString::fromStdString(name));
}
