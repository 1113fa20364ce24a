/*
 * Keeps a window's scroll state in units: a position, range and page per axis, with XUnit and
 * YUnit pixels per unit, and mirrors this state onto the scroll bars of the window's view widget.
 * ScrollTo clamps the target, then either shifts the window's pixels by the difference or repaints
 * the whole window when the move is at least a full client width or height. BeginView and EndView
 * bracket drawing by moving the device-context origin to the scrolled position and back.
 */
#include "ui/scroller.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include "widgets.h"
#include "ui/window.h"
#include "window_internal.h"

TScroller::TScroller(TWindow* window, int xUnit, int yUnit, long xRange, long yRange)
    : XUnit(xUnit), YUnit(yUnit), XRange(xRange), YRange(yRange), window_(window)
{
}

void TScroller::SetUnits(int xUnit, int yUnit)
{
    XUnit = xUnit;
    YUnit = yUnit;
    // Page sizes depend on the unit, so they are recomputed, and the whole window repaints because
    // every pixel offset changes.
    SetPageSize();
    window_->Invalidate();
}

void TScroller::SetRange(long xRange, long yRange)
{
    XRange = xRange;
    YRange = yRange;
    SyncBars();
    // Scrolling to the current position clamps it into the new range.
    ScrollTo(XPos, YPos);
}

void TScroller::SetPageSize()
{
    const TRect c = window_->GetClientRect();
    XPage = PageFromPixels(c.w, XUnit);
    YPage = PageFromPixels(c.h, YUnit);
    SyncBars();
}

void TScroller::SetPage(long xPage, long yPage)
{
    XPage = xPage;
    YPage = yPage;
    SyncBars();
}

void TScroller::ScrollTo(long x, long y)
{
    // An axis with no unit keeps its position.
    const long nx = XUnit > 0 ? ClampScrollPos(x, XRange) : XPos;
    const long ny = YUnit > 0 ? ClampScrollPos(y, YRange) : YPos;
    // The bars are resynced even when nothing moves, as after a range change.
    if (nx == XPos && ny == YPos) return SyncBars();
    const long dx = ScrollDeltaPixels(XPos, nx, XUnit);
    const long dy = ScrollDeltaPixels(YPos, ny, YUnit);
    XPos = nx;
    YPos = ny;
    SyncBars();
    const TRect c = window_->GetClientRect();
    // Example: with 10-pixel units, a move of 50 units is 500 pixels, more than a 400-pixel client
    // height, so the window repaints instead of scrolling.
    if (std::abs(dx) >= c.w || std::abs(dy) >= c.h) window_->Invalidate();
    else window_->ScrollWindow(static_cast<int>(dx), static_cast<int>(dy));
}

void TScroller::BeginView(TDC& dc) const
{
    dc.SetViewportOrg({-static_cast<int>(ViewOrigin(Horizontal())), -static_cast<int>(ViewOrigin(Vertical()))});
}

void TScroller::EndView(TDC& dc) const { dc.SetViewportOrg({0, 0}); }

void TScroller::AutoScroll(TPoint p)
{
    const TRect c = window_->GetClientRect();
    const int dx = XUnit > 0 ? AutoScrollDirection(p.x, c.w) : 0;
    const int dy = YUnit > 0 ? AutoScrollDirection(p.y, c.h) : 0;
    if (dx || dy) ScrollBy(dx, dy);
}

void TScroller::SyncBars()
{
    // Only windows whose widget is a TViewWidget have bars to sync.
    auto* view = dynamic_cast<TViewWidget*>(window_->Widget());
    if (!view) return;
    auto sync = [](QScrollBar* bar, long pos, long range, long page) {
        const QSignalBlocker block(bar);
        bar->setRange(0, static_cast<int>(range < 0 ? 0 : range));
        bar->setPageStep(static_cast<int>(page < 1 ? 1 : page));
        bar->setSingleStep(1);
        bar->setValue(static_cast<int>(pos));
    };
    // An axis with no unit shows an empty range.
    sync(view->horizontalScrollBar(), XPos, XUnit > 0 ? XRange : 0, XPage);
    sync(view->verticalScrollBar(), YPos, YUnit > 0 ? YRange : 0, YPage);
}
