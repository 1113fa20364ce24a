// The names pane and the bar numbers pane of the bar window. User-interface thread.
#include "editors/bars/bar_panes.h"

#include <algorithm>
#include <cstdio>

#include "app.h"
#include "editors/bars/bar_grid_math.h"
#include "editors/bars/bar_window.h"
#include "songcore/meter_map.h"
#include "songcore/song.h"
#include "ui/dc.h"
#include "ui/scroller.h"

using namespace bargrid;

namespace {
// The names pane: a number cell and a name cell per track row.
constexpr int kNumberCellWide = 20;
constexpr int kNameCellWide = 140;
constexpr int kNameIndent = 3;
// The numbers pane: labels every fifth bar, at this height in the pane.
constexpr int kLabelEvery = 5;
constexpr int kLabelY = 12;
constexpr TColor kMeterMark = RGB(200, 0, 0);  // a meter change on the bar ruler
constexpr int kMeterY = kLabelY + 8;            // its meter, below the bar numbers
constexpr int kLabelFontHeight = 8;
constexpr int kLabelFontWidth = 8;
constexpr TColor kLoopBand = RGB(190, 235, 190);  // the loop range, behind its bar numbers
constexpr TColor kLoopMark = RGB(0, 128, 0);      // and its edges
constexpr int kLoopTop = 10;                      // the pane's first row below the window's top
constexpr int kLoopHigh = 20;                     // down to the grid
constexpr int kLoopEdge = 2;

// A bordered cell with its text, centred or from the left; the text is clipped to the cell,
// then the clip is the painted rectangle again.
void TextCell(TDC& dc, const TRect& painted, int x, int y, int w, const char* text, bool centred)
{
    dc.SelectPen(TPen{kBlack, 1});
    dc.SelectBrush(TBrush{kWhite});
    dc.Rectangle(x, y, x + w, y + kCell);
    const TSize size = dc.GetTextExtent(text);
    const int tx = centred ? x + (w - size.w) / 2 : x + kNameIndent;
    dc.SetClipRect({x + 1, y + 1, w - 2, kCell - 2});
    dc.TextOut(tx, y + (kCell - size.h) / 2, text);
    dc.SetClipRect(painted);
}
}  // namespace

TBarNamesWindow::TBarNamesWindow(TBarWindow* parent) : TWindow(parent, "Names"), Parent(parent)
{
    Attr.Style = Style::Child | Style::Visible | Style::Border | Style::HScroll | Style::ClipSiblings;
    Attr.Id = BARPANE_NAMES;
    const TSong* s = Song();
    SetScroller(new TScroller(this, parent->nLetterWide, kCell, 0, ScrollRange(s ? s->GetTracksNum() : 0)));
}

void TBarNamesWindow::GetWindowClass(TWindowClass& wc) const
{
    TWindow::GetWindowClass(wc);
    wc.style = ClassStyle::HRedraw | ClassStyle::VRedraw | ClassStyle::DoubleClicks;
}

const TMessageMap& TBarNamesWindow::MessageMap() const
{
    static const TMessageMap map =
        TMessageMap(&TWindow::MessageMap()).Message(PM_CHANGETRACK, &TBarNamesWindow::PMChangeTrack);
    return map;
}

TSong* TBarNamesWindow::Song() const { return Parent->Song(); }

void TBarNamesWindow::Paint(TDC& dc, const TRect& rect)
{
    TScroller* sc = Scroller();
    Parent->PaneScrolled(BARPANE_NAMES, sc->XPos, sc->YPos);
    const std::int32_t left = rect.x + static_cast<std::int32_t>(sc->XPos * sc->XUnit);
    const std::int32_t top = rect.y + static_cast<std::int32_t>(sc->YPos * kCell);
    const TRect painted{left, top, rect.w, rect.h};
    dc.FillRect(painted, TBrush{kWhite});
    const TSong* s = Song();
    if (!s) return;
    dc.SetBkOpaque(false);
    const TCellRange cells = CellsIn(left, top, left + rect.w, top + rect.h);
    char number[16];
    for (int i = std::max(0, cells.firstRow); i <= cells.lastRow && i < s->GetTracksNum(); ++i) {
        std::snprintf(number, sizeof number, "%d", i);
        TextCell(dc, painted, 0, i * kCell, kNumberCellWide, number, true);
        TextCell(dc, painted, kNumberCellWide, i * kCell, kNameCellWide, s->GetTrack(i)->GetName(), false);
    }
}

