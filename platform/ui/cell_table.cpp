/*
 * Shows the rows of a TTableCells source in a Qt table view whose model holds a single page of
 * rows; top_ is the source row shown in the model's first row. Scrolling goes through the view's
 * vertical scroll bar, whose value follows top_. Each change of page goes through Show, which
 * hides model rows past the source's end and splits the selection into the part on the page, held
 * by the Qt selection model, and the parts above or below it, held in outside_. AllSelected joins
 * both back into source-row ranges, so the selection survives scrolling. The current cell and the
 * anchor are kept in source rows, and most methods return early until CreateWidget has made the
 * view.
 */
#include "ui/cell_table.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

#include "cell_table_parts.h"
#include "ui/messages.h"

std::string TTableCells::CellName(int row, int column) const
{
    // The cell's heading and its text joined, for example "Pitch: C4".
    return Heading(column) + ": " + Cell(row, column);
}
std::string TTableCells::CellDescription(int, int) const { return {}; }
bool TTableCells::IsEditable(int, int) const { return false; }
std::string TTableCells::EditText(int row, int column) const { return Cell(row, column); }

TCellTableControl::TCellTableControl(TWindow* parent, int id, TTableCells& cells, int x, int y, int w, int h)
    : TControl(parent, id, "", x, y, w, h), cells_(cells)
{
    Attr.Style |= Style::Border | Style::VScroll | Style::TabStop;
}

TCellTableControl::~TCellTableControl() = default;

QWidget* TCellTableControl::CreateWidget(QWidget* parent)
{
    // rows_ is read from the source here and afterwards changes only in RowsChanged.
    rows_ = cells_.RowCount();
    top_ = 0;
    view_ = new TView(*this, parent);
    model_ = new TModel(*this, view_);
    view_->setModel(model_);
    QItemSelectionModel* qtSelection = view_->selectionModel();
    // TSelection replaces the view's own selection model. The old one is deleted by hand because
    // setSelectionModel leaves it alive.
    view_->setSelectionModel(new TSelection(*this, model_, view_));
    delete qtSelection;
    // Widths set before creation are applied now; entries of 0 leave the column to the view.
    for (std::size_t c = 0; c < widths_.size(); ++c)
        if (widths_[c] > 0) view_->setColumnWidth(static_cast<int>(c), widths_[c]);
    if (!accessibleName_.empty()) view_->setAccessibleName(QString::fromStdString(accessibleName_));
    QObject::connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, view_, [this](int top) { OnScroll(top); });
    Show({});
    Watch(view_->viewport());
    return view_;
}

int TCellTableControl::PageRows() const
{
    // The rows of this page that hold source rows. With 40 model rows, 100 source rows and top_ at
    // 80, that is 20.
    return std::max(0, std::min(model_->rowCount({}), rows_ - top_));
}

void TCellTableControl::UpdateScrollRange()
{
    if (!view_) return;
    QScrollBar* bar = view_->verticalScrollBar();
    const int page = view_->RowsInView();
    // The range ends so that the last page ends at the last row: 100 rows with 25 in view give 0
    // to 75.
    bar->setRange(0, std::max(0, rows_ - page));
    bar->setPageStep(page);
    bar->setSingleStep(1);
    if (bar->value() != top_) bar->setValue(top_); // the scroll bar keeps it in range
}

void TCellTableControl::OnScroll(int top)
{
    if (!view_ || top == top_) return;
    if (view_->Editing()) {
        // The open editor belongs to a row of the page: the page stays where it is.
        view_->verticalScrollBar()->setValue(top_);
        return;
    }
    // The selection is saved in source rows before top_ changes, because the Qt selection is
    // relative to the old page.
    const std::vector<TRange> selection = AllSelected();
    top_ = top;
    Show(selection);
}

void TCellTableControl::EnsureVisible(int row)
{
    if (!view_ || row < 0 || row >= rows_) return;
    UpdateScrollRange();
    const int page = view_->RowsInView();
    // Scrolls as little as needed. A row above the page becomes the top row; a row below becomes
    // the last one in view, so row 30 with 25 in view puts 6 at the top. The scroll bar's signal
    // then moves top_ through OnScroll.
    if (row < top_) view_->verticalScrollBar()->setValue(row);
    else if (row >= top_ + page) view_->verticalScrollBar()->setValue(row - page + 1);
}

std::vector<TCellTableControl::TRange> TCellTableControl::AllSelected() const
{
    std::vector<TRange> all = outside_;
    if (!view_) return all;
    for (const QItemSelectionRange& r : view_->selectionModel()->selection()) {
        const int top = top_ + r.top();
        // Page-relative ranges are shifted by top_ and cut at the last source row, which drops
        // hidden rows past the end.
        const int bottom = std::min(top_ + r.bottom(), rows_ - 1);
        if (top <= bottom) all.push_back({top, bottom, r.left(), r.right()});
    }
    return all;
}

