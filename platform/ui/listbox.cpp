/*
 * A list box control on a QListWidget. Before the control is created, lines and the selection are
 * kept in pending_ and pendingSel_; CreateWidget moves them into the widget, and every later call
 * reads or changes the widget directly. A change of the current row sends LBN_SELCHANGE and a
 * double click sends LBN_DBLCLK through Notify.
 */
#include "ui/listbox.h"

#include <QListWidget>
#include <QScrollBar>

namespace {
// Valid only after creation, since the client widget is the QListWidget that CreateWidget returns;
// callers check IsCreated first.
QListWidget* List(const TWindow* w) { return static_cast<QListWidget*>(w->Widget()); }
}  // namespace

TListBoxControl::TListBoxControl(TWindow* parent, int id, int x, int y, int w, int h)
    : TControl(parent, id, "", x, y, w, h)
{
    // Only this constructor adds the border, scroll bar and tab stop; the id-only constructor
    // keeps TControl's style.
    Attr.Style |= Style::Border | Style::VScroll | Style::TabStop;
}

TListBoxControl::TListBoxControl(TWindow* parent, int id) : TControl(parent, id) {}

QWidget* TListBoxControl::CreateWidget(QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setSortingEnabled(false);
    // Uniform sizes take the first line's size for every line (and cut longer ones).
    list->setUniformItemSizes(!wholeLines_);
    if (wholeLines_) list->setTextElideMode(Qt::ElideNone);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Pending lines go in the order they were added, with sorting off, so the indexes AddString
    // returned before creation stay correct.
    for (const auto& line : pending_) list->addItem(QString::fromStdString(line));
    pending_.clear();
    // Applied after the lines exist so the index refers to them; -1 sets no current row.
    if (pendingSel_ >= 0) list->setCurrentRow(pendingSel_);
    // The list is the connection's context object, so these notifications stop when the widget is
    // deleted.
    QObject::connect(list, &QListWidget::currentRowChanged, list, [this] { Notify(LBN_SELCHANGE); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] { Notify(LBN_DBLCLK); });
    Watch(list->viewport());
    // Keys reach the list itself, not its viewport: its message map sees them too.
    Watch(list);
    return list;
}

int TListBoxControl::AddString(const char* text)
{
    // A null text adds an empty line.
    const std::string line = text ? text : "";
    if (!IsCreated()) {
        pending_.push_back(line);
        // Before creation the index is the line's place in pending_; for example, a fourth pending
        // line returns 3.
        return static_cast<int>(pending_.size()) - 1;
    }
    List(this)->addItem(QString::fromStdString(line));
    return List(this)->count() - 1;
}

void TListBoxControl::ClearList()
{
    pending_.clear();
    if (IsCreated()) List(this)->clear();
}

int TListBoxControl::GetCount() const
{
    return IsCreated() ? List(this)->count() : static_cast<int>(pending_.size());
}

std::string TListBoxControl::GetString(int index) const
{
    if (!IsCreated()) return index >= 0 && index < static_cast<int>(pending_.size()) ? pending_[static_cast<size_t>(index)] : "";
    const QListWidgetItem* item = List(this)->item(index);
    return item ? item->text().toStdString() : "";
}

int TListBoxControl::GetSelIndex() const
{
    if (!IsCreated()) return pendingSel_;
    const QListWidget* l = List(this);
    // The current row can stay set after clearSelection, so an empty selection reports -1.
    return l->selectedItems().isEmpty() ? -1 : l->currentRow();
}

void TListBoxControl::SetSelIndex(int index)
{
    // Kept after creation as well, so a later CreateWidget selects it again.
    pendingSel_ = index;
    if (!IsCreated()) return;
    QListWidget* l = List(this);
    // Any index outside 0..count-1, including -1, clears the selection and leaves the current row
    // unchanged.
    if (index < 0 || index >= l->count()) l->clearSelection();
    else {
        l->setCurrentRow(index);
        l->scrollToItem(l->item(index));
    }
}

int TListBoxControl::WidthForLines() const
{
    if (!IsCreated()) return 0;
    const QListWidget* l = List(this);
    int widest = 0;
    const QFontMetrics fm(l->font());
    for (int i = 0; i < l->count(); ++i) widest = std::max(widest, fm.horizontalAdvance(l->item(i)->text()));
    // The item's own margins, the frame on both sides and the vertical scroll bar.
    const int margins = 2 * l->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, l) + 8;
    // The widest text, plus margins, both frame edges and the scroll bar. For example, text 120,
    // focus margin 1, frame 1 and scroll bar 16 gives 120 + 10 + 2 + 16 = 148.
    return widest + margins + 2 * l->frameWidth() + l->verticalScrollBar()->sizeHint().width();
}

std::string TListBoxControl::GetSelString() const
{
    // Before creation this reads the pending lines.
    const int i = GetSelIndex();
    return i < 0 ? "" : GetString(i);
}
