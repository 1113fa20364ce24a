// TWindow, drawing and scrolling: the retained image a pane draws into, invalid regions painted
// by Paint in the toolkit's paint event, resizing, the scroller and its scroll bars, and
// scrolling the client content.
#include "ui/window.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "ui/scroller.h"
#include "surface.h"
#include "widgets.h"
#include "window_internal.h"

// Wires the view's scroll bars. Without a scroller, each value change is dispatched as WM_HSCROLL
// or WM_VSCROLL with SB_THUMBPOSITION and the new value in LParam. With a scroller, the value is
// passed to ScrollTo on that axis.
void TWindow::ConnectScrollBars()
{
    auto* view = static_cast<TViewWidget*>(w_->client.data());
    auto onBar = [this, view](bool horizontal, int value) {
        if (!scroller_) {
            TMessage m;
            m.Msg = horizontal ? WM_HSCROLL : WM_VSCROLL;
            m.WParam = SB_THUMBPOSITION;
            m.LParam = value;
            Dispatch(m);
            return;
        }
        QScrollBar* bar = horizontal ? view->horizontalScrollBar() : view->verticalScrollBar();
        // While the slider is dragged and TrackMode is off, value changes are ignored. The
        // sliderReleased connections below then deliver the final value in one scroll.
        if (!scroller_->TrackMode && bar->isSliderDown()) return;
        if (horizontal) scroller_->ScrollTo(value, scroller_->YPos);
        else scroller_->ScrollTo(scroller_->XPos, value);
    };
    // Each connection uses view as its context object, so Qt drops it when the view is destroyed.
    QObject::connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, view, [onBar](int v) { onBar(true, v); });
    QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged, view, [onBar](int v) { onBar(false, v); });
    QObject::connect(view->horizontalScrollBar(), &QScrollBar::sliderReleased, view,
                     [onBar, view] { onBar(true, view->horizontalScrollBar()->value()); });
    QObject::connect(view->verticalScrollBar(), &QScrollBar::sliderReleased, view,
                     [onBar, view] { onBar(false, view->verticalScrollBar()->value()); });
}

void TWindow::Paint(TDC&, const TRect&) {}

TDC TWindow::GetDC() { return TDC(surface_); }

void TWindow::Invalidate(bool erase) { InvalidateRect(GetClientRect(), erase); }

// Painting is deferred. The rectangle is only recorded in dirty (and in erase) and an update is
// queued. HandlePaint later draws it through PaintDirty. Without a pane, nothing is recorded.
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
    // Forces a synchronous repaint of whatever is still dirty, instead of waiting for the queued
    // update.
    if (QWidget* s = SurfaceWidget(*this); s && pane_ && !w_->dirty.isEmpty()) s->repaint(w_->dirty);
}

void TWindow::PaintDirty(const QRegion& region)
{
    // Only the part of region that is still dirty is drawn. Already painted parts of the retained
    // image are reused as they are.
    const QRegion need = w_->dirty.intersected(region);
    if (need.isEmpty() || !surface_) return;
    const QPointer<QWidget> widget = surface_->widget;
    surface_->widget = nullptr;  // painting here needs no further repaint
    {
        QPainter p(&surface_->image);
        for (const QRect& r : w_->erase.intersected(need)) p.fillRect(r, w_->background);
    }
    // dirty and erase are cleared before Paint runs, so any InvalidateRect made from inside Paint
    // stays dirty for a later pass.
    w_->dirty -= need;
    w_->erase -= need;
    const QRect b = need.boundingRect();
    TDC dc(surface_);
    // The clip is the bounding box, not the region. For a need of (0,0,10,10) plus (50,50,10,10),
    // Paint gets (0,0,60,60) and may also redraw the clean area between them.
    dc.SetClipRect({b.x(), b.y(), b.width(), b.height()});
    if (scroller_ && scroller_->AutoOrg) scroller_->BeginView(dc);
    Paint(dc, {b.x(), b.y(), b.width(), b.height()});
    surface_->widget = widget;
}

void TWindow::HandlePaint(const QRegion& region, QPainter& painter)
{
    if (w_->dying || !surface_) return;
    PaintDirty(region);
    // Each rectangle of the toolkit's region is copied from the retained image, whether it was
    // just painted or already valid.
    for (const QRect& r : region) painter.drawImage(r.topLeft(), surface_->image, r);
}

void TWindow::HandleResize(int w, int h)
{
    if (w_->dying) return;
    if (surface_) {
        QImage& img = surface_->image;
        // The image only grows. Resizing 300x200 to 400x150 gives a 400x200 image with the old
        // pixels at the top left. Shrinking keeps the image as it is.
        if (w > img.width() || h > img.height()) {
            QImage bigger(std::max(w, img.width()), std::max(h, img.height()), QImage::Format_RGB32);
            bigger.fill(w_->background);
            QPainter p(&bigger);
            p.drawImage(0, 0, img);
            p.end();
            img = bigger;
        }
        // After any resize, the whole client area is repainted over the background.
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
    // Width goes in the low 16 bits and height above them. For 640x480, LParam is (480 << 16) |
    // 640.
    m.LParam = (static_cast<LPARAM>(h) << 16) | (w & 0xFFFF);
    Dispatch(m);
}

void TWindow::SetScroller(TScroller* scroller)
{
    // Takes ownership and deletes any previous scroller. Passing null removes scrolling.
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
    // The content is drawn from a copy, because drawing the image onto itself at an offset would
    // overlap.
    const QImage copy = img.copy();
    {
        QPainter p(&img);
        p.drawImage(dx, dy, copy);
    }
    w_->dirty.translate(dx, dy);
    w_->erase.translate(dx, dy);
    const QRect client = s->rect();
    // With a 100x80 client and dy = -10, the shifted rectangle covers rows -10..69. That leaves
    // rows 70..79 exposed, and they are marked for repainting.
    const QRegion exposed = QRegion(client).subtracted(QRegion(client.translated(dx, dy)));
    w_->dirty += exposed;
    w_->erase += exposed;
    s->scroll(dx, dy);
}
