// TNoteViewWindow: the selection with mouse and keys. In the hand (edit) mode a drag on empty
// space is a rubber band that selects the notes it touches (with Shift it adds them), Shift+
// click adds or removes one note, and a drag of a selected note moves the whole selection (Ctrl
// held at the drop copies it) or, on its right end, lengthens or shortens every selected note
// by the same amount, on the snap grid. Keys: Escape clears the selection, the arrows move it
// (Left/Right a snap step, Up/Down a semitone, with Shift an octave), the others are the note
// window's commands. Ctrl+wheel zooms; the right button opens the note window's menu.
// User-interface thread.
#include <algorithm>

#include "editors/notes/edit_note.h"
#include "editors/notes/note_menu.h"
#include "editors/notes/note_view.h"
#include "editors/notes/note_window.h"
#include "songcore/note_edit.h"
#include "songcore/songcore.h"
#include "ui/scroller.h"

using namespace notegrid;

bool TNoteViewWindow::SelectPress(const TMessage& m, long x, long y)
{
    const TEditNote e(Parent, Scroller(), x, y);
    const bool shift = (m.Keys & MK_SHIFT) != 0;
    if (e.IsOnNote() && shift) {
        Parent->Selection.Toggle(e.GetNote());
        Parent->SelectionChanged();
        return true;
    }
    if (e.IsOnNote() && Parent->Selection.Contains(e.GetNote())) {
        if (!MayEditAtPress()) return true;
        const TNote* n = e.GetNote();
        anchorStart_ = Parent->Geometry().BarStart(e.GetNoteBar()) + static_cast<long>(n->GetStart());
        anchorEnd_ = anchorStart_ + static_cast<long>(n->GetDuration());
        drag_ = TGroupDrag{};
        drag_.resize = e.NoteArea() == 2;
        dragPending_ = true;
        dragX0_ = x;
        dragY0_ = y;
        return true;
    }
    if (!e.IsOnNote() && e.IsInWindow() && !e.IsOnFrame()) {
        band_ = true;
        bandAdds_ = shift;
        bandX0_ = bandX1_ = x;
        bandY0_ = bandY1_ = y;
        return true;
    }
    // A plain press on a note that is not selected edits that note alone, as always.
    if (!Parent->Selection.Empty()) Parent->SelectNone();
    return false;
}

void TNoteViewWindow::DrawBand(TDC& dc) const
{
    const TDrawMode old = dc.SetDrawMode(TDrawMode::Invert);
    dc.SelectBrush(TBrush::Null());
    dc.SelectPen(TPen{kBlack, 1});
    dc.Rectangle(static_cast<int>(std::min(bandX0_, bandX1_)), static_cast<int>(std::min(bandY0_, bandY1_)),
                 static_cast<int>(std::max(bandX0_, bandX1_)) + 1, static_cast<int>(std::max(bandY0_, bandY1_)) + 1);
    dc.SetDrawMode(old);
}

bool TNoteViewWindow::SelectMove(long x, long y)
{
    if (band_) {
        bandX1_ = x;
        bandY1_ = y;
        Invalidate(false);
        return true;
    }
    if (!dragPending_) return false;
    const TBarRuler ruler = Parent->Ruler();
    const TGrid grid = Parent->Grid();
    const long raw = Parent->AbsTick(x) - Parent->AbsTick(dragX0_);
    TGroupDrag d = drag_;
    d.active = true;
    if (d.resize) {
        const long end = std::max(anchorStart_ + 1, anchorEnd_ + raw);
        d.ticks = (grid.snap.IsOff() ? end : NearestGridLine(grid, ruler, static_cast<Ticks>(end))) - anchorEnd_;
    } else {
        const long start = std::max(0L, anchorStart_ + raw);
        d.ticks = (grid.snap.IsOff() ? start : NearestGridLine(grid, ruler, static_cast<Ticks>(start))) - anchorStart_;
        const TRollGeometry& g = Parent->Geometry();
        d.semitones = static_cast<int>(g.RowOf(dragY0_) - g.RowOf(y));
    }
    if (d.active != drag_.active || d.ticks != drag_.ticks || d.semitones != drag_.semitones) {
        drag_ = d;
        Invalidate(false);
    }
    return true;
}

