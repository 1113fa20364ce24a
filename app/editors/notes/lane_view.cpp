// TLaneView: the lane's window, its menu commands and its painting. The mouse is in
// lane_mouse.cpp. User-interface thread.
#include "editors/notes/lane_view.h"

#include <algorithm>

#include "app.h"
#include "editors/notes/lane_area.h"
#include "editors/notes/note_view.h"
#include "editors/notes/note_window.h"
#include "songcore/songcore.h"
#include "ui/scroller.h"

using namespace lanes;
using namespace notegrid;

namespace {
constexpr TColor kNoBar = RGB(222, 222, 222);     // columns past the track's last bar
constexpr TColor kBeatLine = RGB(225, 235, 225);
constexpr TColor kBaseLine = RGB(170, 170, 170);  // pitch bend's centre
constexpr TColor kEventBlue = RGB(0, 0, 255);
constexpr TColor kOtherGrey = RGB(175, 175, 175);  // notes a velocity gesture leaves alone
constexpr TColor kErased = RGB(255, 215, 215);
constexpr TColor kDrawn = RGB(255, 0, 0);
// Also used in DrawEvents as slack when deciding whether an event lies in the exposed strip, so a
// bar that starts just outside the strip but reaches into it is still drawn.
constexpr int kVelocityW = 3;  // a velocity bar's width; an event's stem is one pixel
}  // namespace

// The lane scrolls by whole bars (X unit barWidth, Y unit 1) and takes its X range from the note
// view's scroller. When that view does not exist yet, the range is 0 and the position is left
// alone.
TLaneView::TLaneView(TNoteWindow* parent, TNoteLanes& lanes, int index)
    : TWindow(parent), Parent(parent), Index(index), lanes_(lanes)
{
    Attr.Style = Style::Child | Style::Visible;
    const TScroller* vs = parent->NoteViewWindow ? parent->NoteViewWindow->Scroller() : nullptr;
    SetScroller(new TScroller(this, parent->Geometry().barWidth, 1, vs ? vs->XRange : 0, 0));
    Scroller()->AutoMode = false;
    // Starts at the note view's position so the lane opens lined up with the roll.
    if (vs) Scroller()->XPos = vs->XPos;
}

std::string TLaneView::GetClassName() const { return "SEQ:NOTE:LANE"; }

void TLaneView::GetWindowClass(TWindowClass& wc) const
{
    TWindow::GetWindowClass(wc);
    wc.name = GetClassName();
    // Double clicks must be enabled on the class because the map below sends WM_LBUTTONDBLCLK to
    // WMLButtonDown's sibling handler that types a value.
    wc.style = ClassStyle::DoubleClicks;
}

const TMessageMap& TLaneView::MessageMap() const
{
    // Built once and chained to TWindow's map. Every command id from CM_LANE_SHOW_FIRST to
    // CM_LANE_LAST goes to CmdLane, which passes the id and this lane's Index on to lanes_.
    static const TMessageMap map = TMessageMap(&TWindow::MessageMap())
                                       .Message(WM_LBUTTONDOWN, &TLaneView::WMLButtonDown)
                                       .Message(WM_MOUSEMOVE, &TLaneView::WMMouseMove)
                                       .Message(WM_LBUTTONUP, &TLaneView::WMLButtonUp)
                                       .Message(WM_LBUTTONDBLCLK, &TLaneView::WMLButtonDblClk)
                                       .Message(WM_RBUTTONDOWN, &TLaneView::WMRButtonDown)
                                       .Message(WM_SETCURSOR, &TLaneView::WMSetCursor)
                                       .Message(WM_MOUSEWHEEL, &TLaneView::WMMouseWheel)
                                       .Commands(CM_LANE_SHOW_FIRST, CM_LANE_LAST, &TLaneView::CmdLane);
    return map;
}

const TLane& TLaneView::Lane() const { return lanes_.Lane(Index); }

void TLaneView::CmdLane(TMessage& m) { lanes_.Command(m.Id, Index); }

void TLaneView::WMRButtonDown(TMessage& m) { ShowLaneMenu(lanes_, Index, *this, m.X, m.Y); }

