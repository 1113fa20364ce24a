/*
 * Builds and edits menus as Qt widgets: a menu bar from a resource template, or pop-ups made by
 * hand. Each command item is a QAction that holds its command id in a property. When an item is
 * triggered, Fire sends the command to a window. It tries the owner handle that TrackPopup stored
 * on a pop-up, then a frame window whose menu widget shows the action, then one among the action's
 * parents. Position methods see only the top level's actions. Command methods search the whole
 * tree by id.
 */
#include "ui/menu.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "ui/frame_window.h"
#include "ui/resources.h"
#include "ui/window.h"

namespace {

const char* const kCommand = "zelmoraCommand";
// The handle is stored, not the object, so a pop-up outlives its window without holding a stale
// pointer.
const char* const kOwner = "zelmoraOwner";  // on a pop-up shown by TrackPopup: the owner's handle

QList<QAction*> ActionsOf(QWidget* w) { return w ? w->actions() : QList<QAction*>(); }

// Finds the frame window that owns the menu tree an action is in, and sends it the command.
void Fire(QAction* action)
{
    const int id = action->property(kCommand).toInt();
    // A pop-up shown by TrackPopup wins. The search stops there even when the owner window is
    // gone, so the command is then dropped.
    for (QObject* p = action->parent(); p; p = p->parent())
        if (p->property(kOwner).isValid()) {
            if (TWindow* w = TWindow::FromHandle(static_cast<HWND>(p->property(kOwner).toLongLong())))
                w->SendMessage(WM_COMMAND, static_cast<WPARAM>(id));
            return;
        }
    // Next come the widgets that show the action, and their parents, up to a frame window's menu
    // widget.
    for (QObject* o : action->associatedObjects()) {
        for (QObject* p = o; p; p = p->parent()) {
            if (TFrameWindow* f = TFrameWindow::FromMenuWidget(p)) {
                f->DispatchCommand(id);
                return;
            }
        }
    }
    // Last comes the action's own parent chain, for actions not shown anywhere yet.
    for (QObject* p = action->parent(); p; p = p->parent())
        if (TFrameWindow* f = TFrameWindow::FromMenuWidget(p)) return f->DispatchCommand(id);
}

QAction* NewItem(QWidget* menu, int id, const std::string& text)
{
    // The menu parents the action, so deleting the menu deletes the action.
    auto* a = new QAction(QString::fromStdString(text), menu);
    a->setProperty(kCommand, id);
    // The action is its own context object, so the connection ends with it.
    QObject::connect(a, &QAction::triggered, a, [a] { Fire(a); });
    return a;
}

// Recurses into pop-ups. Each sub-menu is parented to its menu and shown through its menuAction.
void Build(QWidget* menu, const std::vector<TMenuItemTemplate>& items)
{
    for (const auto& it : items) {
        switch (it.kind) {
        case TMenuItemTemplate::Kind::Separator: {
            auto* s = new QAction(menu);
            s->setSeparator(true);
            menu->addAction(s);
            break;
        }
        case TMenuItemTemplate::Kind::Popup: {
            auto* sub = new QMenu(QString::fromStdString(it.text), menu);
            Build(sub, it.items);
            menu->addAction(sub->menuAction());
            break;
        }
        case TMenuItemTemplate::Kind::Item: {
            QAction* a = NewItem(menu, it.id, it.text);
            // Only items checked in the template become checkable; CheckCommand makes others
            // checkable later.
            if (it.checked) {
                a->setCheckable(true);
                a->setChecked(true);
            }
            a->setEnabled(!it.grayed);
            menu->addAction(a);
            break;
        }
        }
    }
}

// The action with command id below w, and the widget that holds it.
QAction* Find(QWidget* w, int id, QWidget** holder)
{
    // Depth-first, in menu order: a sub-menu is searched before the items after it, and the first
    // match wins. holder receives the widget whose action list contains the match.
    for (QAction* a : ActionsOf(w)) {
        if (a->menu()) {
            if (QAction* f = Find(a->menu(), id, holder)) return f;
        } else if (!a->isSeparator() && a->property(kCommand).isValid() && a->property(kCommand).toInt() == id) {
            if (holder) *holder = w;
            return a;
        }
    }
    return nullptr;
}

}  // namespace

// The pop-up has no parent. AppendPopup or ReplaceWithPopup give it one, TrackPopup makes it
// delete itself on close, or Destroy deletes it.
TMenu TMenu::CreatePopup(const std::string& title) { return TMenu(new QMenu(QString::fromStdString(title))); }

TMenu TMenu::LoadBar(const std::string& name)
{
    const auto* items = TResources::Instance().Menu(name);
    // Returns a null TMenu when the resource is missing or fails to parse.
    return items ? BuildBar(*items) : TMenu();
}

TMenu TMenu::BuildBar(const std::vector<TMenuItemTemplate>& items)
{
    auto* bar = new QMenuBar;
    // Keeps the bar inside the window rather than in a platform-wide menu bar.
    bar->setNativeMenuBar(false);
    Build(bar, items);
    return TMenu(bar);
}

bool TMenu::IsNull() const { return widget_ == nullptr; }
// Counts separators and pop-up entries as positions.
int TMenu::GetItemCount() const { return static_cast<int>(ActionsOf(widget_).size()); }