void TCellTableControl::Show(const std::vector<TRange>& selection)
{
    showing_ = true;
    const int first = top_;
    const int last = top_ + PageRows() - 1;
    outside_.clear();
    QItemSelection onPage;
    for (const TRange& r : selection) {
        // Parts of a range off the page go to outside_. With the page at 20..44, the range 10..30
        // keeps 10..19 there and selects model rows 0..10.
        if (r.top < first) outside_.push_back({r.top, std::min(r.bottom, first - 1), r.left, r.right});
        if (r.bottom > last) outside_.push_back({std::max(r.top, last + 1), r.bottom, r.left, r.right});
        const int top = std::max(r.top, first);
        const int bottom = std::min(r.bottom, last);
        if (top <= bottom)
            onPage.select(model_->index(top - top_, r.left), model_->index(bottom - top_, r.right));
    }
    for (int r = 0; r < model_->rowCount({}); ++r) {
        // Model rows past the source's end are hidden; a row is only touched when its state
        // changes.
        const bool hide = r >= PageRows();
        if (view_->isRowHidden(r) != hide) view_->setRowHidden(r, hide);
    }
    view_->selectionModel()->select(onPage, QItemSelectionModel::ClearAndSelect);
    // The current index is set only when the current row is visible on the page; otherwise it is
    // cleared. NoUpdate leaves the selection just made alone.
    const bool inView = currentRow_ >= top_ && currentRow_ < top_ + std::min(PageRows(), view_->RowsInView());
    view_->selectionModel()->setCurrentIndex(
        inView ? model_->index(currentRow_ - top_, std::max(0, currentColumn_)) : QModelIndex(),
        QItemSelectionModel::NoUpdate);
    showing_ = false;
    model_->AllChanged();
    view_->viewport()->update();
}

void TCellTableControl::MoveTo(int row, int column, bool extend)
{
    // The anchor moves with the cell unless the selection is being extended from an existing
    // anchor. Anchor (5,1) moved with shift to (8,3) selects rows 5..8, columns 1..3.
    if (!extend || anchorRow_ < 0) {
        anchorRow_ = row;
        anchorColumn_ = column;
    }
    const bool moved = row != currentRow_ || column != currentColumn_;
    currentRow_ = row;
    currentColumn_ = column;
    EnsureVisible(row);
    Show({{std::min(anchorRow_, row), std::max(anchorRow_, row), std::min(anchorColumn_, column),
           std::max(anchorColumn_, column)}});
    view_->scrollTo(model_->index(row - top_, column)); // the column, when it lies off to a side
    if (moved) Notify(LBN_SELCHANGE);
}

bool TCellTableControl::KeyMove(int key, bool control, bool shift)
{
    if (!view_ || rows_ == 0) return true;
    // With no current row the move starts from the top row. With no rows the key is swallowed, and
    // keys not handled return false.
    int row = currentRow_ >= 0 ? currentRow_ : top_;
    int column = std::max(0, currentColumn_);
    switch (key) {
    case Qt::Key_Up: row -= 1; break;
    case Qt::Key_Down: row += 1; break;
    case Qt::Key_PageUp: row -= view_->RowsInView(); break;
    case Qt::Key_PageDown: row += view_->RowsInView(); break;
    case Qt::Key_Home:
        row = 0;
        column = 0;
        break;
    case Qt::Key_End:
        row = rows_ - 1;
        column = model_->columnCount({}) - 1;
        break;
    default: return false;
    }
    (void)control;
    // The row is clamped to the source: PageDown from 90 with 25 in view and 100 rows lands on 99.
    MoveTo(std::clamp(row, 0, rows_ - 1), column, shift);
    return true;
}

QModelIndex TCellTableControl::StepCell(bool forward)
{
    const int columns = model_->columnCount({});
    if (rows_ == 0 || columns == 0) return {};
    int row = currentRow_ >= 0 ? currentRow_ : top_;
    // Moving past the last column goes to the first column of the next row, and past the last row
    // back to row 0. Backwards mirrors this: with 3 columns, forward from (4,2) gives (5,0).
    int column = currentColumn_ + (forward ? 1 : -1);
    if (column >= columns) {
        column = 0;
        row = row + 1 < rows_ ? row + 1 : 0;
    } else if (column < 0) {
        column = columns - 1;
        row = row > 0 ? row - 1 : rows_ - 1;
    }
    EnsureVisible(row);
    // The index is made after EnsureVisible, so it is relative to the page that now shows the row.
    return model_->index(row - top_, column);
}

void TCellTableControl::SelectAllRows()
{
    if (!view_ || rows_ == 0) return;
    Show({{0, rows_ - 1, 0, model_->columnCount({}) - 1}});
}

