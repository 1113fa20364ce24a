#pragma once
// The note window's commands beyond its buttons: their ids, the right-click menu that lists
// them with their keys, and the key that gives each. User-interface thread.
#include <vector>

#include "songcore/snap_grid.h"
#include "ui/messages.h"

class TNoteWindow;

enum TNoteCommandId : int {
    CM_NOTE_SELECTALL = 320,
    CM_NOTE_SELECTNONE,
    CM_NOTE_CUT,
    CM_NOTE_COPY,
    CM_NOTE_PASTE,
    CM_NOTE_DELETE,
    CM_NOTE_QUANTIZE,
    CM_NOTE_TRANSPOSE,
    CM_NOTE_VELSET,
    CM_NOTE_VELADD,
    CM_NOTE_VELSCALE,
    CM_NOTE_VELRAMP,
    CM_NOTE_HUMANIZE,
    CM_NOTE_ZOOMIN,
    CM_NOTE_ZOOMOUT,
    CM_NOTE_ZOOMIN_V,
    CM_NOTE_ZOOMOUT_V,
    CM_NOTE_FIT,
    CM_NOTE_HEAR,
    CM_NOTE_EVENTS,  ///< opens the track's event list
    CM_NOTE_STEPINPUT,
    CM_NOTE_SNAP_FIRST = 360,  ///< + the index of the snap value in NoteSnapChoices()
};

/// The snap values of the Snap menu, in its order: off, then 1/1 .. 1/32 plain, triplet, dotted.
const std::vector<TSnap>& NoteSnapChoices();

/// The command of a key pressed in the note view (WM_KEYDOWN's key and MK_ flags), or 0.
/// Arrow keys and Escape are not commands (the view nudges and clears with them).
int NoteKeyCommand(int key, unsigned keys);

/// Shows the note window's menu at client point (x, y) of the note window.
void ShowNoteMenu(TNoteWindow& w, int x, int y);
