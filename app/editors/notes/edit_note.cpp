// TEditNote: hit testing and the rectangle of a mouse edit on the roll. User-interface thread.
#include "editors/notes/edit_note.h"

#include <algorithm>

#include "editors/notes/note_window.h"
#include "songcore/note_edit.h"
#include "songcore/songcore.h"
#include "ui/dc.h"
#include "ui/scroller.h"

using namespace notegrid;

// The raw extent starts as the single point (x, y), so the selection has no width until EnterEnd,
// MovePlace or Note2Select changes it. The velocity starts as the window's DefVel and is replaced
// by the hit note's own velocity.
TEditNote::TEditNote(TNoteWindow* parent, const TScroller* scroller, long x, long y)
    : nX(x), nY(y), Parent(parent), Scroller(scroller), nPitch(parent->Geometry().RowOf(y)), scratchLeft(x), scratchRight(x),
      scratchTop(y), nVelocity(parent->DefVel)
{
    // Only a point inside the roll and off the bar lines is searched for a note. Otherwise npNote
    // stays nullptr and the note block below is skipped.
    InWindow = IsInWindow(x, y);
    if (InWindow) {
        OnFrame = IsOnFrame(x);
        if (!OnFrame) npNote = FindNote();
        if (npNote) {
            // nNoteBar is the column under the point less GetGap between the note's bar and the
            // bar under the point. GetNoteRect measures the note's pixels from that column.
            TBar* under = Parent->BarAtColumn(Bars(x), Scroller->XPos);
            nNoteBar = Bars(x) - static_cast<long>(npNote->GetBar()->GetGap(under));
            GetNoteRect();
            nVelocity = npNote->GetVelocity();
            nDuration = static_cast<long>(npNote->GetDuration());
            // Right-end zone: w is a quarter of the note's pixel width, at least 1. For a note 40
            // pixels wide, w = 10: a press 5 pixels from its right end gives nArea 2, and a press
            // 15 pixels from it gives nArea 1.
            long w = (noteRight - noteLeft) / 4;
            if (w < 2) w = 1;
            nArea = noteRight - nX > w ? 1 : 2;
        }
    }
    // Runs on every path, hit or not, so rSelect always holds the normalised form of the starting
    // point.
    Scratch2Select();
}

long TEditNote::GetPitch(long y) const { return Parent->Geometry().RowOf(y); }

long TEditNote::Bars(long x) const { return Parent->Geometry().Column(x); }

bool TEditNote::IsInWindow(long x, long y) const
{
    // Columns the track does not have (after a Cut shortened it) are outside too.
    const long columns = std::min(Scroller->XRange + 1, Parent->TrackBars());
    // x must be strictly positive. The right bound stops kFrame pixels before the end of the last
    // column the track has: with XUnit 100 and 5 columns, x < 500 - kFrame.
    return x > 0 && y >= 0 && x < columns * Scroller->XUnit - kFrame && y < kRows * Parent->Geometry().rowHeight;
}

bool TEditNote::IsOnFrame(long x) const { return Parent->Geometry().IsOnFrame(x); }

TNote* TEditNote::FindNote() const
{
    const TRollGeometry& g = Parent->Geometry();
    const long column = g.Column(nX);
    TBar* bar = Parent->BarAtColumn(column, Scroller->XPos);
    // Rows outside 0 .. kLastRow and columns without a bar hold no note.
    if (!bar || nPitch < 0 || nPitch > kLastRow) return nullptr;
    // The pixel offset inside the column becomes the tick within the bar that GetNote looks up at
    // the row's pitch.
    const long tick = g.PixelInBar2Tick(nX - column * g.barWidth);
    return bar->GetNote(tick, PitchOfRow(nPitch));
}

void TEditNote::GetNoteRect()
{
    const TRollGeometry& g = Parent->Geometry();
    const long base = nNoteBar * g.barWidth;
    // Ticks become pixels by dividing by fDiv from the bar's left edge. The right end adds kFrame
    // for each bar the note is extended over. noteTop is the press y, not the row's top.
    noteLeft = base + static_cast<long>(static_cast<double>(npNote->GetStart()) / g.fDiv);
    noteRight = base + static_cast<long>(static_cast<double>(npNote->GetEnd()) / g.fDiv) +
                kFrame * static_cast<long>(npNote->GetBarsExtended());
    noteTop = nY;
}

void TEditNote::Scratch2Select()
{
    // Only the bars the track has can take a note.
    const long range = std::min(Scroller->XRange, Parent->TrackBars() - 1);
    rSelect = TurnToSelect(Parent->Geometry(), range, scratchLeft, scratchTop, scratchRight);
}

void TEditNote::Note2Select()
{
    scratchLeft = noteLeft;
    scratchRight = noteRight;
    scratchTop = noteTop;
    Scratch2Select();
    // The selection is wide only when the raw extent has two different ends and the normalised
    // rectangle also keeps a width.
    HasWide = scratchRight != scratchLeft && rSelect.HasWidth();
}

void TEditNote::EnterEnd(long x)
{
    scratchRight = x;
    Scratch2Select();
    HasWide = scratchRight != scratchLeft && rSelect.HasWidth();
}

