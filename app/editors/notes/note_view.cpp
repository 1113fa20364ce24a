// TNoteViewWindow: painting of the exposed area, bar changes, the play display (the playing
// note in red) and the record display. The mouse is in note_view_mouse.cpp.
// User-interface thread.
#include "editors/notes/note_view.h"

#include <algorithm>

#include "app.h"
#include "editors/notes/edit_note.h"
#include "editors/notes/note_rulers.h"
#include "editors/notes/note_window.h"
#include "songcore/songcore.h"
#include "ui/scroller.h"

using namespace notegrid;

TNoteViewWindow::TNoteViewWindow(TNoteWindow* parent) : TWindow(parent), Parent(parent)
{
    Attr.Style = Style::Child | Style::Visible | Style::ClipChildren | Style::HScroll | Style::VScroll;
    Attr.Id = kId;
    // A record track or a window without a track gets one bar; the horizontal range is the last
    // bar index, so 8 bars give 7.
    const long bars = parent->IsRecordTrack() || !parent->Track() ? 1 : static_cast<long>(parent->Track()->GetBarsNum());
    // One scroll unit is one bar wide and one pitch row high, so XPos is a bar index and YPos a
    // row index throughout this file.
    SetScroller(new TScroller(this, parent->Geometry().barWidth, parent->Geometry().rowHeight, bars - 1, kLastRow));
}

TNoteViewWindow::~TNoteViewWindow() = default;

std::string TNoteViewWindow::GetClassName() const { return "SEQ:NOTE:VIEW"; }

void TNoteViewWindow::GetWindowClass(TWindowClass& wc) const
{
    TWindow::GetWindowClass(wc);
    wc.name = GetClassName();
    // DoubleClicks is what makes WM_LBUTTONDBLCLK reach WMLButtonDblClk.
    wc.style = ClassStyle::HRedraw | ClassStyle::VRedraw | ClassStyle::DoubleClicks;
}

const TMessageMap& TNoteViewWindow::MessageMap() const
{
    static const TMessageMap map = TMessageMap(&TWindow::MessageMap())
                                       .Message(PM_CHANGEBARS, &TNoteViewWindow::PMChangeBars)
                                       .Message(PM_STOP, &TNoteViewWindow::PMStop)
                                       .Message(PM_TIME, &TNoteViewWindow::PMTime)
                                       .Message(PM_NOTE, &TNoteViewWindow::PMNote)
                                       .Message(PM_RECORDNOTE, &TNoteViewWindow::PMRecordNote)
                                       .Message(WM_MOUSEMOVE, &TNoteViewWindow::WMMouseMove)
                                       .Message(WM_LBUTTONUP, &TNoteViewWindow::WMLButtonUp)
                                       .Message(WM_LBUTTONDOWN, &TNoteViewWindow::WMLButtonDown)
                                       .Message(WM_LBUTTONDBLCLK, &TNoteViewWindow::WMLButtonDblClk)
                                       .Message(WM_SETCURSOR, &TNoteViewWindow::WMSetCursor)
                                       .Message(WM_SIZE, &TNoteViewWindow::WMSize)
                                       .Message(WM_KEYDOWN, &TNoteViewWindow::WMKeyDown)
                                       .Message(WM_MOUSEWHEEL, &TNoteViewWindow::WMMouseWheel)
                                       .Message(WM_RBUTTONDOWN, &TNoteViewWindow::WMRButtonDown);
    return map;
}

TDC TNoteViewWindow::ViewDC()
{
    TDC dc = GetDC();
    // The origin is shifted by the scroll position, so callers draw in roll pixels.
    Scroller()->BeginView(dc);
    return dc;
}

