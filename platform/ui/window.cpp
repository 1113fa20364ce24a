// TWindow, its life: the registry of live window objects by handle, construction, creation on
// screen, closing, and the deferred deletion of destroyed windows.
//
// Why deletion is deferred: Destroy() is nearly always called from inside the window itself —
// the default handling of WM_CLOSE, a dialog's OK button handler, a toolkit close event of the
// window's own frame — so member functions of the window and the event handler of its widget
// are still running further up the stack. Deleting the object (and its widgets) there would
// free them under running code. Destroy() therefore does at once only what others can observe:
// the handle dies (posted messages to it are dropped, IsWindowAlive and TWindowRef answer "gone"),
// its children's handles die with it, the frame is hidden and the parent forgets it. The object
// itself joins a list that the event loop empties once the stack has unwound (a zero-time
// timer), or that the application empties when it ends.
#include "ui/window.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <unordered_map>

#include "ui/application.h"
#include "ui/cursor.h"
#include "ui/resources.h"
#include "ui/scroller.h"
#include "surface.h"
#include "widgets.h"
#include "window_internal.h"

namespace {

std::unordered_map<HWND, TWindow*>& Registry()
{
    static std::unordered_map<HWND, TWindow*> registry;
    return registry;
}

// The same live windows by address, for questions about a pointer that may dangle.
std::unordered_map<const void*, HWND>& ByAddress()
{
    static std::unordered_map<const void*, HWND> byAddress;
    return byAddress;
}

// The handle of w dies: it is no longer found by handle nor by address.
void Forget(const TWindow* w, HWND hwnd)
{
    Registry().erase(hwnd);
    ByAddress().erase(w);
    UnregisterWindow(hwnd);
}

std::vector<TWindow*>& Doomed()
{
    static std::vector<TWindow*> doomed;
    return doomed;
}

bool flushScheduled = false;

}  // namespace

void FlushDestroyedWindows()
{
    flushScheduled = false;
    while (!Doomed().empty()) {
        std::vector<TWindow*> batch;
        batch.swap(Doomed());
        for (TWindow* w : batch) delete w;
    }
}

TWindow::TWindow(TWindow* parent, const std::string& title)
    : hwnd_(RegisterWindow()), parent_(parent), title_(title), w_(std::make_unique<Widgets>())
{
    Registry()[hwnd_] = this;
    ByAddress()[this] = hwnd_;
    if (parent_) parent_->children_.push_back(this);
}

TWindow::~TWindow()
{
    // By now the derived class's part is destroyed: the messages and toolkit events that
    // deleting the children and the widgets cause must not reach the message map (Dispatch,
    // HandleInput and HandlePaint check `dying`).
    w_->dying = true;
    std::vector<TWindow*> kids;
    kids.swap(children_);
    for (TWindow* k : kids) {
        k->parent_ = nullptr;
        delete k;
    }
    if (!destroyed_) Forget(this, hwnd_);
    DetachFromParent();
    ReleaseWidgets();
    scroller_.reset();
}

void TWindow::ReleaseWidgets()
{
    // The widgets point back at this window (owner). Deleting a widget makes the toolkit send
    // it and its neighbours further events (hide, focus out, leave, a last paint); with the
    // back-pointers cleared first those events find no owner and go to the toolkit's default
    // handling instead of into a window object that is half destroyed (its derived part, with
    // its message map and Paint, is already gone when this runs from ~TWindow).
    if (auto* v = dynamic_cast<TViewWidget*>(w_->client.data())) v->owner = nullptr;
    if (auto* f = dynamic_cast<TMdiFrame*>(w_->frame.data())) f->owner = nullptr;
    if (auto* d = dynamic_cast<TDialogFrame*>(w_->frame.data())) d->owner = nullptr;
    if (w_->client)
        for (QObject* o : w_->client->findChildren<QObject*>())
            if (auto* filter = dynamic_cast<TControlFilter*>(o)) filter->owner = nullptr;
    QWidget* frame = w_->frame.data();
    QWidget* client = w_->client.data();
    delete frame;
    if (client && client != frame && w_->client) delete w_->client.data();
    w_->autoScroll = nullptr;
}

void TWindow::DestroyWidgets()
{
    for (TWindow* k : children_) k->DestroyWidgets();
    ReleaseWidgets();
    w_->dirty = QRegion();
    w_->erase = QRegion();
    surface_.reset();
    created_ = false;
    pane_ = false;
    capturing_ = false;
}

