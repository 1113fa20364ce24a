// TBarViewWindow: the cell pictures, painting the exposed cells, following the play position
// and the changes of tracks and bars. User-interface thread.
#include <algorithm>

#include "app.h"
#include "editors/bars/bar_view.h"
#include "editors/bars/bar_window.h"
#include "frame/engine_link.h"
#include "ui/dc.h"
#include "ui/scroller.h"

using namespace bargrid;

namespace {
// Colours of the cell pictures: blue fills the box of a bar with events, and red frames and fills
// the two play-mark pictures.
constexpr TColor kBlue = RGB(0, 0, 255);
constexpr TColor kRed = RGB(255, 0, 0);
constexpr int kFrameWidth = 2;

// A cell picture: white, with a box framed in `frame` and filled with `box`.
TBitmap CellPicture(TColor frame, TColor box)
{
    // Each picture is kCell pixels square, so DrawCell can blit it whole at (col·kCell, i·kCell)
    // with no clipping or stretching.
    TBitmap b = TBitmap::Create(kCell, kCell);
    TDC dc(b);
    dc.SelectPen(TPen{frame, kFrameWidth});
    dc.SelectBrush(TBrush{box});
    dc.Rectangle(kBoxLow, kBoxLow, kBoxHigh, kBoxHigh);
    return b;
}
}  // namespace

// One scroll unit is one cell in each direction, so XPos and YPos are column and row indices.
// Without a song, both ranges are built from zero.
TBarViewWindow::TBarViewWindow(TBarWindow* parent) : TWindow(parent, "View"), Parent(parent)
{
    Attr.Style = Style::Child | Style::Visible | Style::Border | Style::HScroll | Style::VScroll | Style::ClipSiblings;
    Attr.Id = BARPANE_VIEW;
    const TSong* s = Song();
    const std::int32_t bars = s ? s->GetBarsNum() : 0;
    const int tracks = s ? s->GetTracksNum() : 0;
    SetScroller(new TScroller(this, kCell, kCell, ScrollRange(bars), ScrollRange(tracks)));
    // Puts each track's display position on bar 1, so Paint's first walk starts from a set place.
    for (int i = 0; i < tracks; ++i) s->GetTrack(i)->MoveBarDisplay(1);
}

void TBarViewWindow::GetWindowClass(TWindowClass& wc) const
{
    TWindow::GetWindowClass(wc);
    // Double clicks are delivered so that the message map can route them to WMLButtonDown.
    wc.style = ClassStyle::HRedraw | ClassStyle::VRedraw | ClassStyle::DoubleClicks;
}

const TMessageMap& TBarViewWindow::MessageMap() const
{
    static const TMessageMap map = TMessageMap(&TWindow::MessageMap())
                                       .Message(WM_LBUTTONDOWN, &TBarViewWindow::WMLButtonDown)
                                       // A quick second press is a press like any other.
                                       .Message(WM_LBUTTONDBLCLK, &TBarViewWindow::WMLButtonDown)
                                       .Message(WM_MOUSEMOVE, &TBarViewWindow::WMMouseMove)
                                       .Message(WM_LBUTTONUP, &TBarViewWindow::WMLButtonUp)
                                       .Message(PM_BARDRAG, &TBarViewWindow::PMBarDrag)
                                       .Message(PM_TIME, &TBarViewWindow::PMTime)
                                       .Message(PM_STOP, &TBarViewWindow::PMStop)
                                       .Message(PM_CHANGETRACK, &TBarViewWindow::PMChangeTrack)
                                       .Message(PM_CHANGEBARS, &TBarViewWindow::PMChangeBars)
                                       .Message(PM_CHANGENOTE, &TBarViewWindow::PMChangeNote);
    return map;
}

