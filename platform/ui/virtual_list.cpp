/*
 * A list control that keeps only a row count in its model and reads each row's text from a
 * TListLines when the view asks for it. AddString and ClearList change the lines first and then
 * bring the model up to date. A selection made before the widget exists is kept in pendingSel_,
 * and CreateWidget applies it when it builds the view. Selection changes and double clicks reach
 * the window as LBN_SELCHANGE and LBN_DBLCLK notifications.
 */
#include "ui/virtual_list.h"

#include <QAbstractListModel>

#include "rows_view.h"

// The rows of the view: as many as the lines it was last told of, each formatted by the
// lines' owner when the view asks for it (only rows in view are asked for).
class TVirtualListControl::TModel : public QAbstractListModel {
public:
    // rows_ starts at the current line count, so a model built after lines were added shows all of
    // them without a reset.
    TModel(TListLines& lines, QObject* parent) : QAbstractListModel(parent), lines_(lines), rows_(lines.Count()) {}

    // The list is flat: only the invisible root has rows.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The row is checked against rows_, the count the view was last told of, not against the
        // current line count.
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows_) return {};
        return QString::fromStdString(lines_.Line(index.row()));
    }

    // Brings the rows up to the lines: appended rows are inserted (the selection and the
    // scrolling stay), anything else resets the view.
    void Sync()
    {
        const int n = lines_.Count();
        // Growth becomes an insertion of the new tail. For example, rows_ = 3 and n = 5 inserts
        // rows 3 and 4.
        if (n > rows_) {
            beginInsertRows({}, rows_, n - 1);
            rows_ = n;
            endInsertRows();
        } else if (n < rows_) {
            // A shrink cannot be described row by row, because the model does not know which lines
            // went, so the view is reset.
            beginResetModel();
            rows_ = n;
            endResetModel();
        }
    }

    void Reset()
    {
        beginResetModel();
        rows_ = lines_.Count();
        endResetModel();
    }

private:
    TListLines& lines_;
    int rows_;
};

namespace {

TRowsView* View(const TWindow* w) { return static_cast<TRowsView*>(w->Widget()); }

}  // namespace

TVirtualListControl::TVirtualListControl(TWindow* parent, int id, TListLines& lines, int x, int y, int w, int h)
    : TControl(parent, id, "", x, y, w, h), lines_(lines)
{
    Attr.Style |= Style::Border | Style::VScroll | Style::TabStop;
}

TVirtualListControl::~TVirtualListControl() = default;

QWidget* TVirtualListControl::CreateWidget(QWidget* parent)
{
    auto* view = new TRowsView(parent);
    model_ = new TModel(lines_, view);
    view->setModel(model_);
    // The stored index is applied only if it is still within the lines.
    if (pendingSel_ >= 0 && pendingSel_ < lines_.Count()) view->setCurrentIndex(model_->index(pendingSel_));
    // The view is the context object, so both connections end when the view is deleted.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [this] { Notify(LBN_SELCHANGE); });
    QObject::connect(view, &QAbstractItemView::doubleClicked, view, [this] { Notify(LBN_DBLCLK); });
    Watch(view->viewport());
    return view;
}

int TVirtualListControl::AddString(const char* text)
{
    const int index = lines_.AddString(text);
    LinesChanged();
    return index;
}

void TVirtualListControl::ClearList()
{
    lines_.Clear();
    // Clearing also drops any selection that was requested before creation.
    pendingSel_ = -1;
    if (IsCreated() && model_) model_->Reset();
}

void TVirtualListControl::LinesChanged()
{
    if (IsCreated() && model_) model_->Sync();
}

int TVirtualListControl::GetCount() const { return lines_.Count(); }

std::string TVirtualListControl::GetString(int index) const { return lines_.Line(index); }

int TVirtualListControl::GetSelIndex() const
{
    // Before creation this answers with the last requested index, unchecked against the count.
    if (!IsCreated()) return pendingSel_;
    const TRowsView* v = View(this);
    // A current index without a selection counts as no selection (-1).
    return v->selectionModel()->hasSelection() ? v->currentIndex().row() : -1;
}

void TVirtualListControl::SetSelIndex(int index)
{
    // The index is stored even when the widget exists, so a view created later gets it again. This
    // is the last index set here, not a row the user picked.
    pendingSel_ = index;
    if (!IsCreated()) return;
    TRowsView* v = View(this);
    // The index is compared with the model's rows, not with the lines, so lines added without
    // LinesChanged cannot be selected yet. An index of -1 clears the selection.
    if (index < 0 || index >= model_->rowCount({})) {
        v->clearSelection();
        return;
    }
    const QModelIndex i = model_->index(index);
    v->setCurrentIndex(i);
    v->scrollTo(i);
}

std::string TVirtualListControl::GetSelString() const
{
    const int i = GetSelIndex();
    return i < 0 ? "" : GetString(i);
}
