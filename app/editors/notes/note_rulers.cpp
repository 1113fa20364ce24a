// The pitch ruler and the bar ruler of a note window. User-interface thread.
#include "editors/notes/note_rulers.h"

#include <cstdio>

#include "app.h"
#include "editors/notes/note_view.h"
#include "editors/notes/note_window.h"
#include "songcore/meter_map.h"
#include "songcore/songcore.h"
#include "ui/scroller.h"

using namespace notegrid;

namespace {
const char* const kNoteNames[12] = {"C", "C# ", "D  ", "Eb ", "E  ", "F  ", "F# ", "G  ", "Gb ", "A  ", "Bb ", "B  "};
constexpr TColor kOctaveRed = RGB(255, 0, 0);
constexpr TColor kTempoMark = RGB(200, 0, 0);  // a tempo change on the bar ruler
}  // namespace

std::string PitchName(int p)
{
    // Pitches other than C take their table entry. A C shows its octave as p / 12 − 5, cut to 3
    // characters: 60 gives "C 0", 0 gives "C-5" and 120 gives "C 5".
    if (p % 12 != 0) return kNoteNames[p % 12];
    char text[16];
    std::snprintf(text, sizeof text, "%s%2d", "C", p / 12 - 5);
    return std::string(text).substr(0, 3);
}

TNotePitchWindow::TNotePitchWindow(TNoteWindow* parent) : TWindow(parent), Parent(parent), hfontPitch("David", 8, 8)
{
    Attr.Style = Style::Child | Style::Visible | Style::ClipChildren | Style::HScroll;
    Attr.Id = kId;
    // One scroll unit across (kColumn) and a range of 1 let the horizontal bar switch between the
    // names column and the numbers column; one unit down is one pitch row.
    SetScroller(new TScroller(this, kColumn, parent->Geometry().rowHeight, 1, kLastRow));
}

std::string TNotePitchWindow::GetClassName() const { return "SEQ:NOTE:NAMES"; }

void TNotePitchWindow::GetWindowClass(TWindowClass& wc) const
{
    TWindow::GetWindowClass(wc);
    wc.name = GetClassName();
}

void TNotePitchWindow::Paint(TDC& dc, const TRect& rect)
{
    // Posted, not sent, so the parent handles PM_UPDATE for this ruler after the paint has
    // finished.
    if (Parent->Update()) Parent->PostMessage(PM_UPDATE, kId, 0);
    const TScroller* s = Scroller();
    // top and bottom are roll pixels: the painted rect moved by the vertical scroll offset.
    const int top = rect.y + static_cast<int>(s->YPos * s->YUnit);
    const int bottom = top + rect.h;
    dc.SelectFont(hfontPitch);
    dc.SetBkColor(kWhite);
    const int rh = Parent->Geometry().rowHeight;
    // Every row that meets the painted band is drawn, up to the last row, 127.
    for (long r = top / rh; r <= bottom / rh && r <= kLastRow; ++r) {
        const int p = PitchOfRow(r);
        // Rows zoomed too low for a label each: the octaves' labels alone.
        if (rh < kPitchWide - 2 && p % 12 != 0) continue;
        // The text starts 0.4 of a row down; row 10 at 11 pixels gives y 110.
        const int y = static_cast<int>((r + 0.4) * rh);
        // At horizontal position 0 the ruler shows names with Cs in red, and otherwise it shows
        // pitch numbers at x kColumn.
        if (s->XPos == 0) {
            dc.SetTextColor(p % 12 == 0 ? kOctaveRed : kBlack);
            dc.TextOut(0, y, PitchName(p));
        } else {
            char text[16];
            std::snprintf(text, sizeof text, "%3d", p);
            dc.SetTextColor(kBlack);
            dc.TextOut(kColumn, y, text);
        }
    }
}

TNoteNumWindow::TNoteNumWindow(TNoteWindow* parent) : TWindow(parent), Parent(parent), hfontNum("David", 8, 8)
{
    Attr.Style = Style::Child | Style::Visible | Style::ClipChildren;
    Attr.Id = kId;
    // A record track, or a window with no track, gets a range of one bar (XRange 0).
    const long bars = parent->IsRecordTrack() || !parent->Track() ? 1 : static_cast<long>(parent->Track()->GetBarsNum());
    SetScroller(new TScroller(this, parent->Geometry().barWidth, kPitchWide, bars - 1, 0));
    Scroller()->AutoMode = false;
}

std::string TNoteNumWindow::GetClassName() const { return "SEQ:NOTE:NUM"; }

void TNoteNumWindow::GetWindowClass(TWindowClass& wc) const
{
    TWindow::GetWindowClass(wc);
    wc.name = GetClassName();
}

