// TNoteViewWindow: editing with the mouse. A press takes up (edit mode) or erases (erase mode)
// the note under it, or starts a rubber band (insert mode); moves drag, stretch or erase; the
// release puts the note down. A double click opens Enter Note. While the song plays or
// records, the mouse only updates the status strip (which says why). A gesture is allowed or
// refused at its press and stays so to its release: one begun while editing was refused never
// edits, even when the song stops before the release. User-interface thread.
#include <algorithm>

#include "editors/history/song_edit.h"
#include "editors/notes/edit_note.h"
#include "editors/notes/note_dialog.h"
#include "editors/notes/note_view.h"
#include "editors/notes/note_window.h"
#include "songcore/songcore.h"
#include "ui/cursor.h"
#include "ui/scroller.h"

using namespace notegrid;

namespace {
struct TRollPoint {
    long x, y;
};
TRollPoint RollPoint(const TScroller& s, const TMessage& m)
{
    return {m.X + s.XPos * s.XUnit, m.Y + s.YPos * s.YUnit};
}
}  // namespace

bool TNoteViewWindow::CanEdit() const { return Parent->Track() && !Parent->IsRecordTrack() && !Parent->SongBusy(); }

void TNoteViewWindow::BeginEdit()
{
    if (Parent->Parent) HeldEdit.Open(*Parent->Parent, Parent->TrackNum());
}

bool TNoteViewWindow::MayEditAtPress()
{
    const bool may = CanEdit();
    // Why a press edits nothing, in the status strip: the song plays or a recording runs.
    const TEditBlock block = Parent->Parent ? SongEditBlock(*Parent->Parent) : TEditBlock::NoSong;
    Parent->SetRefusal(may ? "" : SongEditRefusalWord(block));
    return may;
}

void TNoteViewWindow::SetPlaceNoEdit(const TEditNote& e, long x)
{
    if (e.IsOnNote()) {
        const TNote* n = e.GetNote();
        Parent->SetPlace(x, 1, e.GetNoteBar(), static_cast<long>(n->GetStart()), static_cast<long>(n->GetDuration()),
                         n->GetVelocity());
    } else {
        Parent->SetPlace(x, 0, 0, 0, 0, 0);
    }
}

void TNoteViewWindow::SetPlaceEdit(const TEditNote& e, long x)
{
    const TEditNote& edit = EditNote ? *EditNote : e;
    long length = 0;
    int velocity = 0;
    switch (Parent->MODE) {
    case TNoteWindow::kModeEdit:
        if (!edit.HasTakenNote() && !edit.IsOnNote()) return SetPlaceNoEdit(e, x);
        velocity = edit.GetVel();
        length = edit.NoteArea() == 2 ? edit.SelDuration() : edit.GetNoteDuration();
        break;
    case TNoteWindow::kModeInsert:
        if (!edit.IsInWindow()) return;
        velocity = Parent->DefVel;
        length = edit.SelDuration();
        break;
    default: return SetPlaceNoEdit(e, x);
    }
    Parent->SetPlace(x, 1, edit.GetSelect().left / Scroller()->XUnit, edit.SelStart(), length, velocity);
}

void TNoteViewWindow::WMSetCursor(TMessage& m)
{
    const TRollPoint p = RollPoint(*Scroller(), m);
    const TEditNote e(Parent, Scroller(), p.x, p.y);
    const bool busy = Parent->SongBusy();
    if (!CAPTURE || busy) SetPlaceNoEdit(e, p.x);
    else SetPlaceEdit(e, p.x);
    TCursor cursor = TCursor::Arrow();
    if (!busy) {
        switch (Parent->MODE) {
        case TNoteWindow::kModeEdit:
            if (e.IsOnNote()) cursor = e.NoteArea() == 2 ? TCursor::SizeWE() : Parent->hcHand;
            break;
        case TNoteWindow::kModeInsert:
            if (e.IsInWindow()) cursor = Parent->hcPen;
            break;
        default:
            if (e.IsInWindow()) cursor = Parent->hcErase;
            break;
        }
    }
    SetCursor(cursor);
}

void TNoteViewWindow::WMLButtonDown(TMessage& m)
{
    const TRollPoint p = RollPoint(*Scroller(), m);
    if (p.x > 0 && p.x < Parent->TrackBars() * Scroller()->XUnit) Parent->PasteTick = Parent->AbsTick(p.x);
    if (Parent->MODE == TNoteWindow::kModeEdit && Parent->Track() && !Parent->IsRecordTrack() &&
        SelectPress(m, p.x, p.y)) {
        CAPTURE = true;
        return DefWndProc(m);
    }
    EditNote = std::make_unique<TEditNote>(Parent, Scroller(), p.x, p.y);
    editing = MayEditAtPress();
    if (editing) BeginEdit();
    if (editing && EditNote->IsOnNote()) {
        TDC dc = ViewDC();
        if (Parent->MODE == TNoteWindow::kModeEdit) {
            EditNote->EraseNote(dc);
            EditNote->Note2Select();
            EditNote->InverseSelect(dc);
        } else if (Parent->MODE == TNoteWindow::kModeErase) {
            EditNote->EraseNote(dc);
        }
    }
    SetPlaceEdit(*EditNote, p.x);
    CAPTURE = true;
    DefWndProc(m);
}

