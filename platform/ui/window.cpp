#include "ui/window.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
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

std::vector<TWindow*>& Doomed()
{
    static std::vector<TWindow*> doomed;
    return doomed;
}

bool flushScheduled = false;

int VirtualKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    default:
        if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + (qtKey - Qt::Key_F1);
        if (qtKey >= 0x20 && qtKey < 0x7f) return qtKey;  // letters (upper case) and digits
        return 0;
    }
}

unsigned MouseKeys(Qt::MouseButtons b, Qt::KeyboardModifiers k)
{
    unsigned keys = 0;
    if (b & Qt::LeftButton) keys |= MK_LBUTTON;
    if (b & Qt::RightButton) keys |= MK_RBUTTON;
    if (k & Qt::ShiftModifier) keys |= MK_SHIFT;
    if (k & Qt::ControlModifier) keys |= MK_CONTROL;
    return keys;
}

}  // namespace

QWidget* SurfaceWidget(const TWindow& w)
{
    QWidget* c = w.Widget();
    if (auto* v = dynamic_cast<TViewWidget*>(c)) return v->viewport();
    return c;
}

void FlushDestroyedWindows()
{
    flushScheduled = false;
    while (!Doomed().empty()) {
        std::vector<TWindow*> batch;
        batch.swap(Doomed());
        for (TWindow* w : batch) delete w;
    }
}

Qt::WindowFlags FrameFlags(unsigned style, bool subWindow)
{
    Qt::WindowFlags f = subWindow ? Qt::SubWindow : Qt::Window;
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style & Style::SysMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & Style::MinBox) f |= Qt::WindowMinimizeButtonHint;
    if (style & Style::MaxBox) f |= Qt::WindowMaximizeButtonHint;
    return f;
}

TWindow::TWindow(TWindow* parent, const std::string& title)
    : hwnd_(RegisterWindow()), parent_(parent), title_(title), w_(std::make_unique<Widgets>())
{
    Registry()[hwnd_] = this;
    if (parent_) parent_->children_.push_back(this);
}

TWindow::~TWindow()
{
    w_->dying = true;
    std::vector<TWindow*> kids;
    kids.swap(children_);
    for (TWindow* k : kids) {
        k->parent_ = nullptr;
        delete k;
    }
    if (!destroyed_) {
        Registry().erase(hwnd_);
        UnregisterWindow(hwnd_);
    }
    DetachFromParent();
    ReleaseWidgets();
    scroller_.reset();
}

void TWindow::ReleaseWidgets()
{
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
        auto onBar = [this](bool horizontal, int value) {
            if (!scroller_) {
                TMessage m;
                m.Msg = horizontal ? WM_HSCROLL : WM_VSCROLL;
                m.WParam = SB_THUMBPOSITION;
                m.LParam = value;
                Dispatch(m);
                return;
            }
            QScrollBar* bar = horizontal ? static_cast<TViewWidget*>(w_->client.data())->horizontalScrollBar()
                                         : static_cast<TViewWidget*>(w_->client.data())->verticalScrollBar();
            if (!scroller_->TrackMode && bar->isSliderDown()) return;
            if (horizontal) scroller_->ScrollTo(value, scroller_->YPos);
            else scroller_->ScrollTo(scroller_->XPos, value);
        };
        QObject::connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, view, [onBar](int v) { onBar(true, v); });
        QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged, view, [onBar](int v) { onBar(false, v); });
        QObject::connect(view->horizontalScrollBar(), &QScrollBar::sliderReleased, view,
                         [onBar, view] { onBar(true, view->horizontalScrollBar()->value()); });
        QObject::connect(view->verticalScrollBar(), &QScrollBar::sliderReleased, view,
                         [onBar, view] { onBar(false, view->verticalScrollBar()->value()); });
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

void TWindow::SetFrame(QWidget* frame) { w_->frame = frame; }

