#pragma once
// TRowsView: an item view of one column of rows of the same height, for lists of millions of
// rows. It keeps nothing per row: the row at a point, the rectangle of a row and the scrolling
// are arithmetic on the row height, and painting asks the model only for the rows in view.
// The vertical scroll bar counts rows. Selection, the current row, keys, clicks and double
// clicks are the item view's own. User-interface thread.
#include <QAbstractItemView>

class TRowsView : public QAbstractItemView {
public:
    explicit TRowsView(QWidget* parent);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void updateGeometries() override;
    void reset() override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override { return TopRow() * RowHeight(); }
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;

private:
    int Rows() const;
    int TopRow() const;
    int RowHeight() const;           // pixels, at least 1
    int RowsInView() const;          // rows that fit wholly in the viewport, at least 1
    void UpdateScrollRange();
    mutable int rowHeight_ = 0;      // 0: to be measured
};
