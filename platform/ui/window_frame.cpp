// TWindow on screen: the frame a window gets (a sub-window of the main window's area, a
// top-level window or a pane), its placement, showing, focus, caption and cursor.
#include "ui/window.h"

#include <QMdiArea>
#include <QPixmap>
#include <algorithm>

#include "ui/cursor.h"
#include "widgets.h"
#include "window_internal.h"

// The widget that painting, cursors and client sizes refer to. For a view window this is its
// viewport, otherwise the client itself. Before creation it is null.
QWidget* SurfaceWidget(const TWindow& w)
{
    QWidget* c = w.Widget();
    if (auto* v = dynamic_cast<TViewWidget*>(c)) return v->viewport();
    return c;
}

Qt::WindowFlags FrameFlags(unsigned style, bool subWindow)
{
    Qt::WindowFlags f = subWindow ? Qt::SubWindow : Qt::Window;
    // With CustomizeWindowHint only the buttons listed here appear. For example, SysMenu with
    // MinBox and no MaxBox gives a close and a minimise button but no maximise button, which
    // TMdiFrame::changeEvent relies on.
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style & Style::SysMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & Style::MinBox) f |= Qt::WindowMinimizeButtonHint;
    if (style & Style::MaxBox) f |= Qt::WindowMaximizeButtonHint;
    return f;
}

void TWindow::SetFrame(QWidget* frame) { w_->frame = frame; }

void TWindow::CreateFrame()
{
    QWidget* client = w_->client;
    QMdiArea* area = parent_ ? parent_->MdiArea() : nullptr;
    // A captioned window that is not a popup, whose parent has an MDI area, becomes a sub-window
    // of that area.
    if (area && (Attr.Style & Style::Caption) && !(Attr.Style & Style::Popup)) {
        auto* sub = new TMdiFrame(this);
        sub->setWidget(client);
        area->addSubWindow(sub);
        // Flags after addSubWindow: it would otherwise add its own system menu and buttons.
        sub->setWindowFlags(FrameFlags(Attr.Style, true));
        // The toolkit must never delete the frame on close. The frame is deleted only in
        // ReleaseWidgets.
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
        // The owner is the parent's top-level window, if the parent has a frame.
        QWidget* owner = parent_ && parent_->Frame() ? parent_->Frame()->window() : nullptr;
        client->setParent(owner, FrameFlags(Attr.Style, false));
        client->setWindowTitle(QString::fromStdString(title_));
        if (!w_->icon.isNull()) client->setWindowIcon(w_->icon);
        SetFrame(client);
    } else {
        // Any other child is a plain widget inside the parent's container, and its frame and
        // client are the same widget.
        SetFrame(client);
    }
    ApplyGeometry();
}

void TWindow::ApplyGeometry()
{
    QWidget* frame = w_->frame;
    if (!frame) return;
    // Attr.W and Attr.H are client sizes. Negative values are clamped to 0.
    const int w = std::max(Attr.W, 0), h = std::max(Attr.H, 0);
    if (auto* sub = dynamic_cast<TMdiFrame*>(frame)) {
        // The sub-window is polished first so that its margins (title bar and borders) match its
        // style.
        sub->ensurePolished();
        const QMargins m = sub->contentsMargins();
        // The margins are added so the client gets exactly W×H. For example, W = 200 and H = 100
        // with margins 4, 4, 24, 4 give a frame of 208×128.
        const QRect r(Attr.X, Attr.Y, w + m.left() + m.right(), h + m.top() + m.bottom());
        if (!(Attr.Style & Style::SizeBorder)) sub->setFixedSize(r.size());
        sub->setGeometry(r);
    } else if (frame->isWindow()) {
        QPoint pos(Attr.X, Attr.Y);
        // For an owned top-level window, Attr.X and Attr.Y are relative to the parent's container
        // and are mapped to screen coordinates here.
        if (parent_ && parent_->ChildContainer()) pos = parent_->ChildContainer()->mapToGlobal(pos);
        frame->move(pos);
        frame->resize(w, h);
        // Only popups without a sizing border get a fixed size. Other top-level windows stay
        // resizable.
        if (!(Attr.Style & Style::SizeBorder) && (Attr.Style & Style::Popup)) frame->setFixedSize(w, h);
    } else {
        frame->setGeometry(Attr.X, Attr.Y, w, h);
    }
}

QWidget* TWindow::Widget() const { return w_->client; }
QWidget* TWindow::Frame() const { return w_->frame; }

QWidget* TWindow::ChildContainer() const
{
    // Children of a view window go into its viewport, so they sit inside the scroll area's drawing
    // area.
    if (auto* view = dynamic_cast<TViewWidget*>(w_->client.data())) return view->viewport();
    return w_->client;
}

void TWindow::Show(bool show)
{
    // The style is updated even before creation, and Create shows the window later if Visible is
    // set.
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
    // Before creation only Attr is recorded, and CreateFrame applies it through ApplyGeometry.
    if (created_) ApplyGeometry();
}

TRect TWindow::GetClientRect() const
{
    const QWidget* s = SurfaceWidget(*this);
    // After creation this is the real size of the surface widget, otherwise the requested size.
    return s ? TRect{0, 0, s->width(), s->height()} : TRect{0, 0, Attr.W, Attr.H};
}

TRect TWindow::GetWindowRect() const
{
    const QWidget* f = w_->frame;
    // Without a frame, the requested position and size are returned.
    if (!f) return {Attr.X, Attr.Y, Attr.W, Attr.H};
    const QRect g = f->geometry();
    return {g.x(), g.y(), g.width(), g.height()};
}

void TWindow::BringToTop()
{
    QWidget* f = w_->frame;
    if (!f) return;
    if (auto* sub = dynamic_cast<TMdiFrame*>(f)) {
        // A sub-window is activated through its area so that the area treats it as the active one.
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
    // Like Show, this records the state in the style, and Create disables the client if Disabled
    // is set.
    if (enable) Attr.Style &= ~Style::Disabled;
    else Attr.Style |= Style::Disabled;
    if (w_->client) w_->client->setEnabled(enable);
}

void TWindow::SetCaption(const std::string& title)
{
    title_ = title;
    // Only frames that show a title get the new caption. For a pane it is only stored.
    if (w_->frame && (w_->frame->isWindow() || dynamic_cast<TMdiFrame*>(w_->frame.data())))
        w_->frame->setWindowTitle(QString::fromStdString(title));
}

std::string TWindow::GetCaption() const { return title_; }

void TWindow::SetCursor(const TCursor& cursor)
{
    // This cursor lasts only until the next mouse move: HandleInput then sends WM_SETCURSOR, and
    // without a handler DefWndProc sets the class cursor again.
    if (QWidget* s = SurfaceWidget(*this)) s->setCursor(cursor.Qt());
}
