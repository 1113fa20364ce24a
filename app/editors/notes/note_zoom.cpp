// TNoteWindow: the zoom in time and in pitch (kept while the window lives and remembered for the next note
// window of the same song) and the snap value. User-interface thread.
#include <algorithm>
#include <map>

#include "editors/notes/lane_area.h"
#include "editors/notes/note_menu.h"
#include "editors/notes/note_open.h"
#include "editors/notes/note_rulers.h"
#include "editors/notes/note_view.h"
#include "editors/notes/note_window.h"
#include "songcore/songcore.h"
#include "ui/scroller.h"

using namespace notegrid;

namespace {
// The zoom of the last note window of each song (by the song object, while the program runs).
std::map<const TSong*, TZoom>& Remembered()
{
    // Keyed by the song object's address: an entry stays for the rest of the run unless ForgetZoom
    // erases it.
    static std::map<const TSong*, TZoom> zoom;
    return zoom;
}
}  // namespace

void ForgetZoom(const TSong* song) { Remembered().erase(song); }

TZoom RememberedZoom(const TSong* song)
{
    const auto it = Remembered().find(song);
    // A song with no entry gets a default-constructed TZoom.
    return it == Remembered().end() ? TZoom{} : it->second;
}

void TNoteWindow::SetZoom(int unitWidth, int rowHeight)
{
    // The first and last entries of each step table bound the zoom, so a step past either end
    // settles on that end; std::clamp needs the first entry not to be above the last.
    unitWidth = std::clamp(unitWidth, kZoomSteps[0], kZoomSteps[std::size(kZoomSteps) - 1]);
    rowHeight = std::clamp(rowHeight, kRowSteps[0], kRowSteps[std::size(kRowSteps) - 1]);
    // The zoom is remembered before the early return, so the next note window of this song opens
    // at it even when nothing here changes or there is no view.
    if (const TSong* s = Song()) Remembered()[s] = TZoom{unitWidth, rowHeight};
    if ((unitWidth == geo.unitWidth && rowHeight == geo.rowHeight) || !NoteViewWindow) return;
    // The geometry is rebuilt from scratch, and its constructor takes no meter map, so the song's
    // map is held aside and put back.
    std::shared_ptr<const TMeterMap> songBars = geo.bars;
    geo = TRollGeometry(geo.meterUp, geo.division, geo.barLength, unitWidth, rowHeight);
    geo.bars = std::move(songBars);
    // PrepareBG remakes the background tile at the new size and empties the per-meter tile cache
    // built at the old one.
    PrepareBG();
    TScroller* vs = NoteViewWindow->Scroller();
    TScroller* ns = NoteNumWindow->Scroller();
    TScroller* ps = NotePitchWindow->Scroller();
    // The scroll position is in units (bar columns and rows), so it is read before SetUnits
    // changes the units and restored after ArrangeWindow: the view keeps its first bar and top
    // row.
    const long first = vs->XPos, top = vs->YPos;
    vs->SetUnits(geo.barWidth, geo.rowHeight);
    // The bar-number ruler follows only the time zoom and the pitch ruler only the row height.
    ns->SetUnits(geo.barWidth, ns->YUnit);
    ps->SetUnits(ps->XUnit, geo.rowHeight);
    if (Lanes) Lanes->SetUnits(geo.barWidth);
    const TRect c = GetClientRect();
    ArrangeWindow(c.w, c.h);
    vs->ScrollTo(first, top);
    NoteViewWindow->Invalidate(false);
    NoteNumWindow->Invalidate();
    NotePitchWindow->Invalidate();
}

void TNoteWindow::CmdZoom(TMessage& m)
{
    switch (m.Id) {
    case CM_NOTE_ZOOMIN: SetZoom(ZoomStep(geo.unitWidth, 1), geo.rowHeight); break;
    case CM_NOTE_ZOOMOUT: SetZoom(ZoomStep(geo.unitWidth, -1), geo.rowHeight); break;
    case CM_NOTE_ZOOMIN_V: SetZoom(geo.unitWidth, RowStep(geo.rowHeight, 1)); break;
    default: SetZoom(geo.unitWidth, RowStep(geo.rowHeight, -1)); break;
    }
}

void TNoteWindow::CmdFit()
{
    if (!NoteViewWindow) return;
    // At least one bar is passed even for an empty track; after fitting, the view scrolls to the
    // first bar and keeps its row.
    SetZoom(FitZoom(std::max(1L, TrackBars()), NoteViewWindow->GetClientRect().w, geo.barUnits), geo.rowHeight);
    NoteViewWindow->Scroller()->ScrollTo(0, NoteViewWindow->Scroller()->YPos);
}

void TNoteWindow::CmdSnap(TMessage& m)
{
    const auto& choices = NoteSnapChoices();
    const int i = m.Id - CM_NOTE_SNAP_FIRST;
    // Ids outside the snap menu's range are ignored.
    if (i < 0 || i >= static_cast<int>(choices.size())) return;
    Snap = choices[static_cast<std::size_t>(i)];
    if (NoteViewWindow) NoteViewWindow->Invalidate(false);
    const TRect c = GetClientRect();
    // The whole button strip is repainted because the snap value is drawn in it.
    InvalidateRect({0, c.h - kButtonH, c.w, kButtonH}, false);
}