void TCellTableControl::RowsChanged()
{
    if (!view_) return;
    // While an editor is open, the update is queued and retried later.
    if (view_->Editing()) {
        // Not under an open editor (the edit that changed the rows may still be closing it).
        QMetaObject::invokeMethod(view_, [this] { RowsChanged(); }, Qt::QueuedConnection);
        return;
    }
    const int rows = cells_.RowCount();
    std::vector<TRange> selection = AllSelected();
    if (rows != rows_) {
        rows_ = rows;
        showing_ = true;
        model_->SetCount(std::min(rows, kCellTablePage));
        showing_ = false;
        view_->verticalHeader()->setOffset(0);
        // Another number of rows: the current row keeps its place where it still exists.
        const int keep = rows > 0 ? std::clamp(currentRow_, 0, rows - 1) : -1;
        currentRow_ = keep;
        currentColumn_ = keep >= 0 ? std::max(0, currentColumn_) : -1;
        anchorRow_ = currentRow_;
        anchorColumn_ = currentColumn_;
        selection.clear();
        if (keep >= 0) selection.push_back({keep, keep, currentColumn_, currentColumn_});
        UpdateScrollRange(); // the page may move up, to end at the last row
        EnsureVisible(keep);
    }
    // A marked row past the end is dropped.
    if (marked_ >= rows_) marked_ = -1;
    Show(selection);
}

int TCellTableControl::CurrentRow() const { return view_ ? currentRow_ : -1; }

int TCellTableControl::CurrentColumn() const { return view_ ? currentColumn_ : -1; }

void TCellTableControl::SetCurrent(int row, int column)
{
    if (!view_ || row < 0 || row >= rows_) return;
    // Rows outside the source are ignored; the column is clamped into the model's columns, and a
    // notification goes out only when the cell moved.
    const int c = std::clamp(column, 0, model_->columnCount({}) - 1);
    const bool moved = row != currentRow_ || c != currentColumn_;
    currentRow_ = row;
    currentColumn_ = c;
    anchorRow_ = row;
    anchorColumn_ = c;
    EnsureVisible(row);
    Show({{row, row, c, c}});
    view_->scrollTo(model_->index(row - top_, c));
    if (moved) Notify(LBN_SELCHANGE);
}

std::vector<int> TCellTableControl::SelectedRows() const
{
    std::vector<int> rows;
    if (!view_) return rows;
    std::vector<TRange> all = AllSelected();
    std::sort(all.begin(), all.end(), [](const TRange& a, const TRange& b) { return a.top < b.top; });
    // Ranges are sorted by their top, and rows under next are skipped, so each row is listed once
    // in ascending order: 3..6 and 5..8 give 3 to 8. With nothing selected, the current row is the
    // answer.
    int next = 0; // rows below next are already listed
    for (const TRange& r : all)
        for (int row = std::max(r.top, next); row <= r.bottom; ++row) rows.push_back(row), next = row + 1;
    if (rows.empty() && currentRow_ >= 0) rows.push_back(currentRow_);
    return rows;
}

void TCellTableControl::SetMarkedRow(int row, bool follow)
{
    if (row == marked_) return;
    const int was = marked_;
    // The mark is recorded even without a view. Both the old and the new row are redrawn, and
    // following scrolls only when the row is off screen.
    marked_ = row;
    if (!view_) return;
    model_->RowChanged(was);
    model_->RowChanged(row);
    if (follow && row >= 0 && row < rows_) {
        const int top = TopRow();
        if (row < top || row >= top + RowsInView()) ScrollToRow(row);
    }
}

int TCellTableControl::TopRow() const { return view_ ? top_ : 0; }

int TCellTableControl::RowsInView() const { return view_ ? view_->RowsInView() : 1; }

void TCellTableControl::ScrollToRow(int row)
{
    if (!view_) return;
    UpdateScrollRange();
    view_->verticalScrollBar()->setValue(row);
}

void TCellTableControl::SetColumnWidth(int column, int pixels)
{
    if (column < 0) return;
    // Widths are kept for CreateWidget; gaps before the column are filled with 0 and negative
    // columns are ignored.
    if (static_cast<int>(widths_.size()) <= column) widths_.resize(column + 1, 0);
    widths_[column] = pixels;
    if (view_) view_->setColumnWidth(column, pixels);
}

bool TCellTableControl::EditCurrent()
{
    if (!view_) return false;
    EnsureVisible(currentRow_);
    // There is no current index when the current cell is not on the page. The result says whether
    // an editor actually opened.
    if (!view_->currentIndex().isValid()) return false;
    view_->edit(view_->currentIndex());
    return IsEditing();
}

bool TCellTableControl::IsEditing() const
{
    return view_ && view_->Editing();
}

void TCellTableControl::SetAccessibleName(const std::string& name)
{
    // The name is kept so that CreateWidget can apply it to a view made later.
    accessibleName_ = name;
    if (view_) view_->setAccessibleName(QString::fromStdString(name));
}