void TWindow::CreateFrame()
{
    QWidget* client = w_->client;
    QMdiArea* area = parent_ ? parent_->MdiArea() : nullptr;
    if (area && (Attr.Style & Style::Caption) && !(Attr.Style & Style::Popup)) {
        auto* sub = new TMdiFrame(this);
        sub->setWidget(client);
        area->addSubWindow(sub);
        // Flags after addSubWindow: it would otherwise add its own system menu and buttons.
        sub->setWindowFlags(FrameFlags(Attr.Style, true));
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        sub->setWindowTitle(QString::fromStdString(title_));
        sub->setWindowIcon(w_->icon.isNull() ? QIcon(QPixmap(1, 1)) : w_->icon);
        if (w_->icon.isNull()) {
            QPixmap blank(16, 16);
            blank.fill(Qt::transparent);
            sub->setWindowIcon(QIcon(blank));
        }
        SetFrame(sub);
    } else if (!parent_ || (Attr.Style & Style::Popup) || (Attr.Style & Style::Caption)) {
        QWidget* owner = parent_ && parent_->Frame() ? parent_->Frame()->window() : nullptr;
        client->setParent(owner, FrameFlags(Attr.Style, false));
        client->setWindowTitle(QString::fromStdString(title_));
        if (!w_->icon.isNull()) client->setWindowIcon(w_->icon);
        SetFrame(client);
    } else {
        SetFrame(client);
    }
    ApplyGeometry();
}

void TWindow::ApplyGeometry()
{
    QWidget* frame = w_->frame;
    if (!frame) return;
    const int w = std::max(Attr.W, 0), h = std::max(Attr.H, 0);
    if (auto* sub = dynamic_cast<TMdiFrame*>(frame)) {
        sub->ensurePolished();
        const QMargins m = sub->contentsMargins();
        const QRect r(Attr.X, Attr.Y, w + m.left() + m.right(), h + m.top() + m.bottom());
        if (!(Attr.Style & Style::SizeBorder)) sub->setFixedSize(r.size());
        sub->setGeometry(r);
    } else if (frame->isWindow()) {
        QPoint pos(Attr.X, Attr.Y);
        if (parent_ && parent_->ChildContainer()) pos = parent_->ChildContainer()->mapToGlobal(pos);
        frame->move(pos);
        frame->resize(w, h);
        if (!(Attr.Style & Style::SizeBorder) && (Attr.Style & Style::Popup)) frame->setFixedSize(w, h);
    } else {
        frame->setGeometry(Attr.X, Attr.Y, w, h);
    }
}

QWidget* TWindow::Widget() const { return w_->client; }
QWidget* TWindow::Frame() const { return w_->frame; }