// The mouse's move since the press is added to the note's right end. With noteRight 240, press at
// 230 and the mouse at 250, the end goes to 260.
void TEditNote::ChangeLength(long x) { EnterEnd(noteRight + x - nX); }

void TEditNote::MovePlace(long x, long y)
{
    scratchLeft += x - nX;
    scratchRight += x - nX;
    scratchTop += y - nY;
    Scratch2Select();
    // The point is updated after the shift, so the next call moves by the difference from this
    // point rather than from the press.
    nX = x;
    nY = y;
}

void TEditNote::InverseSelect(TDC& dc) const
{
    if (!rSelect.Valid()) return;
    // Invert mode makes a second identical call restore the picture. The old draw mode is put back
    // at the end.
    const TDrawMode old = dc.SetDrawMode(TDrawMode::Invert);
    dc.SelectBrush(TBrush{kBlack});
    const TRollGeometry& g = Parent->Geometry();
    dc.Rectangle(static_cast<int>(rSelect.left), static_cast<int>(g.NoteTop(rSelect.row)), static_cast<int>(rSelect.right),
                 static_cast<int>(g.NoteBottom(rSelect.row)));
    dc.SetDrawMode(old);
}

void TEditNote::EraseNote(TDC& dc)
{
    if (!npNote) return;
    // The note is drawn in white while it still exists, and only then cleared from its bar.
    Parent->DrawNote(dc, nNoteBar, npNote, kWhite);
    npNote->GetBar()->ClearNote(npNote);
    // Clearing npNote makes a second EraseNote do nothing. nVelocity and nDuration still hold the
    // note's values.
    npNote = nullptr;
    taken = true;
    Parent->NoteChanged(nNoteBar);
}

// Integer division gives the column of the selection's left edge. SelStart uses the remainder, its
// pixel within that column.
long TEditNote::SelBarNum() const { return rSelect.left / Scroller->XUnit; }

TBar* TEditNote::SelBar() const { return Parent->BarAtColumn(SelBarNum(), Scroller->XPos); }

long TEditNote::SelStart() const { return Parent->Pixel2Tick(rSelect.left % Scroller->XUnit); }

long TEditNote::SelDuration() const { return Parent->Pixel2Tick(rSelect.right) - Parent->Pixel2Tick(rSelect.left); }

bool TEditNote::InsertNote(TDC& dc, bool useDefault, TSnapStart snapStart, bool snapEnd)
{
    if (!rSelect.Valid() || !Parent->Track()) return false;
    long barNum = SelBarNum();
    const long bars = std::min(Scroller->XRange + 1, Parent->TrackBars());
    // A selection past the track's last bar or past the scroller's range inserts nothing.
    if (barNum < 0 || barNum >= bars) return false;
    long start = SelStart();
    long length = useDefault ? Parent->DefLength : SelDuration();
    const long barLength = Parent->Geometry().barLength;
    if (!Parent->Snap.IsOff() && barLength > 0) {
        // On the snap grid, counted from the track's start (each bar's start is a line).
        const TGrid grid = Parent->Grid();
        const TBarRuler ruler = Parent->Ruler();
        const TRollGeometry& g = Parent->Geometry();
        // abs is the start counted from the track's start, so grid lines are found across bar
        // boundaries.
        const long abs = g.BarStart(barNum) + start;
        long from = abs;
        if (snapStart == kSnapFloor) from = GridFloor(grid, ruler, static_cast<Ticks>(abs));
        if (snapStart == kSnapNearest) from = NearestGridLine(grid, ruler, static_cast<Ticks>(abs));
        if (snapEnd) {
            const long end = NearestGridLine(grid, ruler, static_cast<Ticks>(abs + length));
            // When snapping leaves no length, the note gets one grid step. With lines every 120
            // ticks, a start at 480 and an end at 500 both snap to 480, so the length becomes 600
            // - 480 = 120.
            length = end > from ? end - from : NextGridLine(grid, ruler, static_cast<Ticks>(from)) - from;
        }
        // The snapped start may fall in another bar, so the bar is found again from its tick and
        // held to the last bar. start is then made relative to that bar.
        barNum = std::min(g.ColumnOfTick(from), bars - 1);
        start = from - g.BarStart(barNum);
    }
    TBar* bar = Parent->BarAtColumn(barNum, Scroller->XPos);
    if (!bar) return false;
    const long room = Parent->Geometry().BarStart(bars) - Parent->Geometry().BarStart(barNum) - start;
    // The length is cut at the end of the last bar the note can use. A start at or past that end
    // gives room <= 0, and nothing is inserted.
    length = std::min(length, room);
    if (length <= 0) return false;
    auto* note = new TNote(start, length, PitchOfRow(rSelect.row), nVelocity);
    note->SetBar(bar);
    // The note is drawn before InsertNote, because after the insert the note pointer may no longer
    // stand for it.
    Parent->DrawNote(dc, barNum, note);
    // The pitch is read before the insert for the same reason, then passed to NoteHeard.
    const int pitch = PitchOfRow(rSelect.row);
    bar->InsertNote(note);  // may merge it with notes of its pitch: note is not used afterwards
    Parent->NoteChanged(barNum);
    Parent->NoteHeard(pitch, nVelocity);
    return true;
}
