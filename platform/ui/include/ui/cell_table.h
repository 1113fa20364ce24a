#pragma once
// TCellTableControl: a table whose cells its owner keeps (TTableCells) and gives only for the
// rows in view, all rows of one height; the vertical scroll bar counts rows. It keeps no text
// and no item per row, and neither does Qt's table view under it: the view's model holds one
// page of rows (a fixed number, whatever the row count) starting at the first row in view, and
// scrolling, the keys and the current row move that page over the owner's rows. The selection
// is kept as ranges of rows and columns. A cell is edited
// in place from the keyboard: Enter (or F2, or a double click) opens the current cell, Enter
// keeps what was typed, Tab keeps it and opens the next cell that can be edited, Escape leaves
// the cell as it was. The owner takes or refuses the text (and says why itself). Arrows,
// Page Up/Down, Home and End (Ctrl+Home and Ctrl+End: the first and last row) move the current
// cell; Shift extends the selection of rows. The window under an open editor stays where it is.
// Each cell has a name and a description for screen readers (its column's heading and its text,
// unless the owner names it). One row may be marked (the row being played) in another colour.
// Notifications: LBN_SELCHANGE when the current cell moves, CTN_DELETE and CTN_INSERT for the
// Delete and Insert keys (the owner decides what they do). User-interface thread.
#include <string>
#include <vector>

#include "ui/control.h"

class QModelIndex;

constexpr int CTN_DELETE = 0x501; ///< Delete pressed while no cell is edited
constexpr int CTN_INSERT = 0x502; ///< Insert pressed while no cell is edited

/// The owner's side of a TCellTableControl: the rows and their cells, asked for on demand.
class ZUI_API TTableCells {
public:
    virtual ~TTableCells() = default;
    virtual int RowCount() const = 0;
    virtual int ColumnCount() const = 0;
    virtual std::string Heading(int column) const = 0;
    virtual std::string Cell(int row, int column) const = 0;
    /// What a screen reader says for the cell; default: its heading and its text.
    virtual std::string CellName(int row, int column) const;
    /// A longer description for a screen reader; default: none.
    virtual std::string CellDescription(int row, int column) const;
    virtual bool IsEditable(int row, int column) const;
    /// The text an edit of the cell starts with; default: the cell's text.
    virtual std::string EditText(int row, int column) const;
    /// The person typed text into the cell: true when it was taken.
    virtual bool SetCell(int row, int column, const std::string& text) = 0;
};

class ZUI_API TCellTableControl : public TControl {
public:
    /// A table of cells, which must outlive the control.
    TCellTableControl(TWindow* parent, int id, TTableCells& cells, int x, int y, int w, int h);
    ~TCellTableControl() override;

    /// The rows changed (their number or what they hold): shows them again, keeping the
    /// current cell's place where it still exists.
    void RowsChanged();
    int CurrentRow() const;    ///< −1 when there is none
    int CurrentColumn() const; ///< −1 when there is none
    /// Makes (row, column) the current cell, the only one selected, and scrolls it into view.
    void SetCurrent(int row, int column);
    /// The rows with a selected cell, in order (the current row when none is selected).
    std::vector<int> SelectedRows() const;
    /// Marks row as the row being played (−1: none); scrolls it into view when follow is set.
    void SetMarkedRow(int row, bool follow);
    int MarkedRow() const { return marked_; }
    /// The first row in view and how many rows fit in view.
    int TopRow() const;
    int RowsInView() const;
    /// Scrolls so that row is the first in view (as the scroll bar's thumb does).
    void ScrollToRow(int row);
    void SetColumnWidth(int column, int pixels);
    /// Opens the current cell for editing, as Enter does; false when it cannot be edited.
    bool EditCurrent();
    bool IsEditing() const;
    /// The name a screen reader gives the table.
    void SetAccessibleName(const std::string& name);

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    class TModel;
    class TView;
    class TSelection;
    /// Rows top..bottom and columns left..right, counted over all the owner's rows.
    struct TRange {
        int top, bottom, left, right;
    };
    int PageRows() const;                       // rows in the model (one page)
    void UpdateScrollRange();                   // the scroll bar over all rows
    void OnScroll(int top);                     // moves the page to start at top
    void EnsureVisible(int row);                // scrolls the least that shows row
    std::vector<TRange> AllSelected() const;    // the selection over all rows
    void Show(const std::vector<TRange>& selection); // gives the page its cells, selection and current cell
    void MoveTo(int row, int column, bool extend);   // a key moved the current cell
    bool KeyMove(int key, bool control, bool shift);
    QModelIndex StepCell(bool forward);         // Tab and Shift+Tab: the next cell, scrolled into view
    void SelectAllRows();

    TTableCells& cells_;
    TModel* model_ = nullptr; // owned by the view once created
    TView* view_ = nullptr;
    int marked_ = -1;
    int rows_ = 0;            // the owner's row count when last told
    int top_ = 0;             // the first row of the page, the first row in view
    int currentRow_ = -1, currentColumn_ = -1;
    int anchorRow_ = -1, anchorColumn_ = -1; // where a Shift range starts
    bool showing_ = false;    // the page is being given its selection: not the person's doing
    std::vector<TRange> outside_; // the selected ranges outside the page (the page's are Qt's)
    std::vector<int> widths_;
    std::string accessibleName_;
};
