#pragma once
// TEditNote: one mouse point on the roll (absolute roll pixels) and what lies under it: the
// note there, whether the point is on a bar line or inside the roll, and the rectangle being
// edited (raw and normalised to the grid). The note view makes one per mouse message and keeps
// the one of the button press until the release. User-interface thread only.
#include "editors/notes/note_geometry.h"
#include "ui/geometry.h"

class TNoteWindow;
class TScroller;
class TNote;
class TBar;
class TDC;

class TEditNote {
public:
    /// Hit test of roll point (x, y) in the view of note window `parent`.
    TEditNote(TNoteWindow* parent, const TScroller* scroller, long x, long y);

    long Bars(long x) const;
    long GetPitch(long y) const;
    bool IsInWindow(long x, long y) const;
    bool IsOnFrame(long x) const;

    /// rScratch = the note's rectangle, normalised; HasWide set from both.
    void Note2Select();
    /// The right end of the raw extent follows x.
    void EnterEnd(long x);
    /// The note's right end follows the mouse from the press point.
    void ChangeLength(long x);
    /// The raw extent moves with the mouse (both ends, and the row).
    void MovePlace(long x, long y);
    /// Inverts the selection's note rectangle (twice restores the picture).
    void InverseSelect(TDC& dc) const;
    /// Takes the note under the press point out of the song (and off the screen) and announces
    /// it. The note's values stay here for putting it back.
    void EraseNote(TDC& dc);
    /// How the start of an inserted note meets the note window's snap grid (none when off).
    enum TSnapStart { kSnapNone, kSnapFloor, kSnapNearest };
    /// Inserts a note made from the selection (the default length when useDefault); false when
    /// nothing was inserted (no valid selection, no such bar, nothing left of its length).
    /// With the snap on, the start goes to the grid line before it or the nearest one, and with
    /// snapEnd the end to its nearest line (a note keeps at least one step).
    bool InsertNote(TDC& dc, bool useDefault, TSnapStart snapStart = kSnapNone, bool snapEnd = false);

    TNote* GetNote() const { return npNote; }
    long GetNoteBar() const { return nNoteBar; }
    bool IsOnNote() const { return npNote != nullptr; }
    bool IsOnFrame() const { return OnFrame; }
    bool IsInWindow() const { return InWindow; }
    bool SelectHasWide() const { return HasWide; }
    int NoteArea() const { return nArea; }
    int GetVel() const { return nVelocity; }
    long GetNoteDuration() const { return nDuration; }
    const notegrid::TSelect& GetSelect() const { return rSelect; }
    /// The note taken up was erased: it lives on only in this object's values.
    bool HasTakenNote() const { return taken; }

    long SelBarNum() const;
    TBar* SelBar() const;
    long SelStart() const;
    long SelDuration() const;
    long SelPitch() const { return rSelect.row; }

    long nX, nY;

private:
    void Scratch2Select();
    TNote* FindNote() const;
    void GetNoteRect();

    TNoteWindow* Parent;
    const TScroller* Scroller;
    long nPitch;
    long scratchLeft, scratchRight, scratchTop;
    notegrid::TSelect rSelect;
    long noteLeft = 0, noteRight = 0, noteTop = 0;
    TNote* npNote = nullptr;
    long nNoteBar = 0;
    bool OnFrame = false;
    bool InWindow = false;
    bool HasWide = false;
    int nArea = 0;
    int nVelocity;
    long nDuration = 0;
    bool taken = false;
};