void TBarNamesWindow::PMChangeTrack(TMessage& m)
{
    const TSong* s = Song();
    if (!s) return;
    const long k = m.LParam & 0xFFFF;
    // Kind 3 changes row k; kind 1 moves the rows from k up and empties the former last row;
    // kind 2 moves them down.
    const long lastRow = m.WParam == CHANGETRACK_CHANGED ? k : s->GetTracksNum();
    const TRect c = GetClientRect();
    const long y0 = std::max<long>(0, (k - Scroller()->YPos) * kCell);
    const long y1 = std::min<long>(c.h, (lastRow + 1 - Scroller()->YPos) * kCell);
    if (y1 > y0) InvalidateRect({0, static_cast<int>(y0), c.w, static_cast<int>(y1 - y0)});
}

TBarNumWindow::TBarNumWindow(TBarWindow* parent)
    : TWindow(parent, "Num"), Parent(parent), hfontNum("David", kLabelFontHeight, kLabelFontWidth)
{
    Attr.Style = Style::Child | Style::Visible | Style::Border | Style::ClipSiblings;
    Attr.Id = BARPANE_NUM;
    const TSong* s = Song();
    SetScroller(new TScroller(this, kCell, kCell, ScrollRange(s ? s->GetBarsNum() : 0), 0));
}

void TBarNumWindow::GetWindowClass(TWindowClass& wc) const
{
    TWindow::GetWindowClass(wc);
    wc.style = ClassStyle::HRedraw | ClassStyle::VRedraw | ClassStyle::DoubleClicks;
}

const TMessageMap& TBarNumWindow::MessageMap() const
{
    static const TMessageMap map =
        TMessageMap(&TWindow::MessageMap()).Message(PM_CHANGEBARS, &TBarNumWindow::PMChangeBars);
    return map;
}

TSong* TBarNumWindow::Song() const { return Parent->Song(); }

void TBarNumWindow::Paint(TDC& dc, const TRect& rect)
{
    TScroller* sc = Scroller();
    Parent->PaneScrolled(BARPANE_NUM, sc->XPos, sc->YPos);
    const std::int32_t left = rect.x + static_cast<std::int32_t>(sc->XPos * kCell);
    const std::int32_t top = rect.y + static_cast<std::int32_t>(sc->YPos * kCell);
    dc.FillRect({left, top, rect.w, rect.h}, TBrush{kWhite});
    // The loop range: a green band behind its bars' numbers, its edges in dark green.
    if (const TSong* s = Song(); s && s->HasLoopRange()) {
        const std::int32_t x0 = s->GetLoopFirst() * kCell, x1 = (s->GetLoopLast() + 1) * kCell;
        dc.FillRect({x0, kLoopTop, x1 - x0, kLoopHigh}, TBrush{kLoopBand});
        dc.FillRect({x0, kLoopTop, kLoopEdge, kLoopHigh}, TBrush{kLoopMark});
        dc.FillRect({x1 - kLoopEdge, kLoopTop, kLoopEdge, kLoopHigh}, TBrush{kLoopMark});
    }
    dc.SelectFont(hfontNum);
    dc.SetBkOpaque(false);
    char label[16];
    // A label reaches about a cell to the right of its column: start one label earlier.
    const std::int32_t last = CellAt(left + rect.w - 1);
    for (std::int32_t k = std::max(0, FirstLabel(CellAt(left)) - kLabelEvery); k <= last && k <= sc->XRange;
         k += kLabelEvery) {
        std::snprintf(label, sizeof label, "%3d", k + 1);
        dc.TextOut(LabelX(k), kLabelY, label);
    }
    // Where the meter changes: a line at the bar's left edge and its meter below the numbers
    // (the pane's top ten pixels lie above the window's client area).
    if (const TSong* s = Song()) {
        const TMeterMap map = SongMeterMap(*s);
        const TColor text = dc.SetTextColor(kMeterMark);
        for (const TMeterMap::Entry& e : map.Entries()) {
            if (e.bar == 0 || e.bar < CellAt(left) - 2 || e.bar > last) continue;
            const int x = e.bar * kCell;
            dc.FillRect({x, 0, 1, kMeterY + kLabelFontHeight}, TBrush{kMeterMark});
            std::snprintf(label, sizeof label, "%d/%d", e.meter.nNumerator, e.meter.nDenominator);
            dc.TextOut(x + 2, kMeterY, label);
        }
        dc.SetTextColor(text);
    }
}

void TBarNumWindow::PMChangeBars(TMessage& m)
{
    const TRect c = GetClientRect();
    // A label starts a little left of its column: repaint from one label earlier.
    const long x = std::max<long>(0, (static_cast<long>(m.LParam) - kLabelEvery - Scroller()->XPos) * kCell);
    if (x < c.w) InvalidateRect({static_cast<int>(x), 0, c.w - static_cast<int>(x), c.h});
}