void TBarViewWindow::SetupWindow()
{
    TWindow::SetupWindow();
    // Made once the window exists. DrawCell picks one of the four pictures by two questions: does
    // the bar hold events, and is it the play mark.
    hbmEmptyTime = CellPicture(kRed, kWhite);
    hbmFullTime = CellPicture(kRed, kRed);
    hbmEmptyBar = CellPicture(kBlack, kWhite);
    hbmFullBar = CellPicture(kBlack, kBlue);
}

TSong* TBarViewWindow::Song() const { return Parent->Song(); }

// Drawing done outside Paint (play marks, selection and cursor inversion) goes through this
// context, so it uses the same document pixels as Paint.
TDC TBarViewWindow::ViewDC()
{
    TDC dc = GetDC();
    Scroller()->BeginView(dc);
    return dc;
}

TCellRange TBarViewWindow::Visible() const
{
    const TRect c = GetClientRect();
    // The scroll position in cells becomes document pixels: XPos 3 gives x0 = 3·kCell.
    const auto x0 = static_cast<std::int32_t>(Scroller()->XPos * kCell);
    const auto y0 = static_cast<std::int32_t>(Scroller()->YPos * kCell);
    return CellsIn(x0, y0, x0 + c.w, y0 + c.h);
}

void TBarViewWindow::DrawCell(TDC& dc, int i, std::int32_t col, const TBar* bar, bool overlays) const
{
    // nPlay is 1-based and col is 0-based, so column 4 is playing when nPlay[i] is 5. A value of 0
    // matches no column.
    const bool playing = nPlay[i] == col + 1;
    const TBitmap& pic = bar->HasNoEvent() ? (playing ? hbmEmptyTime : hbmEmptyBar)
                                           : (playing ? hbmFullTime : hbmFullBar);
    const std::int32_t x = col * kCell, y = i * kCell;
    dc.BitBlt(x, y, kCell, kCell, pic, 0, 0);
    // Paint passes false because it inverts the cursor and selection once over the whole rectangle
    // afterwards. Inverting here as well would cancel that out. FollowPlay passes true because its
    // blit has just erased any inversion on the cell.
    if (!overlays) return;
    if ((SELECT || CAPTURE) && rSelect.top == rSelect.bottom && rSelect.top == i && col >= rSelect.left &&
        col <= rSelect.right)
        dc.PatBlt(x, y, kCell, kCell, TRop::DstInvert);
    // curX is the 1-based bar the cursor stands before, so curX 3 puts the strip at the left edge
    // of column 2.
    if (CUR && curY == i && curX == col + 1) dc.PatBlt(x, y, kCursorWidth, kCell, TRop::DstInvert);
}

void TBarViewWindow::Paint(TDC& dc, const TRect& rect)
{
    TSong* s = Song();
    TScroller* sc = Scroller();
    // The exposed part in document pixels.
    const std::int32_t left = rect.x + static_cast<std::int32_t>(sc->XPos * kCell);
    const std::int32_t top = rect.y + static_cast<std::int32_t>(sc->YPos * kCell);
    // Every paint reports the scroll position. The parent posts PM_UPDATE only when it differs
    // from the last synced position, which keeps the numbers and names panes aligned.
    Parent->PaneScrolled(BARPANE_VIEW, sc->XPos, sc->YPos);
    // Automatic scrolling during a drag moved the grid since the last drag step, so the selection
    // must follow the pointer at its new document position.
    if (CAPTURE && (sc->XPos != dragXPos || sc->YPos != dragYPos)) PostMessage(PM_BARDRAG);
    // Painting the whole rectangle again keeps a repaint exact over what was inverted before.
    dc.FillRect({left, top, rect.w, rect.h}, TBrush{kWhite});
    if (!s) return;
    const TCellRange cells = CellsIn(left, top, left + rect.w, top + rect.h);
    const int tracks = s->GetTracksNum();
    const std::int32_t songBars = s->GetBarsNum();
    // Columns past the song's end stay white: with 10 bars, lastCol is at most 9.
    const std::int32_t lastCol = std::min(cells.lastCol, songBars - 1);
    for (int i = std::max(0, cells.firstRow); i <= cells.lastRow && i < tracks; ++i) {
        TTrack* t = s->GetTrack(i);
        // The display position is the first visible column; the exposed columns are a walk of
        // at most a page from it.
        t->MoveBarDisplay(static_cast<Ticks>(sc->XPos + 1));
        TBar* bar = t->GetBarDisplay();
        if (!bar) continue;
        // Steps from the first visible column to the first exposed one: with XPos 5 and firstCol
        // 8, the walk goes three bars on.
        bar = bar->Next(static_cast<Ticks>(cells.firstCol - sc->XPos));
        // A track shorter than the song runs out of bars, and its remaining cells stay white.
        for (std::int32_t j = cells.firstCol; j <= lastCol && bar; ++j, bar = bar->Next())
            DrawCell(dc, i, j, bar, false);
    }
    // The cursor and the selection over the cells, inverted within the painted rectangle.
    if (CUR) DrawCur(dc);
    if (CAPTURE || SELECT) DrawSelect(dc);
}

