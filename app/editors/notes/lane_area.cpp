// TNoteLanes: the lanes of a note window, their layout and their handle and heads.
// User-interface thread.
#include "editors/notes/lane_area.h"

#include <algorithm>
#include <cstdio>

#include "app.h"
#include "editors/notes/lane_view.h"
#include "editors/notes/note_rulers.h"
#include "editors/notes/note_view.h"
#include "editors/notes/note_window.h"
#include "ui/cursor.h"
#include "ui/scroller.h"

using namespace lanes;
using namespace notegrid;

namespace {
constexpr TColor kHandleGrey = RGB(200, 200, 200);
constexpr TColor kHandleDark = RGB(120, 120, 120);
constexpr TColor kHeadGrey = RGB(235, 235, 235);
}  // namespace

// ThinTicks starts at a sixteenth of the division and is at least 1. A division of 96 gives 6; a
// division of 8 gives 0, which becomes 1.
TNoteLanes::TNoteLanes(TNoteWindow& w) : ThinTicks(std::max<Ticks>(1, w.Geometry().division / 16)), w_(w) {}

TNoteLanes::~TNoteLanes() = default;

void TNoteLanes::Add(const TLane& lane)
{
    // n is the count before the push, which is the new lane's index given to its head and view.
    const int n = Count();
    TSlot s{lane};
    s.head = new TLaneHead(&w_, *this, n);
    s.view = new TLaneView(&w_, *this, n);
    // One handle serves every lane. It is made with the first lane and destroyed with the last.
    if (!handle_) handle_ = new TLaneHandle(&w_, *this);
    lanes_.push_back(s);
    areaH_ = GrownArea(areaH_, n);
    // The child windows are created here only when the note window already exists.
    if (w_.IsCreated()) {
        if (!handle_->IsCreated()) handle_->Create();
        s.head->Create();
        s.view->Create();
    }
    Relayout();
}

void TNoteLanes::Change(int i, const TLane& lane)
{
    if (i < 0 || i >= Count()) return;
    // A gesture in progress in the view is settled before the lane changes kind, so it is not
    // applied to the new kind.
    View(i)->SettleEdit();
    lanes_[static_cast<std::size_t>(i)].lane = lane;
    Head(i)->Invalidate();
    View(i)->Invalidate();
}

void TNoteLanes::Remove(int i)
{
    if (i < 0 || i >= Count()) return;
    // The slot is copied before erase so its windows can still be destroyed.
    const TSlot s = lanes_[static_cast<std::size_t>(i)];
    lanes_.erase(lanes_.begin() + i);
    const int n = Count();
    // The area loses one lane's share but keeps kMinLaneH per remaining lane. From 3 lanes in 300
    // pixels, removing one gives n = 2 and 300 - 300/3 = 200.
    areaH_ = n == 0 ? 0 : std::max(n * kMinLaneH, areaH_ - areaH_ / (n + 1));
    s.head->Destroy();
    s.view->Destroy();
    if (n == 0 && handle_) {
        handle_->Destroy();
        handle_ = nullptr;
    }
    // Lanes after i moved down one place, so heads and views must learn their new index before the
    // next paint or command.
    Renumber();
    Relayout();
}

void TNoteLanes::Renumber()
{
    for (int i = 0; i < Count(); ++i) {
        Head(i)->Index = i;
        View(i)->Index = i;
    }
}

void TNoteLanes::SetAreaHeight(int h)
{
    if (Count() == 0) return;
    // A height below kMinLaneH per lane is raised to that. An empty lane set ignores the request
    // and keeps the area at 0.
    areaH_ = std::max(h, Count() * kMinLaneH);
    Relayout();
}

void TNoteLanes::Relayout()
{
    const TRect c = w_.GetClientRect();
    // The lanes are placed through the note window's ArrangeWindow at its present client size,
    // which calls Arrange.
    w_.ArrangeWindow(c.w, c.h);
    w_.Invalidate();
}

