// TNoteWindow: the selection and the note commands (clipboard, nudges, quantize, transpose,
// velocity, humanize). Each change is one step of the song's history made through TSongEdit
// and refused, with the usual message, while the song plays or records; the song library's
// note functions do the work. User-interface thread.
#include <algorithm>
#include <cstdio>
#include <string>

#include "editors/history/song_edit.h"
#include "editors/notes/lane_area.h"
#include "editors/notes/note_command_dialog.h"
#include "editors/notes/note_menu.h"
#include "editors/notes/note_view.h"
#include "editors/notes/note_window.h"
#include "frame/seq.h"
#include "songcore/note_edit.h"
#include "songcore/songcore.h"
#include "ui/provider.h"
#include "ui/scroller.h"

using namespace notegrid;

namespace {
// Text for the status strip, singular for one note.
std::string Count(std::size_t n) { return n == 1 ? "1 note selected" : std::to_string(n) + " notes selected"; }
}  // namespace

TGrid TNoteWindow::Grid() const { return TGrid{Snap, geo.division, 0}; }

TBarRuler TNoteWindow::Ruler() const
{
    // Without a bar list, bars are uniform; the length is floored at 1 tick so a zero barLength
    // still makes a usable ruler.
    return geo.bars ? TBarRuler(*geo.bars) : TBarRuler(std::max<Ticks>(1, geo.barLength));
}

// Roll pixel to absolute tick: the pixel within its bar is clamped to the bar's content, so frame
// pixels count as the last content pixel, and the tick to the bar's last tick. Example: BarContent
// 96 and barWidth 100 give x 298 in column 2 and pixel 95.
long TNoteWindow::AbsTick(long x) const
{
    const long column = geo.Column(x);
    const long px = std::min<long>(x - column * geo.barWidth, geo.BarContent() - 1);
    return geo.BarStart(column) + std::min(geo.PixelInBar2Tick(px), std::max(0L, geo.BarTicks(column) - 1));
}

bool TNoteWindow::MayEditNotes()
{
    if (!tpTrack || RecordTrack || !Parent) return false;
    return MayEditSong(*Parent);
}

void TNoteWindow::SetStatusText(const std::string& text)
{
    // Setting the same text again repaints nothing.
    if (text == status_) return;
    status_ = text;
    const TRect c = GetClientRect();
    // Only the strip of the bottom row that holds the status text is repainted, its width floored
    // at 0 when the window is narrow.
    InvalidateRect({454, c.h - kButtonH, std::max(0, c.w - 454 - kButtonW), kButtonH}, false);
}

void TNoteWindow::SelectionChanged()
{
    SetStatusText(Selection.Empty() ? std::string() : Count(Selection.Count()));
    if (NoteViewWindow) NoteViewWindow->Invalidate(false);
    if (Lanes) Lanes->Repaint(true);
}

void TNoteWindow::SelectAll()
{
    // A recording's track is not walked, as in the lane painting.
    if (!tpTrack || RecordTrack) return;
    std::vector<TNote*> all;
    for (const TNoteAt& n : TrackNotes(*tpTrack)) all.push_back(n.note);
    Selection.Set(all);
    SelectionChanged();
}

void TNoteWindow::SelectNone()
{
    Selection.Clear();
    SelectionChanged();
}