void TBarViewWindow::DrawSelect(TDC& dc) const
{
    // A selection spanning more than one row is never inverted.
    if (rSelect.top != rSelect.bottom) return;
    // Columns left through right inclusive: left 2 and right 4 inverts 3 cells.
    dc.PatBlt(rSelect.left * kCell, rSelect.top * kCell, (rSelect.right + 1 - rSelect.left) * kCell, kCell,
              TRop::DstInvert);
}

void TBarViewWindow::DrawCur(TDC& dc) const
{
    // A curX of 0 or −1 draws nothing.
    if (curX > 0) dc.PatBlt((curX - 1) * kCell, curY * kCell, kCursorWidth, kCell, TRop::DstInvert);
}

void TBarViewWindow::ResetSelection()
{
    // The shown inversions are drawn a second time, which removes them, before the flags are
    // cleared. Clearing first would leave them on screen.
    TDC dc = ViewDC();
    if (SELECT) DrawSelect(dc);
    if (CUR) DrawCur(dc);
    rSelect = kNoSelection;
    SELECT = false;
    CUR = false;
    curX = -1;
    curY = -1;
}

void TBarViewWindow::InvalidateRowFrom(int i, std::int32_t col)
{
    const TRect c = GetClientRect();
    // A start column left of the view is clamped to the client's left edge.
    const long x = std::max<long>(0, (col - Scroller()->XPos) * kCell);
    const long y = (i - Scroller()->YPos) * kCell;
    if (x >= c.w || y + kCell <= 0 || y >= c.h) return;
    InvalidateRect({static_cast<int>(x), static_cast<int>(y), c.w - static_cast<int>(x), kCell});
}

void TBarViewWindow::FollowPlay(std::int32_t bar)
{
    TSong* s = Song();
    // Without a song or bars there is no column to follow.
    if (!s || s->GetBarsNum() <= 0) return;
    TScroller* sc = Scroller();
    const std::int32_t col = PlayColumn(bar, s->GetBarsNum());
    // Scrolls only when the playing column lies left of the page or past its end.
    if (col < sc->XPos || col >= sc->XPos + sc->XPage) sc->ScrollTo(col, sc->YPos);
    const TCellRange v = Visible();
    TDC dc = ViewDC();
    for (int i = 0; i < s->GetTracksNum(); ++i) {
        const TTrack* t = s->GetTrack(i);
        const TBar* nowBar = t->GetCurrentPlay();
        const std::int32_t now = nowBar ? t->GetCurrentPlayNum() : 0;
        if (now == nPlay[i] && nowBar == bpPlay[i]) continue;
        const std::int32_t oldCol = nPlay[i] - 1;
        const TBar* oldBar = bpPlay[i];
        nPlay[i] = now;
        bpPlay[i] = nowBar;
        // Off-screen rows still get their arrays updated, and Paint shows the mark once the row is
        // scrolled into view.
        if (i < v.firstRow || i > v.lastRow) continue;  // drawn when scrolled into view
        if (oldCol >= v.firstCol && oldCol <= v.lastCol) {
            // A stored bar is redrawn with its overlays, so a selection or cursor on that cell
            // comes back after the blit.
            if (oldBar) DrawCell(dc, i, oldCol, oldBar, true);
            else InvalidateRowFrom(i, oldCol);  // its bar changed meanwhile: painted from the track
        }
        if (nowBar && now - 1 >= v.firstCol && now - 1 <= v.lastCol) DrawCell(dc, i, now - 1, nowBar, true);
    }
}