void TNoteLanes::Arrange(TNoteLayout& l, int cx)
{
    if (Count() == 0) return;
    const TLaneLayout g = LayOutLanes(l, cx, Count(), areaH_);
    // The height asked for is kept when the window is too small to give it now: a taller
    // window gives it back.
    if (handle_) handle_->MoveWindow(g.handle.x, g.handle.y, g.handle.w, g.handle.h);
    for (int i = 0; i < Count(); ++i) {
        const auto& h = g.heads[static_cast<std::size_t>(i)];
        const auto& v = g.views[static_cast<std::size_t>(i)];
        Head(i)->MoveWindow(h.x, h.y, h.w, h.h);
        View(i)->MoveWindow(v.x, v.y, v.w, v.h);
        // Each lane scroller takes the layout's page, and the roll's range and position, so its
        // columns line up with the roll's bars.
        TScroller* s = View(i)->Scroller();
        s->SetPage(l.xPage, 1);
        if (const TScroller* vs = w_.NoteViewWindow ? w_.NoteViewWindow->Scroller() : nullptr) {
            s->SetRange(vs->XRange, 0);
            s->ScrollTo(vs->XPos, 0);
        }
    }
}

void TNoteLanes::Follow(long first)
{
    // Only scrollers not already at first are scrolled, which avoids needless scrolling and
    // repainting.
    for (const TSlot& s : lanes_)
        if (s.view->Scroller()->XPos != first) s.view->Scroller()->ScrollTo(first, 0);
}

void TNoteLanes::SetUnits(int barWidth)
{
    for (const TSlot& s : lanes_) {
        s.view->Scroller()->SetUnits(barWidth, 1);
        s.view->Invalidate(false);
    }
}

void TNoteLanes::SetColumns(long xRange)
{
    for (const TSlot& s : lanes_) s.view->Scroller()->SetRange(xRange, 0);
}

void TNoteLanes::Repaint(bool velocityOnly)
{
    for (const TSlot& s : lanes_)
        if (!velocityOnly || s.lane.kind == TLaneKind::Velocity) s.view->Invalidate(false);
}

void TNoteLanes::SettleEdit()
{
    for (const TSlot& s : lanes_) s.view->SettleEdit();
}

void TNoteLanes::Command(int id, int i)
{
    if (id >= CM_LANE_SHOW_FIRST && id < CM_LANE_SHOW_FIRST + kLaneCodes) {
        // LaneOfCode can reject a code, and then nothing happens. With i = -1 from the roll's
        // menu, Change and Remove return at their range check, so only adding and thinning act.
        if (const auto lane = LaneOfCode(id - CM_LANE_SHOW_FIRST)) Change(i, *lane);
    } else if (id >= CM_LANE_ADD_FIRST && id < CM_LANE_ADD_FIRST + kLaneCodes) {
        if (const auto lane = LaneOfCode(id - CM_LANE_ADD_FIRST)) Add(*lane);
    } else if (id == CM_LANE_REMOVE) {
        Remove(i);
    } else if (id == CM_LANE_THIN) {
        AskThinning();
    }
}

// TLaneHandle.

TLaneHandle::TLaneHandle(TNoteWindow* parent, TNoteLanes& lanes) : TWindow(parent), lanes_(lanes)
{
    Attr.Style = Style::Child | Style::Visible;
    // kId is the handle's child window id in the note window.
    Attr.Id = kId;
}

std::string TLaneHandle::GetClassName() const { return "SEQ:NOTE:LANEHANDLE"; }

void TLaneHandle::GetWindowClass(TWindowClass& wc) const
{
    TWindow::GetWindowClass(wc);
    wc.name = GetClassName();
}

const TMessageMap& TLaneHandle::MessageMap() const
{
    // The map is built once, on the first call, chaining to TWindow's map for the messages it does
    // not name.
    static const TMessageMap map = TMessageMap(&TWindow::MessageMap())
                                       .Message(WM_LBUTTONDOWN, &TLaneHandle::WMLButtonDown)
                                       .Message(WM_MOUSEMOVE, &TLaneHandle::WMMouseMove)
                                       .Message(WM_LBUTTONUP, &TLaneHandle::WMLButtonUp)
                                       .Message(WM_SETCURSOR, &TLaneHandle::WMSetCursor);
    return map;
}