const TMessageMap& TNoteNumWindow::MessageMap() const
{
    static const TMessageMap map = TMessageMap(&TWindow::MessageMap())
                                       .Message(PM_CHANGEBARS, &TNoteNumWindow::PMChangeBars)
                                       .Message(WM_LBUTTONDOWN, &TNoteNumWindow::WMLButtonDown);
    return map;
}

void TNoteNumWindow::Paint(TDC& dc, const TRect& rect)
{
    const TScroller* s = Scroller();
    if (Parent->Update()) Parent->PostMessage(PM_UPDATE, kId, 0);
    const int bw = Parent->Geometry().barWidth;
    const int left = rect.x + static_cast<int>(s->XPos * s->XUnit);
    const int right = left + rect.w;
    dc.SelectFont(hfontNum);
    dc.SetBkColor(kWhite);
    dc.SetTextColor(kBlack);
    // Bars are numbered from 1. The columns drawn are those meeting the painted span, up to
    // XRange, each label 0.45 of a column in.
    for (long i = left / bw; i <= right / bw && i <= s->XRange; ++i) {
        char text[24]; // room for any long, though a bar number is short
        std::snprintf(text, sizeof text, "%3ld", i + 1);
        const int x = static_cast<int>(i * bw + 0.45 * bw);
        dc.TextOut(x, 4, text);
        // A tick over each bar line, so the numbers read as belonging to their bars.
        dc.FillRect({static_cast<int>((i + 1) * bw - kFrame), 14, kFrame, 6}, TBrush{kBlack});
    }
    // Where the tempo changes: a small red wedge at the top, over the change's tick.
    if (const TSong* song = Parent->Song()) {
        // The meter map is rebuilt from the song on each paint.
        const TMeterMap map = SongMeterMap(*song);
        for (const TTempoChange& c : song->GetTempoChanges()) {
            const std::int32_t bar = map.BarAt(c.nTick);
            // The tempo change's pixel is found from its bar and its tick offset within that bar.
            const int x = static_cast<int>(Parent->Geometry().Tick2Pixel(bar, c.nTick - map.BarStart(bar)));
            // The 3-pixel margin keeps a wedge centred just outside the painted span, which is 5
            // pixels wide, from being skipped.
            if (x < left - 3 || x > right + 3) continue;
            // Rows 5, 3 and 1 pixels wide, each centred on x, make the wedge.
            dc.FillRect({x - 2, 0, 5, 2}, TBrush{kTempoMark});
            dc.FillRect({x - 1, 2, 3, 2}, TBrush{kTempoMark});
            dc.FillRect({x, 4, 1, 2}, TBrush{kTempoMark});
        }
    }
}

void TNoteNumWindow::PMChangeBars(TMessage& m)
{
    const TScroller* s = Scroller();
    // The first changed bar is in the low 16 bits of LParam. Everything from its column to the
    // right edge is repainted, from x 0 if that bar is scrolled off to the left. Bar 5 at XPos 3
    // and XUnit 194 gives x 388.
    const long changed = static_cast<long>(m.LParam & 0xFFFF);
    const TRect c = GetClientRect();
    const int x = static_cast<int>(std::max<long>(0, (changed - s->XPos) * s->XUnit));
    if (x < c.w) InvalidateRect({x, 0, c.w - x, c.h}, true);
}

void TNoteNumWindow::WMLButtonDown(TMessage& m)
{
    TNoteViewWindow* view = Parent->NoteViewWindow;
    const TScroller* s = Scroller();
    if (!Parent->IsRecordTrack() && Parent->Track()) {
        // The clicked column counts from the first visible bar.
        const long column = s->XPos + m.X / Parent->Geometry().barWidth;
        const TNote* centre = nullptr;
        if (TBar* bar = Parent->BarAtColumn(column, s->XPos)) {
            // Notes still sounding from earlier bars are searched first, then the bar's own
            // events. The first note found sets the pitch.
            for (TEventList* u = bar->GetUnfinished(); u && !centre; u = u->Next())
                if (u->GetEvent() && u->GetEvent()->GetType() == EventType::Note) centre = static_cast<const TNote*>(u->GetEvent());
            for (TEvent* e = bar->GetFirst(); e && !centre; e = e->Next())
                if (e->GetType() == EventType::Note) centre = static_cast<const TNote*>(e);
        }
        // Only the vertical position changes: the note's row is put in the middle of the view's
        // page.
        if (centre) view->Scroller()->ScrollTo(s->XPos, RowOfPitch(centre->GetPitch()) - view->Scroller()->YPage / 2);
    }
    // The click is still passed on to the default handling afterwards.
    DefWndProc(m);
}