void TLaneView::Paint(TDC& dc, const TRect& rect)
{
    const TScroller* s = Scroller();
    const int bw = Parent->Geometry().barWidth;
    const int h = GetClientRect().h;
    // left and right are roll pixels: the damaged client rectangle shifted by XPos bars. Example:
    // barWidth 96, XPos 3, rect.x 10, rect.w 200 gives left 298, right 498, colFirst 3 and colLast
    // min(XRange, 5).
    const int left = rect.x + static_cast<int>(s->XPos * s->XUnit);
    const int right = left + rect.w;
    const long colFirst = std::max(0, left / bw);
    const long colLast = std::min<long>(s->XRange, right / bw);
    DrawGrid(dc, colFirst, colLast, left, right, h);
    // The eraser's band runs from one pixel left of the leftmost sample to one pixel right of the
    // rightmost (lo 100, hi 140: x 99, width 43). It is painted before the events so they stay
    // visible on it.
    if (tool_ == TTool::Erase && !samples_.empty()) {
        auto [lo, hi] = std::minmax_element(samples_.begin(), samples_.end(),
                                            [](const TSample& a, const TSample& b) { return a.x < b.x; });
        dc.FillRect({static_cast<int>(lo->x) - 1, 0, static_cast<int>(hi->x - lo->x) + 3, h}, TBrush{kErased});
    }
    DrawEvents(dc, colFirst, colLast, left, right, h);
    DrawGesture(dc, h);
}

// Columns at or past the track's last bar get the grey fill and no beat lines. Each real bar gets
// meterUp - 1 beat lines, because its bar line is the frame drawn at its right edge. lines_ is
// cleared before each use because it holds beat lines and then frames.
void TLaneView::DrawGrid(TDC& dc, long colFirst, long colLast, int left, int right, int h)
{
    const TRollGeometry& g = Parent->Geometry();
    const long bars = Parent->TrackBars();
    dc.FillRect({left, 0, right - left, h}, TBrush{kWhite});
    lines_.clear();
    for (long col = colFirst; col <= colLast; ++col) {
        const int x = static_cast<int>(col * g.barWidth);
        if (col >= bars) {
            dc.FillRect({x, 0, g.barWidth, h}, TBrush{kNoBar});
            continue;
        }
        for (int b = 1; b < g.meterUp; ++b) lines_.push_back({x + b * g.BeatWidth(), 0, 1, h});
    }
    dc.FillRects(lines_, TBrush{kBeatLine});
    // The snap lines of the roll, through the lane's height.
    Parent->DrawSnapLines(dc, colFirst, std::min(colLast, bars - 1), 0, h / std::max(1, g.rowHeight) + 1);
    lines_.clear();
    for (long col = colFirst; col <= colLast; ++col)
        lines_.push_back({static_cast<int>((col + 1) * g.barWidth - kFrame), 0, kFrame, h});
    dc.FillRects(lines_, TBrush{kBlack});
    const TLaneRange r = RangeOf(Lane());
    // Only pitch bend has a centre that values swing around; its stems start from this line.
    if (Lane().kind == TLaneKind::PitchBend) dc.FillRect({left, ValueY(r, r.base, h), right - left, 1}, TBrush{kBaseLine});
}

