// TNoteWindow: the horizontal zoom (kept while the window lives and remembered for the next note
// window of the same song) and the snap value. User-interface thread.
#include <algorithm>
#include <map>

#include "editors/notes/note_menu.h"
#include "editors/notes/note_rulers.h"
#include "editors/notes/note_view.h"
#include "editors/notes/note_window.h"
#include "songcore/songcore.h"
#include "ui/scroller.h"

using namespace notegrid;

namespace {
// The zoom of the last note window of each song (by the song object, while the program runs).
std::map<const TSong*, int>& Remembered()
{
    static std::map<const TSong*, int> zoom;
    return zoom;
}
}  // namespace

int RememberedZoom(const TSong* song)
{
    const auto it = Remembered().find(song);
    return it == Remembered().end() ? kUnitWidth : it->second;
}

void TNoteWindow::SetZoom(int unitWidth)
{
    unitWidth = std::clamp(unitWidth, kZoomSteps[0], kZoomSteps[std::size(kZoomSteps) - 1]);
    if (const TSong* s = Song()) Remembered()[s] = unitWidth;
    if (unitWidth == geo.unitWidth || !NoteViewWindow) return;
    geo = TRollGeometry(geo.meterUp, geo.division, geo.barLength, unitWidth);
    PrepareBG();
    TScroller* vs = NoteViewWindow->Scroller();
    TScroller* ns = NoteNumWindow->Scroller();
    const long first = vs->XPos;
    vs->SetUnits(geo.barWidth, vs->YUnit);
    ns->SetUnits(geo.barWidth, ns->YUnit);
    const TRect c = GetClientRect();
    ArrangeWindow(c.w, c.h);
    vs->ScrollTo(first, vs->YPos);
    NoteViewWindow->Invalidate(false);
    NoteNumWindow->Invalidate();
}

void TNoteWindow::CmdZoom(TMessage& m) { SetZoom(ZoomStep(geo.unitWidth, m.Id == CM_NOTE_ZOOMIN ? 1 : -1)); }

void TNoteWindow::CmdFit()
{
    if (!NoteViewWindow) return;
    SetZoom(FitZoom(std::max(1L, TrackBars()), NoteViewWindow->GetClientRect().w, geo.meterUp));
    NoteViewWindow->Scroller()->ScrollTo(0, NoteViewWindow->Scroller()->YPos);
}

void TNoteWindow::CmdSnap(TMessage& m)
{
    const auto& choices = NoteSnapChoices();
    const int i = m.Id - CM_NOTE_SNAP_FIRST;
    if (i < 0 || i >= static_cast<int>(choices.size())) return;
    Snap = choices[static_cast<std::size_t>(i)];
    if (NoteViewWindow) NoteViewWindow->Invalidate(false);
    const TRect c = GetClientRect();
    InvalidateRect({0, c.h - kButtonH, c.w, kButtonH}, false);
}