bool TNoteWindow::RunNoteCommand(const TNoteCommand& command)
{
    if (!MayEditNotes()) return false;
    TNoteCommandResult r;
    {
        // The history step stays open only while the library edits the track and closes at the
        // brace, before the message box and repaints.
        TSongEdit edit(*Parent);
        edit.Track(nTrack);
        r = EditTrackNotes(*tpTrack, Selection.Notes(), command, Ruler());
    }
    if (r.status == TNoteCommandResult::Refused) {
        const auto* t = std::get_if<TTranspose>(&command);
        // Any library message wins. Only a transpose refused without one gets its text built from
        // the offending notes; the box is titled Transpose in every case.
        const std::string why = !r.problem.empty() || !t
                                    ? r.problem
                                    : TransposeRefusalText(nTrack, r.offending, t->semitones, Ruler(), geo.division);
        ShowMessageBox(this, why, "Transpose", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // An empty selection stays empty; otherwise it follows the notes as the command left them.
    if (!Selection.Empty()) Selection.Set(r.notes);
    SelectionChanged();
    if (r.status == TNoteCommandResult::Done) NoteChanged(0);
    // Only a move that was done is heard, and then only its first note.
    if (std::holds_alternative<TMoveBy>(command) && r.status == TNoteCommandResult::Done && !r.notes.empty())
        NoteHeard(r.notes.front()->GetPitch(), r.notes.front()->GetVelocity());
    if (const auto* move = std::get_if<TMoveBy>(&command); move && r.move.limited)
        SetStatusText(MoveLimitText(r.move, move->ticks, move->semitones));
    return r.status == TNoteCommandResult::Done;
}

void TNoteWindow::Nudge(long ticks, int semitones)
{
    // Nudges act only on a selection and never on the whole track.
    if (Selection.Empty()) return;
    RunNoteCommand(TMoveBy{static_cast<Ticks>(ticks), semitones});
}

void TNoteWindow::InsertSelected(const std::vector<TNoteData>& notes)
{
    if (notes.empty() || !MayEditNotes()) return;
    std::vector<TNote*> made;
    {
        TSongEdit edit(*Parent);
        edit.Track(nTrack);
        made = InsertNotes(*tpTrack, notes, TNotePlacement::Apart);
    }
    // The inserted notes become the selection, so a paste can be moved at once.
    Selection.Set(made);
    SelectionChanged();
    NoteChanged(0);
    if (!made.empty() && made.front()) NoteHeard(made.front()->GetPitch(), made.front()->GetVelocity());
}

void TNoteWindow::ResizeSelection(long ticks)
{
    if (Selection.Empty() || ticks == 0 || !MayEditNotes()) return;
    const std::vector<TNoteAt> notes = SelectedNotes(*tpTrack, Selection.Notes());
    const TNoteBounds bounds = BoundsOf(*tpTrack);
    std::vector<TNoteData> values;
    // Each new duration is floored at 1 tick (duration 10 shortened by 30 gives 1), then kept
    // within the track by LimitToTrack.
    for (const TNoteAt& n : notes) {
        TNoteData v = n.data;
        v.duration = std::max<Ticks>(1, v.duration + static_cast<Ticks>(ticks));
        values.push_back(LimitToTrack(v, bounds));
    }
    std::vector<TNote*> now;
    {
        // All values are worked out before the history step opens, so the step holds only the
        // replacement.
        TSongEdit edit(*Parent);
        edit.Track(nTrack);
        now = ReplaceNotes(*tpTrack, notes, values, TNotePlacement::Apart);
    }
    Selection.Set(now);
    SelectionChanged();
    NoteChanged(0);
}

void TNoteWindow::CmdCopy()
{
    // Copy changes nothing, so it does not ask MayEditNotes and works while the song plays.
    if (!tpTrack || Selection.Empty()) return;
    TNoteClipboard::Put(DataOf(SelectedNotes(*tpTrack, Selection.Notes())));
}

void TNoteWindow::CmdDelete()
{
    if (Selection.Empty() || !MayEditNotes()) return;
    {
        TSongEdit edit(*Parent);
        edit.Track(nTrack);
        std::vector<TNote*> held;
        // The notes are gathered through SelectedNotes before any is removed.
        for (const TNoteAt& n : SelectedNotes(*tpTrack, Selection.Notes())) held.push_back(n.note);
        RemoveNotes(*tpTrack, held);
    }
    Selection.Clear();
    SelectionChanged();
    NoteChanged(0);
}

void TNoteWindow::CmdCut()
{
    // Checked here so a refused cut copies nothing either.
    if (Selection.Empty() || !MayEditNotes()) return;
    CmdCopy();
    CmdDelete();
}

void TNoteWindow::CmdPaste()
{
    if (!tpTrack || RecordTrack || TNoteClipboard::Empty()) return;
    long at = PasteTick;
    // Without a paste tick, notes go to the start of the first bar shown in the roll; a negative
    // result is clamped to 0.
    if (at < 0 && NoteViewWindow) at = geo.BarStart(NoteViewWindow->Scroller()->XPos);
    InsertSelected(PlacedAt(TNoteClipboard::Notes(), static_cast<Ticks>(std::max(0L, at)), BoundsOf(*tpTrack)));
}

void TNoteWindow::CmdQuantize()
{
    if (!tpTrack || RecordTrack) return;
    TNoteValuesDialog d(this, "QUANTIZE_DIALOG",
                        {{201, SnapLabel(Snap.IsOff() ? TSnap{16} : Snap)}, {202, "100"}, {203, "0"}}, 204, false);
    TQuantize q;
    q.grid.division = geo.division;
    // q is filled only when every field parses, so a refused entry leaves the command unrun while
    // the dialog stays open.
    d.Accept = [&](const TNoteValuesDialog& v) {
        long strength = 0, swing = 0;
        TSnap snap;
        if (!ParseSnap(v.Text(201), snap) || snap.IsOff()) return false;
        if (!ReadWhole(v.Text(202), 0, 100, strength) || !ReadWhole(v.Text(203), 0, 100, swing)) return false;
        q.grid.snap = snap;
        q.grid.swing = static_cast<int>(swing);
        q.strength = static_cast<int>(strength);
        q.ends = v.Checked();
        return true;
    };
    if (d.Execute() != IDOK) return;
    RunNoteCommand(q);
}

void TNoteWindow::CmdTranspose()
{
    if (!tpTrack || RecordTrack) return;
    TNoteValuesDialog d(this, "TRANSPOSE_DIALOG", {{201, "12"}});
    long semitones = 0;
    // semitones is written only by an accepted entry, in -127 .. 127.
    d.Accept = [&](const TNoteValuesDialog& v) { return ReadWhole(v.Text(201), -127, 127, semitones); };
    if (d.Execute() != IDOK) return;
    RunNoteCommand(TTranspose{static_cast<int>(semitones)});
}

void TNoteWindow::CmdVelocity(TMessage& m)
{
    if (!tpTrack || RecordTrack) return;
    TVelocityEdit e;
    const char* name = "VELSET_DIALOG";
    std::vector<TNoteValuesDialog::TField> fields{{201, std::to_string(DefVel)}};
    long low = 1, high = 127;
    // Any other id keeps the Set dialog, prefilled with DefVel in 1 .. 127, and e.kind as
    // constructed. Add allows -126 .. 126, Scale 0 .. 1000, and Ramp two velocities in 1 .. 127.
    switch (m.Id) {
    case CM_NOTE_VELADD:
        e.kind = TVelocityEdit::Add, name = "VELADD_DIALOG", fields = {{201, "10"}}, low = -126, high = 126;
        break;
    case CM_NOTE_VELSCALE:
        e.kind = TVelocityEdit::Scale, name = "VELSCALE_DIALOG", fields = {{201, "100"}}, low = 0, high = 1000;
        break;
    case CM_NOTE_VELRAMP:
        e.kind = TVelocityEdit::Ramp, name = "VELRAMP_DIALOG", fields = {{201, "40"}, {202, "110"}};
        break;
    default: break;
    }
    TNoteValuesDialog d(this, name, fields);
    d.Accept = [&](const TNoteValuesDialog& v) {
        long value = 0, last = 0;
        if (!ReadWhole(v.Text(201), low, high, value)) return false;
        if (e.kind == TVelocityEdit::Ramp && !ReadWhole(v.Text(202), 1, 127, last)) return false;
        e.value = static_cast<int>(value);
        // last stays 0 for every kind but Ramp.
        e.last = static_cast<int>(last);
        return true;
    };
    if (d.Execute() != IDOK) return;
    RunNoteCommand(e);
}

void TNoteWindow::CmdHumanize()
{
    if (!tpTrack || RecordTrack) return;
    TNoteValuesDialog d(this, "HUMANIZE_DIALOG",
                        {{201, std::to_string(std::max<long>(1, geo.division / 24))}, {202, "8"}, {203, "1"}});
    THumanize h;
    d.Accept = [&](const TNoteValuesDialog& v) {
        long ticks = 0, vel = 0, seed = 0;
        if (!ReadWhole(v.Text(201), 0, geo.barLength, ticks) || !ReadWhole(v.Text(202), 0, 126, vel) ||
            !ReadWhole(v.Text(203), 0, 999999999, seed))
            return false;
        h.ticks = static_cast<Ticks>(ticks);
        h.velocity = static_cast<int>(vel);
        h.seed = static_cast<std::uint64_t>(seed);
        return true;
    };
    if (d.Execute() != IDOK) return;
    RunNoteCommand(h);
}