QAction* TMenu::ActionAt(int pos) const
{
    const auto actions = ActionsOf(widget_);
    // Out of range gives null, so position methods then return false, -1 or an empty string.
    return pos >= 0 && pos < actions.size() ? actions[pos] : nullptr;
}

TMenu TMenu::GetSubMenu(int pos) const
{
    QAction* a = ActionAt(pos);
    return a && a->menu() ? TMenu(a->menu()) : TMenu();
}

int TMenu::GetItemId(int pos) const
{
    QAction* a = ActionAt(pos);
    // Pop-up entries and separators have no command id and give -1.
    return a && !a->menu() && !a->isSeparator() ? a->property(kCommand).toInt() : -1;
}

std::string TMenu::GetItemText(int pos) const
{
    QAction* a = ActionAt(pos);
    return a ? a->text().toStdString() : std::string();
}

std::string TMenu::GetTitle() const
{
    // Only a QMenu has a title; a bar gives an empty string.
    auto* m = qobject_cast<QMenu*>(widget_);
    return m ? m->title().toStdString() : std::string();
}

QAction* TMenu::FindCommand(int id) const { return Find(widget_, id, nullptr); }

bool TMenu::EnableCommand(int id, bool enable)
{
    QAction* a = FindCommand(id);
    if (a) a->setEnabled(enable);
    return a != nullptr;
}

bool TMenu::EnablePosition(int pos, bool enable)
{
    QAction* a = ActionAt(pos);
    if (a) a->setEnabled(enable);
    return a != nullptr;
}

bool TMenu::CheckCommand(int id, bool check)
{
    QAction* a = FindCommand(id);
    if (!a) return false;
    // Made checkable first, since setChecked does nothing on an action that is not checkable.
    a->setCheckable(true);
    a->setChecked(check);
    return true;
}

bool TMenu::CheckPosition(int pos, bool check)
{
    QAction* a = ActionAt(pos);
    if (!a || a->menu() || a->isSeparator()) return false;
    a->setCheckable(true);
    a->setChecked(check);
    return true;
}

bool TMenu::IsCommandEnabled(int id) const
{
    QAction* a = FindCommand(id);
    return a && a->isEnabled();
}

bool TMenu::IsCommandChecked(int id) const
{
    QAction* a = FindCommand(id);
    return a && a->isChecked();
}

bool TMenu::IsPositionEnabled(int pos) const
{
    QAction* a = ActionAt(pos);
    return a && a->isEnabled();
}

bool TMenu::IsPositionChecked(int pos) const
{
    QAction* a = ActionAt(pos);
    return a && a->isChecked();
}

void TMenu::AppendItem(int id, const std::string& text)
{
    if (widget_) widget_->addAction(NewItem(widget_, id, text));
}

void TMenu::AppendSeparator()
{
    if (!widget_) return;
    auto* s = new QAction(widget_);
    s->setSeparator(true);
    widget_->addAction(s);
}

void TMenu::AppendPopup(TMenu popup, const std::string& title)
{
    auto* m = qobject_cast<QMenu*>(popup.widget_);
    if (!widget_ || !m) return;
    m->setTitle(QString::fromStdString(title));
    // Passing the menu's own window flags keeps it a pop-up; plain setParent would reset them and
    // embed it. The menu now belongs to this widget.
    m->setParent(widget_, m->windowFlags());
    widget_->addAction(m->menuAction());
}

bool TMenu::ReplaceWithPopup(int id, TMenu popup, const std::string& title)
{
    QWidget* holder = nullptr;
    QAction* old = Find(widget_, id, &holder);
    auto* m = qobject_cast<QMenu*>(popup.widget_);
    if (!old || !m || !holder) return false;
    m->setTitle(QString::fromStdString(title));
    m->setParent(holder, m->windowFlags());
    // Inserting before the old item and then removing it puts the pop-up in the item's place. The
    // old action is deleted only when holder owns it.
    holder->insertAction(old, m->menuAction());
    holder->removeAction(old);
    if (old->parent() == holder) delete old;
    return true;
}

bool TMenu::DeletePosition(int pos)
{
    QAction* a = ActionAt(pos);
    if (!a) return false;
    widget_->removeAction(a);
    // A sub-menu owns its menuAction, so deleting an owned sub-menu removes its entry too. Other
    // actions are deleted only when this widget owns them.
    if (QMenu* sub = a->menu(); sub && sub->parent() == widget_) delete sub;
    else if (a->parent() == widget_) delete a;
    return true;
}

void TMenu::Destroy()
{
    delete widget_;
    widget_ = nullptr;
}

void TMenu::TrackPopup(TWindow& owner, int x, int y)
{
    auto* m = qobject_cast<QMenu*>(widget_);
    QWidget* client = owner.Widget();
    if (!m || !client) return;
    auto* area = qobject_cast<QAbstractScrollArea*>(client);
    // For a scrolling client, (x, y) is taken relative to its viewport, the drawn area.
    QWidget* at = area ? area->viewport() : client;
    m->setParent(at, m->windowFlags());
    m->setProperty(kOwner, static_cast<qlonglong>(owner.Handle()));
    // The menu deletes itself when it closes. widget_ is cleared so this TMenu no longer refers to
    // it.
    m->setAttribute(Qt::WA_DeleteOnClose);
    widget_ = nullptr;
    m->popup(at->mapToGlobal(QPoint(x, y)));
}