void TLaneHandle::Paint(TDC& dc, const TRect& rect)
{
    const TRect c = GetClientRect();
    dc.FillRect(rect, TBrush{kHandleGrey});
    // Two dark lines across the middle: a grip.
    dc.FillRect({0, c.h / 2 - 2, c.w, 1}, TBrush{kHandleDark});
    dc.FillRect({0, c.h / 2 + 1, c.w, 1}, TBrush{kHandleDark});
}

void TLaneHandle::WMSetCursor(TMessage&) { SetCursor(TCursor::SizeNS()); }

void TLaneHandle::WMLButtonDown(TMessage& m)
{
    dragging_ = true;
    // pressY_ and startH_ stay fixed for the whole drag, and every move is measured from them.
    pressY_ = GetWindowRect().y + m.Y;
    startH_ = lanes_.AreaHeight();
    DefWndProc(m);
}

void TLaneHandle::WMMouseMove(TMessage& m)
{
    if (!dragging_) return DefWndProc(m);
    // The handle moves with the drag: the pointer's place is taken in the note window.
    const int y = GetWindowRect().y + m.Y;
    // Dragging down shrinks the area. With startH_ 200, a press at 400 and the pointer at 430, the
    // request is 170.
    lanes_.SetAreaHeight(startH_ - (y - pressY_));
}

void TLaneHandle::WMLButtonUp(TMessage& m)
{
    // The release applies the final position before the drag ends.
    if (dragging_) WMMouseMove(m);
    dragging_ = false;
    DefWndProc(m);
}

// TLaneHead.

TLaneHead::TLaneHead(TNoteWindow* parent, TNoteLanes& lanes, int index)
    : TWindow(parent), Index(index), lanes_(lanes), font_("David", 8, 8)
{
    Attr.Style = Style::Child | Style::Visible;
}

std::string TLaneHead::GetClassName() const { return "SEQ:NOTE:LANEHEAD"; }

void TLaneHead::GetWindowClass(TWindowClass& wc) const
{
    TWindow::GetWindowClass(wc);
    wc.name = GetClassName();
}

const TMessageMap& TLaneHead::MessageMap() const
{
    static const TMessageMap map = TMessageMap(&TWindow::MessageMap())
                                       .Message(WM_LBUTTONDOWN, &TLaneHead::WMLButtonDown)
                                       .Message(WM_RBUTTONDOWN, &TLaneHead::WMRButtonDown)
                                       .Commands(CM_LANE_SHOW_FIRST, CM_LANE_LAST, &TLaneHead::CmdLane);
    return map;
}

void TLaneHead::Paint(TDC& dc, const TRect&)
{
    const TRect c = GetClientRect();
    const TLane& lane = lanes_.Lane(Index);
    const TLaneRange r = RangeOf(lane);
    dc.FillRect({0, 0, c.w, c.h}, TBrush{kHeadGrey});
    dc.FillRect({0, 0, c.w, 1}, TBrush{kHandleDark});
    dc.SelectFont(font_);
    dc.SetBkColor(kHeadGrey);
    dc.SetTextColor(kBlack);
    dc.TextOut(2, 2, LaneShortTitle(lane));
    // The scale: the top value at the top, the bottom value at the bottom, when they fit.
    if (c.h >= 2 * kMinLaneH) {
        // Sixteen characters hold any int printed with %d.
        char text[16];
        std::snprintf(text, sizeof text, "%d", r.high);
        dc.TextOut(2, 14, text);
        std::snprintf(text, sizeof text, "%d", r.low);
        dc.TextOut(2, c.h - 12, text);
    }
}

// Either button opens the same lane menu at the click point.
void TLaneHead::WMLButtonDown(TMessage& m) { ShowLaneMenu(lanes_, Index, *this, m.X, m.Y); }
void TLaneHead::WMRButtonDown(TMessage& m) { ShowLaneMenu(lanes_, Index, *this, m.X, m.Y); }
// The command carries the head's current Index, which Renumber keeps in step with the lane's
// place.
void TLaneHead::CmdLane(TMessage& m) { lanes_.Command(m.Id, Index); }