bool TNoteViewWindow::SelectRelease(const TMessage& m, long x, long y)
{
    if (band_) {
        bandX1_ = x;
        bandY1_ = y;
        band_ = false;
        Invalidate(false);
        if (!Parent->Track()) return true;
        const long left = std::max(0L, std::min(bandX0_, bandX1_)), right = std::max(bandX0_, bandX1_);
        const TRollGeometry& g = Parent->Geometry();
        const long rowTop = std::max(0L, g.RowOf(std::min(bandY0_, bandY1_)));
        const long rowBottom = std::min<long>(kLastRow, g.RowOf(std::max(bandY0_, bandY1_)));
        const std::vector<TNoteAt> notes = TrackNotes(*Parent->Track());
        const std::vector<TNoteData> data = DataOf(notes);
        const Ticks from = static_cast<Ticks>(Parent->AbsTick(left));
        const Ticks to = static_cast<Ticks>(std::max<long>(Parent->AbsTick(right), from) + 1);
        if (!bandAdds_) Parent->Selection.Clear();
        for (std::size_t i : NotesInBand(data, from, to, PitchOfRow(rowBottom), PitchOfRow(rowTop)))
            Parent->Selection.Add(notes[i].note);
        Parent->SelectionChanged();
        return true;
    }
    if (!dragPending_) return false;
    SelectMove(x, y);
    const TGroupDrag d = drag_;
    drag_ = TGroupDrag{};
    dragPending_ = false;
    Invalidate(false);
    if (!d.active || !CanEdit()) return true;
    if (d.resize) {
        Parent->ResizeSelection(d.ticks);
    } else if (m.Keys & MK_CONTROL) {
        std::vector<TNoteData> copy = DataOf(SelectedNotes(*Parent->Track(), Parent->Selection.Notes()));
        const TMoveResult r = MoveNotes(copy, static_cast<Ticks>(d.ticks), d.semitones, BoundsOf(*Parent->Track()));
        Parent->InsertSelected(copy);
        if (r.limited) Parent->SetStatusText(MoveLimitText(r, static_cast<Ticks>(d.ticks), d.semitones));
    } else if (d.ticks != 0 || d.semitones != 0) {
        Parent->Nudge(d.ticks, d.semitones);
    }
    return true;
}

void TNoteViewWindow::WMKeyDown(TMessage& m)
{
    const bool shift = (m.Keys & MK_SHIFT) != 0;
    const int key = static_cast<int>(m.WParam);
    const long step = SnapTicks(Parent->Snap, Parent->Geometry().division);
    switch (key) {
    case VK_ESCAPE: Parent->SelectNone(); return;
    case VK_LEFT: Parent->Nudge(-step, 0); return;
    case VK_RIGHT: Parent->Nudge(step, 0); return;
    case VK_UP: Parent->Nudge(0, shift ? 12 : 1); return;
    case VK_DOWN: Parent->Nudge(0, shift ? -12 : -1); return;
    default: break;
    }
    if (const int command = NoteKeyCommand(key, m.Keys)) Parent->SendMessage(WM_COMMAND, static_cast<WPARAM>(command));
}

void TNoteViewWindow::WMMouseWheel(TMessage& m)
{
    if (!(m.Keys & MK_CONTROL)) return DefWndProc(m);
    const int delta = static_cast<std::int16_t>(m.WParam & 0xFFFF);
    if (delta == 0) return;
    // Ctrl zooms in time, Ctrl+Shift in pitch.
    if (m.Keys & MK_SHIFT) Parent->SendMessage(WM_COMMAND, delta > 0 ? CM_NOTE_ZOOMIN_V : CM_NOTE_ZOOMOUT_V);
    else Parent->SendMessage(WM_COMMAND, delta > 0 ? CM_NOTE_ZOOMIN : CM_NOTE_ZOOMOUT);
}

void TNoteViewWindow::WMRButtonDown(TMessage& m)
{
    const TScroller* s = Scroller();
    const long x = m.X + s->XPos * s->XUnit;
    if (x > 0 && x < Parent->TrackBars() * s->XUnit) Parent->PasteTick = Parent->AbsTick(x);
    ShowNoteMenu(*Parent, m.X + kPitchWinW, m.Y + kNumWinH);
}