QWidget* TWindow::ChildContainer() const
{
    if (auto* view = dynamic_cast<TViewWidget*>(w_->client.data())) return view->viewport();
    return w_->client;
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
    Registry().erase(hwnd_);
    UnregisterWindow(hwnd_);
    // The children's handles die with the window.
    std::vector<TWindow*> stack(children_.begin(), children_.end());
    while (!stack.empty()) {
        TWindow* k = stack.back();
        stack.pop_back();
        if (!k->destroyed_) {
            k->destroyed_ = true;
            Registry().erase(k->hwnd_);
            UnregisterWindow(k->hwnd_);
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

const TMessageMap& TWindow::MessageMap() const
{
    static const TMessageMap map(nullptr);
    return map;
}

void TWindow::Dispatch(TMessage& m)
{
    if (w_->dying) return;
    const TMessageMap::Handler* h;
    if (m.Msg == WM_COMMAND) {
        m.Id = m.WParam;
        h = MessageMap().Find(TMessageMap::Kind::Command, m.WParam);
    } else {
        h = MessageMap().Find(TMessageMap::Kind::Message, static_cast<int>(m.Msg));
    }
    if (h) (*h)(*this, m);
    else DefWndProc(m);
}

void TWindow::DefWndProc(TMessage& m)
{
    switch (m.Msg) {
    case WM_CREATE: SetupWindow(); break;
    case WM_CLOSE:
        if (hideOnClose_) Show(false);
        else if (CanClose()) Destroy();
        break;
    case WM_SYSCOMMAND:
        if (m.WParam == SC_CLOSE) CloseWindow();
        else if (m.WParam == SC_MINIMIZE) Minimize();
        else if (m.WParam == SC_RESTORE) Restore();
        break;
    case WM_SETCURSOR:
        if (QWidget* s = SurfaceWidget(*this)) s->setCursor(w_->classCursor);
        break;
    case WM_LBUTTONDOWN:
        capturing_ = true;
        break;
    case WM_MOUSEMOVE:
        if (capturing_ && scroller_ && scroller_->AutoMode && pane_) {
            const QWidget* s = SurfaceWidget(*this);
            w_->lastPointer = QPoint(m.X, m.Y);
            if (AutoScrollDirection(m.X, s->width()) || AutoScrollDirection(m.Y, s->height())) {
                scroller_->AutoScroll({m.X, m.Y});
                if (!w_->autoScroll) {
                    w_->autoScroll = new QTimer(w_->client);
                    w_->autoScroll->setInterval(60);
                    QObject::connect(w_->autoScroll, &QTimer::timeout, w_->client, [this] {
                        if (!capturing_ || !scroller_) return w_->autoScroll->stop();
                        scroller_->AutoScroll({w_->lastPointer.x(), w_->lastPointer.y()});
                    });
                }
                if (!w_->autoScroll->isActive()) w_->autoScroll->start();
            } else if (w_->autoScroll) {
                w_->autoScroll->stop();
            }
        }
        break;
    case WM_LBUTTONUP:
        capturing_ = false;
        if (w_->autoScroll) w_->autoScroll->stop();
        break;
    default: break;
    }
    if (!pane_) m.DefaultWanted = true;
}

bool TWindow::PostMessage(unsigned msg, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessage(hwnd_, msg, wParam, lParam);
}

LPARAM TWindow::SendMessage(unsigned msg, WPARAM wParam, LPARAM lParam)
{
    TMessage m;
    m.Msg = msg;
    m.WParam = wParam;
    m.LParam = lParam;
    Dispatch(m);
    return m.Result;
}

void TWindow::DispatchNotify(TWindow* control, int id, int code)
{
    if (w_->dying) return;
    TMessage m;
    m.Msg = WM_NOTIFY_CONTROL;
    m.WParam = static_cast<WPARAM>(id);
    m.LParam = code;
    m.Id = id;
    m.Code = code;
    m.Control = control;
    if (const auto* h = MessageMap().Find(TMessageMap::Kind::Notify, id)) {
        (*h)(*this, m);
    } else if (code == BN_CLICKED) {
        if (const auto* c = MessageMap().Find(TMessageMap::Kind::Command, id)) {
            m.Msg = WM_COMMAND;
            (*c)(*this, m);
        }
    }
}

void TWindow::Show(bool show)
{
    if (show) Attr.Style |= Style::Visible;
    else Attr.Style &= ~Style::Visible;
    if (w_->frame) w_->frame->setVisible(show);
}

bool TWindow::IsVisible() const { return w_->frame && w_->frame->isVisible(); }

void TWindow::MoveWindow(int x, int y, int w, int h)
{
    Attr.X = x;
    Attr.Y = y;
    Attr.W = w;
    Attr.H = h;
    if (created_) ApplyGeometry();
}

TRect TWindow::GetClientRect() const
{
    const QWidget* s = SurfaceWidget(*this);
    return s ? TRect{0, 0, s->width(), s->height()} : TRect{0, 0, Attr.W, Attr.H};
}

TRect TWindow::GetWindowRect() const
{
    const QWidget* f = w_->frame;
    if (!f) return {Attr.X, Attr.Y, Attr.W, Attr.H};
    const QRect g = f->geometry();
    return {g.x(), g.y(), g.width(), g.height()};
}

void TWindow::BringToTop()
{
    QWidget* f = w_->frame;
    if (!f) return;
    if (auto* sub = dynamic_cast<TMdiFrame*>(f)) {
        if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
        sub->raise();
    } else if (f->isWindow()) {
        f->raise();
        f->activateWindow();
    } else {
        f->raise();
    }
}

void TWindow::Minimize()
{
    if (w_->frame) w_->frame->showMinimized();
}

void TWindow::Restore()
{
    if (w_->frame) w_->frame->showNormal();
}

bool TWindow::IsMinimized() const { return w_->frame && w_->frame->isMinimized(); }

void TWindow::SetFocus()
{
    if (w_->client) w_->client->setFocus(Qt::OtherFocusReason);
}

bool TWindow::HasFocus() const { return w_->client && w_->client->hasFocus(); }

void TWindow::EnableWindow(bool enable)
{
    if (enable) Attr.Style &= ~Style::Disabled;
    else Attr.Style |= Style::Disabled;
    if (w_->client) w_->client->setEnabled(enable);
}

void TWindow::SetCaption(const std::string& title)
{
    title_ = title;
    if (w_->frame && (w_->frame->isWindow() || dynamic_cast<TMdiFrame*>(w_->frame.data())))
        w_->frame->setWindowTitle(QString::fromStdString(title));
}

std::string TWindow::GetCaption() const { return title_; }

void TWindow::SetCursor(const TCursor& cursor)
{
    if (QWidget* s = SurfaceWidget(*this)) s->setCursor(cursor.Qt());
}

void TWindow::Paint(TDC&, const TRect&) {}

TDC TWindow::GetDC() { return TDC(surface_); }

void TWindow::Invalidate(bool erase) { InvalidateRect(GetClientRect(), erase); }

void TWindow::InvalidateRect(const TRect& r, bool erase)
{
    if (!pane_) return;
    const QRect q(r.x, r.y, r.w, r.h);
    w_->dirty += q;
    if (erase) w_->erase += q;
    if (QWidget* s = SurfaceWidget(*this)) s->update(q);
}

void TWindow::UpdateWindow()
{
    if (QWidget* s = SurfaceWidget(*this); s && pane_ && !w_->dirty.isEmpty()) s->repaint(w_->dirty);
}

void TWindow::PaintDirty(const QRegion& region)
{
    const QRegion need = w_->dirty.intersected(region);
    if (need.isEmpty() || !surface_) return;
    const QPointer<QWidget> widget = surface_->widget;
    surface_->widget = nullptr;  // painting here needs no further repaint
    {
        QPainter p(&surface_->image);
        for (const QRect& r : w_->erase.intersected(need)) p.fillRect(r, w_->background);
    }
    w_->dirty -= need;
    w_->erase -= need;
    const QRect b = need.boundingRect();
    TDC dc(surface_);
    dc.SetClipRect({b.x(), b.y(), b.width(), b.height()});
    if (scroller_ && scroller_->AutoOrg) scroller_->BeginView(dc);
    Paint(dc, {b.x(), b.y(), b.width(), b.height()});
    surface_->widget = widget;
}

void TWindow::HandlePaint(const QRegion& region, QPainter& painter)
{
    if (w_->dying || !surface_) return;
    PaintDirty(region);
    for (const QRect& r : region) painter.drawImage(r.topLeft(), surface_->image, r);
}

void TWindow::HandleResize(int w, int h)
{
    if (w_->dying) return;
    if (surface_) {
        QImage& img = surface_->image;
        if (w > img.width() || h > img.height()) {
            QImage bigger(std::max(w, img.width()), std::max(h, img.height()), QImage::Format_RGB32);
            bigger.fill(w_->background);
            QPainter p(&bigger);
            p.drawImage(0, 0, img);
            p.end();
            img = bigger;
        }
        w_->dirty += QRect(0, 0, w, h);
        w_->erase += QRect(0, 0, w, h);
    }
    if (scroller_ && created_) {
        scroller_->SetPageSize();
        scroller_->SyncBars();
    }
    TMessage m;
    m.Msg = WM_SIZE;
    m.X = w;
    m.Y = h;
    m.LParam = (static_cast<LPARAM>(h) << 16) | (w & 0xFFFF);
    Dispatch(m);
}

void TWindow::HandleCloseRequest()
{
    TMessage m;
    m.Msg = WM_SYSCOMMAND;
    m.WParam = SC_CLOSE;
    Dispatch(m);
}

bool TWindow::HandleInput(QEvent* e)
{
    if (w_->dying) return false;
    TMessage m;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        const QPoint p = me->position().toPoint();
        m.X = p.x();
        m.Y = p.y();
        m.Keys = MouseKeys(me->buttons(), me->modifiers());
        m.LParam = (static_cast<LPARAM>(p.y() & 0xFFFF) << 16) | (p.x() & 0xFFFF);
        const bool left = me->button() == Qt::LeftButton;
        if (e->type() == QEvent::MouseMove) {
            TMessage c = m;
            c.Msg = WM_SETCURSOR;
            Dispatch(c);
            m.Msg = WM_MOUSEMOVE;
        } else if (e->type() == QEvent::MouseButtonRelease) {
            m.Msg = left ? WM_LBUTTONUP : WM_RBUTTONUP;
        } else if (e->type() == QEvent::MouseButtonDblClick && left && (classStyle_ & ClassStyle::DoubleClicks)) {
            m.Msg = WM_LBUTTONDBLCLK;
        } else {
            m.Msg = left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
        }
        if (!left && me->button() != Qt::RightButton && e->type() != QEvent::MouseMove) return false;
        Dispatch(m);
        return !m.DefaultWanted;
    }
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(e);
        m.Msg = WM_KEYDOWN;
        m.WParam = static_cast<WPARAM>(VirtualKey(ke->key()));
        Dispatch(m);
        bool wanted = m.DefaultWanted;
        QString text = ke->text();
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) text = QString(QChar(13));
        if (!text.isEmpty()) {
            TMessage c;
            c.Msg = WM_CHAR;
            c.WParam = text.at(0).unicode();
            Dispatch(c);
            wanted = wanted && c.DefaultWanted;
        }
        return !wanted;
    }
    case QEvent::KeyRelease: {
        m.Msg = WM_KEYUP;
        m.WParam = static_cast<WPARAM>(VirtualKey(static_cast<QKeyEvent*>(e)->key()));
        Dispatch(m);
        return !m.DefaultWanted;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        m.Msg = e->type() == QEvent::FocusIn ? WM_SETFOCUS : WM_KILLFOCUS;
        Dispatch(m);
        AfterInput(m);
        return false;
    default: return false;
    }
}

void TWindow::SetScroller(TScroller* scroller)
{
    scroller_.reset(scroller);
    if (scroller_ && created_) {
        scroller_->SetPageSize();
        scroller_->SyncBars();
    }
}

void TWindow::ScrollWindow(int dx, int dy)
{
    if (!pane_ || !surface_ || (dx == 0 && dy == 0)) return;
    QWidget* s = SurfaceWidget(*this);
    QImage& img = surface_->image;
    const QImage copy = img.copy();
    {
        QPainter p(&img);
        p.drawImage(dx, dy, copy);
    }
    w_->dirty.translate(dx, dy);
    w_->erase.translate(dx, dy);
    const QRect client = s->rect();
    const QRegion exposed = QRegion(client).subtracted(QRegion(client.translated(dx, dy)));
    w_->dirty += exposed;
    w_->erase += exposed;
    s->scroll(dx, dy);
}