void TNoteViewWindow::WMMouseMove(TMessage& m)
{
    const TRollPoint p = RollPoint(*Scroller(), m);
    TEditNote e(Parent, Scroller(), p.x, p.y);
    if (CAPTURE && SelectMove(p.x, p.y)) {
        SetPlaceNoEdit(e, p.x);
    } else if (!CAPTURE || !EditNote) {
        SetPlaceNoEdit(e, p.x);
    } else if (editing && CanEdit()) {
        SetPlaceEdit(e, p.x);
        TDC dc = ViewDC();
        switch (Parent->MODE) {
        case TNoteWindow::kModeInsert:
            EditNote->InverseSelect(dc);
            EditNote->EnterEnd(p.x);
            EditNote->InverseSelect(dc);
            break;
        case TNoteWindow::kModeErase:
            if (e.IsOnNote()) e.EraseNote(dc);
            break;
        default:
            if (EditNote->HasTakenNote()) {
                EditNote->InverseSelect(dc);
                if (EditNote->NoteArea() == 1) EditNote->MovePlace(p.x, p.y);
                else EditNote->ChangeLength(p.x);
                EditNote->InverseSelect(dc);
            }
            break;
        }
    }
    DefWndProc(m);
}

void TNoteViewWindow::ReleaseEdit(long x, long y)
{
    TEditNote e(Parent, Scroller(), x, y);
    SetPlaceEdit(e, x);
    TDC dc = ViewDC();
    switch (Parent->MODE) {
    case TNoteWindow::kModeInsert:
        EditNote->InverseSelect(dc);
        EditNote->EnterEnd(x);
        if (EditNote->GetSelect().Valid()) {
            const bool click = !EditNote->SelectHasWide();
            EditNote->InsertNote(dc, click, click ? TEditNote::kSnapFloor : TEditNote::kSnapNearest, !click);
        }
        break;
    case TNoteWindow::kModeErase:
        if (e.IsOnNote()) e.EraseNote(dc);
        break;
    default:
        if (!EditNote->HasTakenNote()) break;
        EditNote->InverseSelect(dc);
        if (EditNote->NoteArea() == 1) EditNote->MovePlace(x, y);
        else EditNote->ChangeLength(x);
        if (!EditNote->SelectHasWide()) break;  // shortened to nothing: the note is gone
        // Dropped outside the roll, or on a bar the track does not have: back where it was.
        if (!EditNote->GetSelect().Valid()) EditNote->Note2Select();
        const bool resize = EditNote->NoteArea() == 2;
        if (!EditNote->InsertNote(dc, false, resize ? TEditNote::kSnapNone : TEditNote::kSnapNearest, resize)) {
            EditNote->Note2Select();
            EditNote->InsertNote(dc, false);
        }
        break;
    }
}

void TNoteViewWindow::SettleEdit()
{
    if (band_ || dragPending_) {
        band_ = dragPending_ = false;
        drag_ = TGroupDrag{};
        CAPTURE = false;
        Invalidate(false);
    }
    if (!CAPTURE || !EditNote) return;
    if (editing && CanEdit()) {
        TDC dc = ViewDC();
        if (Parent->MODE == TNoteWindow::kModeInsert) {
            EditNote->InverseSelect(dc);
        } else if (Parent->MODE == TNoteWindow::kModeEdit && EditNote->HasTakenNote()) {
            EditNote->InverseSelect(dc);
            EditNote->Note2Select();
            EditNote->InsertNote(dc, false);
        }
    }
    CAPTURE = false;
    editing = false;
    EditNote.reset();
    HeldEdit.Close();
}

void TNoteViewWindow::WMLButtonUp(TMessage& m)
{
    const TRollPoint p = RollPoint(*Scroller(), m);
    if (CAPTURE) SelectRelease(m, p.x, p.y);
    if (CAPTURE && EditNote && editing && CanEdit()) ReleaseEdit(p.x, p.y);
    CAPTURE = false;
    editing = false;
    EditNote.reset();
    HeldEdit.Close();
    const TEditNote e(Parent, Scroller(), p.x, p.y);
    SetPlaceNoEdit(e, p.x);
    DefWndProc(m);
}

void TNoteViewWindow::WMLButtonDblClk(TMessage& m)
{
    const TRollPoint p = RollPoint(*Scroller(), m);
    std::unique_ptr<TEditNote> e = std::make_unique<TEditNote>(Parent, Scroller(), p.x, p.y);
    SetPlaceNoEdit(*e, p.x);
    // The toolkit delivers the second press of a double click before the double click itself:
    // what that press began is taken over here, so that its release does nothing more. In
    // edit mode it already took up the note under the pointer: that is the note to edit.
    std::unique_ptr<TEditNote> pressed;
    if (CAPTURE && EditNote) {
        {
            TDC dc = ViewDC();
            EditNote->InverseSelect(dc);
        }
        pressed = std::move(EditNote);
        CAPTURE = false;
    }
    const bool pressEdited = editing;
    editing = false;
    if (pressed && pressEdited && pressed->HasTakenNote() && Parent->MODE == TNoteWindow::kModeEdit) {
        e = std::move(pressed);
    } else {
        if (!MayEditAtPress() || !e->IsOnNote()) {
            HeldEdit.Close();
            return;
        }
        BeginEdit();
        e->Note2Select();
        TDC dc = ViewDC();
        e->EraseNote(dc);
    }
    // A note shorter than a pixel measures 0 on the pixel grid: its own length is shown instead,
    // so that Cancel cannot lose it.
    const long length = e->SelDuration() > 0 ? e->SelDuration() : e->GetNoteDuration();
    TNoteDialog dialog(Parent, "NOTE1_DIALOG", 0, e->SelBarNum() + 1, e->SelStart(), length, PitchOfRow(e->SelPitch()),
                       e->GetVel());
    const int result = dialog.Execute();
    // The dialog is modal: nothing could play, save or change the track while it ran.
    PutNoteBack(*Parent, dialog, result == IDOK);
    HeldEdit.Close();
}
