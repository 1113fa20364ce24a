#pragma once
// The Qt side of TCellTableControl: a model of one page of rows (row r of the model is the
// owner's row top + r), a selection model that tells the control when the person cleared the
// selection, and a table view whose vertical scroll bar counts all the owner's rows while its
// own rows never scroll. User-interface thread.
#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QTableView>

#include "ui/cell_table.h"

/// Rows in the model at most: more than the tallest view shows, whatever the owner's row count.
/// The model has this many rows (fewer when the owner has fewer); those of the page that fall
/// past the owner's last row are hidden.
constexpr int kCellTablePage = 256;

class TCellTableControl::TModel : public QAbstractTableModel {
public:
    TModel(TCellTableControl& table, QObject* parent);
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count_; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : columns_; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    /// Every cell of the page changed (the page moved or the rows changed).
    void AllChanged();
    /// The owner's row changed, when it is on the page.
    void RowChanged(int row);
    /// Rows in the model: kCellTablePage, or the owner's row count when smaller.
    void SetCount(int count);

private:
    int Row(const QModelIndex& index) const; // the owner's row, −1 past the last
    TCellTableControl& table_;
    int columns_;
    int count_;
};

class TCellTableControl::TSelection : public QItemSelectionModel {
public:
    TSelection(TCellTableControl& table, QAbstractItemModel* model, QObject* parent)
        : QItemSelectionModel(model, parent), table_(table)
    {
    }
    using QItemSelectionModel::select;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;

private:
    TCellTableControl& table_;
};

class TCellTableControl::TView : public QTableView {
public:
    TView(TCellTableControl& table, QWidget* parent);
    bool Editing() const { return state() == EditingState; }
    /// Rows that fit wholly in view, at least 1.
    int RowsInView() const;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void selectAll() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void doItemsLayout() override;

private:
    TCellTableControl& table_;
    bool inGeometry_ = false;
};