void TNoteViewWindow::WMSize(TMessage& m)
{
    DefWndProc(m);
    // The page width is the note window's (bars that fit beside the pitch ruler).
    if (Parent->NoteNumWindow) Scroller()->SetPage(Parent->NoteNumWindow->Scroller()->XPage, Scroller()->YPage);
    FitRows();
    // The first note is centred only when the view is taller than one row.
    if (Parent->CENTER && m.Y > Parent->Geometry().rowHeight) Parent->CenterFirstNote();
}

void TNoteViewWindow::FitRows()
{
    const long rows = Parent->Geometry().RowRange(GetClientRect().h);
    Scroller()->SetRange(Scroller()->XRange, rows);
    if (TScroller* ps = Parent->NotePitchWindow ? Parent->NotePitchWindow->Scroller() : nullptr) ps->SetRange(ps->XRange, rows);
}

void TNoteViewWindow::Paint(TDC& dc, const TRect& rect)
{
    if (Parent->Update()) Parent->PostMessage(PM_UPDATE, kId, 0);
    const TScroller* s = Scroller();
    // The exposed client rectangle is moved into roll pixels: with XPos 3 and XUnit 120, client x
    // 0 becomes roll x 360.
    const TRect r{rect.x + static_cast<int>(s->XPos * s->XUnit), rect.y + static_cast<int>(s->YPos * s->YUnit), rect.w,
                  rect.h};
    // Drawing order matters: background, notes, step cursor and playing note first, then the
    // inverted selection and the band on top.
    Parent->DrawBG(dc, r, s->XRange);
    Parent->DrawNotes(dc, r, s->XPos, s->XRange);
    Parent->DrawStepCursor(dc, r);
    if (Playing) Parent->DrawNote(dc, Playing->bar, Playing->start, Playing->duration, Playing->pitch, TNoteWindow::kPlayRed);
    if (EditNote && CAPTURE) EditNote->InverseSelect(dc);
    if (band_) DrawBand(dc);
}

void TNoteViewWindow::PMChangeBars(TMessage& m)
{
    const TScroller* s = Scroller();
    // The low 16 bits of LParam hold the first bar that changed.
    const long changed = static_cast<long>(m.LParam & 0xFFFF);
    // When the change is at or before the first bar in view, the track's note display is moved to
    // 1 and then to XPos + 1.
    if (Parent->Track() && !Parent->IsRecordTrack() && changed <= s->XPos) {
        Parent->Track()->MoveNoteDisplay(1);
        Parent->Track()->MoveNoteDisplay(s->XPos + 1);
    }
    const TRect c = GetClientRect();
    // Only the part from the changed bar rightwards is repainted: changed 5, XPos 3, XUnit 120
    // gives x 240; a change left of the view gives 0, the whole width.
    const int x = static_cast<int>(std::max<long>(0, (changed - s->XPos) * s->XUnit));
    if (x < c.w) InvalidateRect({x, 0, c.w - x, c.h}, true);
}

bool TNoteViewWindow::CanClose()
{
    PlayFinish();
    return true;
}

void TNoteViewWindow::PlaySetup()
{
    // Set up once per run: a PM_START whose Play() found nothing to play is followed by no
    // PM_STOP, and the next start must not acquire a second set.
    if (hdcTime) return;
    Playing.reset();
    // This context stays held for the whole run and is released only by PlayFinish.
    hdcTime.emplace(GetDC());
    ++nPlaySetups;
}

void TNoteViewWindow::PlayFinish()
{
    // Calling it with nothing held does nothing, so PMStop and CanClose may both call it.
    if (!hdcTime) return;
    Playing.reset();
    hdcTime.reset();
}

void TNoteViewWindow::DrawTime(TDC& dc, bool normal)
{
    if (!Playing) return;
    Parent->DrawNote(dc, Playing->bar, Playing->start, Playing->duration, Playing->pitch,
                     normal ? TNoteWindow::kNoteBlue : TNoteWindow::kPlayRed);
}