void TLaneView::DrawEvents(TDC& dc, long colFirst, long colLast, int left, int right, int h)
{
    TTrack* t = Parent->Track();
    // A recording's track is being appended to by the input thread: it is not walked here.
    if (!t || Parent->IsRecordTrack()) return;
    const TLane& lane = Lane();
    const TLaneRange r = RangeOf(lane);
    // Stems grow from the pitch-bend centre, or from kMargin above the bottom edge in every other
    // lane.
    const int base = lane.kind == TLaneKind::PitchBend ? ValueY(r, r.base, h) : h - 1 - kMargin;
    const bool velocity = lane.kind == TLaneKind::Velocity;
    // A selection changes the velocity lane's colours only: selected notes go to marked_ (black)
    // and the rest are drawn grey. With no selection every stem is blue.
    const bool picked = velocity && !Parent->Selection.Empty();
    stems_.clear();
    heads_.clear();
    marked_.clear();
    // Column selects the bar Tick2Pixel measures from. Events for which LaneValue has no value in
    // this lane are skipped. A stem spans base to y inclusive (base 90, y 40: top 40, height 51),
    // so a value at the base still shows one pixel.
    auto add = [&](long column, const TEvent* e) {
        const long x = Parent->Tick2Pixel(column, static_cast<long>(e->GetStart()));
        if (x < left - kVelocityW || x > right + kVelocityW) return;
        const std::optional<int> v = LaneValue(lane, *e);
        if (!v) return;
        const int y = ValueY(r, *v, h);
        const TRect stem{static_cast<int>(x), std::min(y, base), velocity ? kVelocityW : 1, std::abs(base - y) + 1};
        if (!velocity) {
            stems_.push_back(stem);
            heads_.push_back({static_cast<int>(x) - 1, y - 1, 3, 3});
        } else if (picked && Parent->Selection.Contains(static_cast<const TNote*>(e))) {
            marked_.push_back(stem);
        } else {
            stems_.push_back(stem);
        }
    };
    const long last = std::min(colLast, Parent->TrackBars() - 1);
    // Events of the GetCtrl list are placed from column 0, so they are walked only when column 0
    // is exposed and the track has at least one bar.
    if (colFirst == 0 && last >= 0)
        for (TEventList* n = t->GetCtrl(); n; n = n->Next())
            if (n->GetEvent()) add(0, n->GetEvent());
    // The bar is looked up once, then followed with Next in step with the column. The loop ends
    // early if the bar list runs out before last.
    TBar* bar = colFirst <= last ? Parent->BarAtColumn(colFirst, Scroller()->XPos) : nullptr;
    for (long col = colFirst; col <= last && bar; ++col, bar = bar->Next())
        for (const TEvent* e = bar->GetFirst(); e; e = e->Next()) add(col, e);
    dc.FillRects(stems_, TBrush{picked ? kOtherGrey : kEventBlue});
    dc.FillRects(heads_, TBrush{kEventBlue});
    // Painted last so the selected velocities lie over the grey ones.
    dc.FillRects(marked_, TBrush{kBlack});
}

void TLaneView::DrawGesture(TDC& dc, int h)
{
    // Only gestures in progress draw anything; the eraser's band is painted in Paint and falls to
    // the default branch here.
    if (samples_.empty()) return;
    const TLaneRange r = RangeOf(Lane());
    dc.SelectPen(TPen{kDrawn, 1});
    switch (tool_) {
    case TTool::Pen:
        // The pen draws a line through every sample in order, with a 3 by 3 mark at the pointer.
        dc.MoveTo(static_cast<int>(samples_.front().x), samples_.front().y);
        for (const TSample& p : samples_) dc.LineTo(static_cast<int>(p.x), p.y);
        dc.FillRect({static_cast<int>(samples_.back().x) - 1, samples_.back().y - 1, 3, 3}, TBrush{kDrawn});
        break;
    case TTool::Ramp:
        // A ramp shows only its straight line from the press to the current point.
        dc.MoveTo(static_cast<int>(samples_.front().x), samples_.front().y);
        dc.LineTo(static_cast<int>(samples_.back().x), samples_.back().y);
        dc.FillRect({static_cast<int>(samples_.back().x) - 1, samples_.back().y - 1, 3, 3}, TBrush{kDrawn});
        break;
    case TTool::Hand: {
        // The value taken up, where the pointer puts it.
        const int v = LimitToLane(r, takenValue_ + YValue(r, samples_.back().y, h) - YValue(r, samples_.front().y, h));
        const int y = ValueY(r, v, h);
        const int base = Lane().kind == TLaneKind::PitchBend ? ValueY(r, r.base, h) : h - 1 - kMargin;
        // Drawn at takenX_, not at the pointer, because the hand changes only the value and never
        // the time.
        dc.FillRect({static_cast<int>(takenX_) - 1, y - 1, 3, 3}, TBrush{kDrawn});
        dc.FillRect({static_cast<int>(takenX_), std::min(y, base), 1, std::abs(base - y) + 1}, TBrush{kDrawn});
        break;
    }
    default: break;
    }
}