TWindow* TWindow::FromHandle(HWND hwnd)
{
    auto it = Registry().find(hwnd);
    return it == Registry().end() ? nullptr : it->second;
}

TWindow* TWindow::FromAddress(const void* p)
{
    const auto it = ByAddress().find(p);
    return it == ByAddress().end() ? nullptr : FromHandle(it->second);
}

TWindow* TWindow::ChildWithId(int id) const
{
    for (TWindow* c : children_)
        if (c->Attr.Id == id) return c;
    return nullptr;
}

std::string TWindow::GetClassName() const { return "TWindow"; }

void TWindow::GetWindowClass(TWindowClass& wc) const
{
    wc.name = GetClassName();
}

void TWindow::DetachFromParent()
{
    if (!parent_) return;
    auto& list = parent_->children_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    parent_ = nullptr;
}

void TWindow::ApplyClass()
{
    TWindowClass wc;
    GetWindowClass(wc);
    classStyle_ = wc.style;
    w_->classCursor = wc.cursor.empty() ? QCursor(Qt::ArrowCursor) : TCursor::Load(wc.cursor).Qt();
    if (!wc.icon.empty()) w_->icon = TIcon::Load(wc.icon).Qt();
    w_->background = wc.whiteBackground ? QColor(Qt::white) : QApplication::palette().color(QPalette::Window);
}

bool TWindow::Create()
{
    if (created_) return true;
    if (destroyed_ || (parent_ && !parent_->created_)) return false;
    ApplyClass();
    QWidget* container = parent_ ? parent_->ChildContainer() : nullptr;
    QWidget* client = CreateWidget(container);
    w_->client = client;
    if (auto* view = dynamic_cast<TViewWidget*>(client)) {
        pane_ = true;
        surface_ = MakeSurface(std::max(Attr.W, 1), std::max(Attr.H, 1), false);
        surface_->image.fill(w_->background);
        surface_->widget = view->viewport();
        view->viewport()->setCursor(w_->classCursor);
        view->setHorizontalScrollBarPolicy((Attr.Style & Style::HScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy((Attr.Style & Style::VScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        if (Attr.Style & Style::Border) view->setFrameShape(QFrame::Box);
        ConnectScrollBars();
    }
    CreateFrame();
    if (Attr.Style & Style::Disabled) client->setEnabled(false);
    AfterCreateWidgets();
    created_ = true;
    TMessage m;
    m.Msg = WM_CREATE;
    Dispatch(m);
    if (destroyed_) return false;
    if (scroller_) {
        scroller_->SetPageSize();
        scroller_->SyncBars();
    }
    if (Attr.Style & Style::Visible) Show(true);
    return true;
}

QWidget* TWindow::CreateWidget(QWidget* parent)
{
    auto* view = new TViewWidget(this, parent);
    view->setFrameShape(QFrame::NoFrame);
    return view;
}

void TWindow::SetupWindow()
{
    const std::vector<TWindow*> kids = children_;
    for (TWindow* k : kids)
        if (!k->created_) k->Create();
}

bool TWindow::CanClose() { return true; }

void TWindow::CloseWindow()
{
    TMessage m;
    m.Msg = WM_CLOSE;
    Dispatch(m);
}

void TWindow::Destroy()
{
    if (destroyed_) return;
    destroyed_ = true;
    TMessage m;
    m.Msg = WM_DESTROY;
    Dispatch(m);
    Forget(this, hwnd_);
    // The children's handles die with the window.
    std::vector<TWindow*> stack(children_.begin(), children_.end());
    while (!stack.empty()) {
        TWindow* k = stack.back();
        stack.pop_back();
        if (!k->destroyed_) {
            k->destroyed_ = true;
            Forget(k, k->hwnd_);
        }
        stack.insert(stack.end(), k->children_.begin(), k->children_.end());
    }
    if (w_->autoScroll) w_->autoScroll->stop();
    if (w_->frame) w_->frame->hide();
    const bool topLevel = parent_ == nullptr;
    DetachFromParent();
    if (topLevel && TApplication::Current()) TApplication::Current()->TopLevelDestroyed(this);
    Doomed().push_back(this);
    if (!flushScheduled && QCoreApplication::instance()) {
        flushScheduled = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [] { FlushDestroyedWindows(); });
    }
}
