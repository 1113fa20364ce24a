// The note window's right-click menu and keys. User-interface thread.
#include "editors/notes/note_menu.h"

#include "editors/notes/lane_area.h"
#include "editors/notes/note_window.h"
#include "ui/menu.h"

namespace {
constexpr unsigned kCtrl = MK_CONTROL;
}  // namespace

// The list is built once, on the first call. Entry 0 is a default TSnap, then 3 kinds × 6
// denominators, so 19 entries in all. A menu item's id is CM_NOTE_SNAP_FIRST plus its index,
// giving 360 .. 378, and the index must match this order.
const std::vector<TSnap>& NoteSnapChoices()
{
    static const std::vector<TSnap> choices = [] {
        std::vector<TSnap> c{TSnap{}};
        for (TSnap::Kind k : {TSnap::Plain, TSnap::Triplet, TSnap::Dotted})
            for (int d : {1, 2, 4, 8, 16, 32}) c.push_back(TSnap{d, k});
        return c;
    }();
    return choices;
}

int NoteKeyCommand(int key, unsigned keys)
{
    // Ctrl keys are looked up first, so Ctrl+V pastes while V alone sets velocity. A Ctrl key
    // missing from this table gives 0 and never falls through to the plain keys. Shift is not
    // checked.
    const bool ctrl = keys & kCtrl;
    if (ctrl) {
        switch (key) {
        case 'A': return CM_NOTE_SELECTALL;
        case 'X': return CM_NOTE_CUT;
        case 'C': return CM_NOTE_COPY;
        case 'V': return CM_NOTE_PASTE;
        case '+':
        // '+' and '=' both give zoom in, and '-' and '_' both give zoom out.
        case '=': return CM_NOTE_ZOOMIN;
        case '-':
        case '_': return CM_NOTE_ZOOMOUT;
        case '0': return CM_NOTE_FIT;
        default: return 0;
        }
    }
    switch (key) {
    case VK_DELETE: return CM_NOTE_DELETE;
    case 'Q': return CM_NOTE_QUANTIZE;
    case 'T': return CM_NOTE_TRANSPOSE;
    case 'V': return CM_NOTE_VELSET;
    case 'B': return CM_NOTE_VELADD;
    case 'S': return CM_NOTE_VELSCALE;
    case 'R': return CM_NOTE_VELRAMP;
    case 'H': return CM_NOTE_HUMANIZE;
    case 'N': return CM_NOTE_HEAR;
    case 'L': return CM_NOTE_EVENTS;
    case 'I': return CM_NOTE_STEPINPUT;
    default: return 0;
    }
}

void ShowNoteMenu(TNoteWindow& w, int x, int y)
{
    // Cut, Copy, Delete and Select None are enabled only when some note is selected.
    const bool some = !w.Selection.Empty();
    TMenu m = TMenu::CreatePopup();
    m.AppendItem(CM_NOTE_SELECTALL, "Select &All\tCtrl+A");
    m.AppendItem(CM_NOTE_SELECTNONE, "Select &None\tEsc");
    m.AppendSeparator();
    m.AppendItem(CM_NOTE_CUT, "Cu&t\tCtrl+X");
    m.AppendItem(CM_NOTE_COPY, "&Copy\tCtrl+C");
    m.AppendItem(CM_NOTE_PASTE, "&Paste\tCtrl+V");
    m.AppendItem(CM_NOTE_DELETE, "&Delete\tDel");
    m.AppendSeparator();
    m.AppendItem(CM_NOTE_QUANTIZE, "&Quantize...\tQ");
    m.AppendItem(CM_NOTE_TRANSPOSE, "&Transpose...\tT");
    m.AppendItem(CM_NOTE_VELSET, "Set &Velocity...\tV");
    m.AppendItem(CM_NOTE_VELADD, "Add to Velocity...\tB");
    m.AppendItem(CM_NOTE_VELSCALE, "&Scale Velocity...\tS");
    m.AppendItem(CM_NOTE_VELRAMP, "Velocity &Ramp...\tR");
    m.AppendItem(CM_NOTE_HUMANIZE, "&Humanize...\tH");
    m.AppendSeparator();
    TMenu snap = TMenu::CreatePopup();
    const auto& choices = NoteSnapChoices();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // Item ids follow the choice indices, so a snap command's id minus CM_NOTE_SNAP_FIRST
        // indexes NoteSnapChoices(). The off entry is labelled "Off".
        snap.AppendItem(CM_NOTE_SNAP_FIRST + static_cast<int>(i), choices[i].IsOff() ? "Off" : SnapLabel(choices[i]));
        // The check mark goes on each choice equal to the window's current snap.
        if (choices[i] == w.Snap) snap.CheckCommand(CM_NOTE_SNAP_FIRST + static_cast<int>(i), true);
    }
    m.AppendPopup(snap, "S&nap");
    m.AppendItem(CM_NOTE_ZOOMIN, "Zoom &In\tCtrl++");
    m.AppendItem(CM_NOTE_ZOOMOUT, "Zoom &Out\tCtrl+-");
    m.AppendItem(CM_NOTE_ZOOMIN_V, "Zoom In Pitch\tCtrl+Shift+Wheel");
    m.AppendItem(CM_NOTE_ZOOMOUT_V, "Zoom Out Pitch\tCtrl+Shift+Wheel");
    m.AppendItem(CM_NOTE_FIT, "&Fit the Track\tCtrl+0");
    m.AppendSeparator();
    AppendLanesMenu(m);
    m.AppendItem(CM_NOTE_HEAR, "H&ear Notes\tN");
    m.CheckCommand(CM_NOTE_HEAR, w.HearNotes);
    m.AppendItem(CM_NOTE_EVENTS, "Event &List\tL");
    m.AppendItem(CM_NOTE_STEPINPUT, "Step &Input\tI");
    m.CheckCommand(CM_NOTE_STEPINPUT, w.StepInputOn());
    for (int id : {CM_NOTE_CUT, CM_NOTE_COPY, CM_NOTE_DELETE, CM_NOTE_SELECTNONE}) m.EnableCommand(id, some);
    // Paste depends on the shared note clipboard, not on this window's selection.
    m.EnableCommand(CM_NOTE_PASTE, !TNoteClipboard::Empty());
    m.TrackPopup(w, x, y);
}