void TNoteViewWindow::PMTime(TMessage& m)
{
    const long bars = Parent->TrackBars();
    if (bars <= 0) return;
    // The bar is wrapped to the track's length: with 8 bars, bar 10 is shown as bar 2.
    const long bar = static_cast<long>(m.LParam) % bars;
    TScroller* s = Scroller();
    // The view scrolls only when the bar is outside the page, and keeps its row position.
    if (bar < s->XPos || bar > s->XPos + s->XPage - 1) s->ScrollTo(bar, s->YPos);
}

void TNoteViewWindow::PMNote(TMessage& m)
{
    if (!hdcTime) return;
    const long bars = Parent->TrackBars();
    // The origin is set again on each note because the view may have scrolled since the last one.
    Scroller()->BeginView(*hdcTime);
    // The previous note is redrawn in blue before the new one is lit in red.
    if (Playing) DrawTime(*hdcTime, true);
    if (Parent->Play && bars > 0) {
        TRecorded n = Shown(m);
        n.bar %= bars;
        Playing = n;
        DrawTime(*hdcTime, false);
    }
}

TNoteViewWindow::TRecorded TNoteViewWindow::Shown(const TMessage& m) const
{
    const TPostedNote n = UnpackPostedNote(m.WParam, m.LParam);
    const TRollGeometry& g = Parent->Geometry();
    const long bar = g.ColumnOfTick(static_cast<long>(n.start));
    // start becomes the tick within the note's bar, counted from that bar's start.
    return TRecorded{bar, static_cast<long>(n.start) - g.BarStart(bar),
                     static_cast<long>(n.duration), n.pitch};
}

void TNoteViewWindow::PMStop(TMessage&)
{
    // The last lit note goes back to blue before the held context is released.
    if (hdcTime && Playing) {
        Scroller()->BeginView(*hdcTime);
        DrawTime(*hdcTime, true);
    }
    PlayFinish();
}

void TNoteViewWindow::PMRecordNote(TMessage& m)
{
    // The values came with the message: painting never reads the track the input thread
    // appends to.
    const TRecorded rec = Shown(m);
    // Pitches outside the rows of the roll are dropped, not recorded.
    if (rec.pitch < 0 || rec.pitch > kLastRow) return;
    recorded.push_back(rec);
    TScroller* s = Scroller();
    const long row = RowOfPitch(rec.pitch);
    // A row outside the page is centred: row 50 with YPage 20 and YPos 10 gives 40; a row in view
    // keeps YPos.
    const long targetRow = (row > s->YPos + s->YPage || row < s->YPos) ? row - s->YPage / 2 : s->YPos;
    // last is the final bar the note reaches, counting the bars it extends past its own.
    const long last = rec.bar + SpanAt(Parent->Geometry(), rec.bar, rec.start, rec.duration).barsExtended;
    if (last > s->XRange) {
        const long oldRange = s->XRange;
        s->SetRange(last, s->YRange);
        Parent->NoteNumWindow->Scroller()->SetRange(last, 0);
        // last - XPage + 1 puts bar last at the right edge: XPage 4 and last 9 show bars 6 to 9.
        s->ScrollTo(last - s->XPage + 1, targetRow);
        const TRect c = GetClientRect();
        // Repainting of both the roll and the bar ruler starts at the pixel of the old last bar;
        // this path returns without drawing the note directly.
        const int x = static_cast<int>(std::max<long>(0, (oldRange - s->XPos) * s->XUnit));
        if (x < c.w) {
            InvalidateRect({x, 0, c.w - x, c.h}, false);
            const TRect nc = Parent->NoteNumWindow->GetClientRect();
            Parent->NoteNumWindow->InvalidateRect({x, 0, std::max(0, nc.w - x), nc.h}, true);
        }
        return;
    }
    s->ScrollTo(s->XPos, targetRow);
    // Drawn straight onto the window in roll coordinates rather than through a repaint.
    TDC dc = ViewDC();
    Parent->DrawNote(dc, rec.bar, rec.start, rec.duration, rec.pitch);
}
