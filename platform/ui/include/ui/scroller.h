#pragma once
// TScroller: the scroll state of one window in whole units: positions (XPos, YPos), pixels per
// unit, ranges (largest positions) and page sizes. Scrolling moves the window's content and
// children by whole units and keeps the window's own scroll bars in step; drawing through
// BeginView uses document coordinates. With AutoMode, holding the left button and dragging
// outside the client scrolls towards the pointer. User-interface thread.
#include "ui/dc.h"
#include "ui/export.h"
#include "ui/scroller_math.h"

class TWindow;

class ZUI_API TScroller {
public:
    TScroller(TWindow* window, int xUnit, int yUnit, long xRange, long yRange);

    long XPos = 0, YPos = 0;      ///< first visible unit; change through ScrollTo
    int XUnit = 1, YUnit = 1;     ///< pixels per unit
    long XRange = 0, YRange = 0;  ///< largest positions; change through SetRange
    long XPage = 1, YPage = 1;    ///< units per page; SetPageSize computes them
    bool AutoMode = true;         ///< scroll while the mouse is held outside the client
    bool TrackMode = true;        ///< follow the scroll bar's thumb while it is dragged
    bool AutoOrg = true;          ///< Paint gets a context with the view origin set

    void SetUnits(int xUnit, int yUnit);
    /// New ranges; positions beyond them are pulled back (the content scrolls).
    void SetRange(long xRange, long yRange);
    /// Page sizes from the client size (whole units, at least 1).
    void SetPageSize();
    /// Sets page sizes explicitly (the scroll bars' page steps follow).
    void SetPage(long xPage, long yPage);
    /// Scrolls so that (x, y) are the first visible units, clamped to 0 .. range.
    void ScrollTo(long x, long y);
    void ScrollBy(long dx, long dy) { ScrollTo(XPos + dx, YPos + dy); }
    /// Sets dc's origin so that document coordinates can be used (positions × units).
    void BeginView(TDC& dc) const;
    void EndView(TDC& dc) const;
    TScrollAxis Horizontal() const { return {XPos, XUnit, XRange, XPage}; }
    TScrollAxis Vertical() const { return {YPos, YUnit, YRange, YPage}; }
    /// One step of automatic scrolling for a pointer at client point p (library use).
    void AutoScroll(TPoint p);
    /// Brings the window's scroll bars in step with the state (library use).
    void SyncBars();

private:
    TWindow* window_;
};