void TBarViewWindow::PMTime(TMessage& m) { FollowPlay(static_cast<std::int32_t>(m.LParam)); }

void TBarViewWindow::PMStop(TMessage& m) { FollowPlay(static_cast<std::int32_t>(m.LParam)); }

void TBarViewWindow::PMChangeTrack(TMessage& m)
{
    const TSong* s = Song();
    // Only deletion and insertion shift rows; a renamed track leaves the grid as it is.
    if (!s || (m.WParam != CHANGETRACK_DELETED && m.WParam != CHANGETRACK_INSERTED)) return;
    const int k = static_cast<int>(m.LParam & 0xFFFF);
    if (k < 0 || k >= TSong::kMaxTracks) return;
    // Row indices are about to shift under the selection and the cursor.
    ResetSelection();
    const int last = TSong::kMaxTracks - 1;
    if (m.WParam == CHANGETRACK_DELETED) {
        // Deletion moves the marks of rows after k up by one and clears the freed last row.
        std::copy(nPlay + k + 1, nPlay + last + 1, nPlay + k);
        std::copy(bpPlay + k + 1, bpPlay + last + 1, bpPlay + k);
        nPlay[last] = 0;
        bpPlay[last] = nullptr;
    } else {
        if (TTrack* t = s->GetTrack(k)) t->MoveBarDisplay(1);
        // Insertion moves rows k through last−1 down one, dropping the last row's mark, and leaves
        // new row k without a mark.
        std::copy_backward(nPlay + k, nPlay + last, nPlay + last + 1);
        std::copy_backward(bpPlay + k, bpPlay + last, bpPlay + last + 1);
        nPlay[k] = 0;
        bpPlay[k] = nullptr;
    }
    const TRect c = GetClientRect();
    const long y = std::max<long>(0, (k - Scroller()->YPos) * kCell);
    // Every row from k down has changed, so the repaint covers them to the bottom.
    if (y < c.h) InvalidateRect({0, static_cast<int>(y), c.w, c.h - static_cast<int>(y)});
}

void TBarViewWindow::PMChangeBars(TMessage& m)
{
    TSong* s = Song();
    if (!s) return;
    // WParam is the track and LParam the first bar index that changed.
    const int t = static_cast<int>(m.WParam);
    const auto f = static_cast<std::int32_t>(m.LParam);
    ResetSelection();
    TTrack* track = s->GetTrack(t);
    if (!track) return;
    // The bars of this track changed: the mark keeps its number but forgets its bar.
    bpPlay[t] = nullptr;
    // When the change reaches the first visible column, the display position is set to bar 1 and
    // then back to that column, so Paint walks from a position taken after the change.
    if (f <= Scroller()->XPos) {
        track->MoveBarDisplay(1);
        track->MoveBarDisplay(static_cast<Ticks>(Scroller()->XPos + 1));
    }
    InvalidateRowFrom(t, f);
}

void TBarViewWindow::PMChangeNote(TMessage& m)
{
    const TSong* s = Song();
    const int t = static_cast<int>(m.WParam);
    if (!s || !s->GetTrack(t)) return;
    // The bars themselves are unchanged, so the play marks are kept and only the row is repainted
    // from the bar in LParam.
    InvalidateRowFrom(t, static_cast<std::int32_t>(m.LParam));
}
