// TBarViewWindow: selecting a run of bars of one track by dragging, placing the insertion
// cursor by a click, and the selection following the automatic scrolling of a drag held
// outside the pane. User-interface thread.
#include "editors/bars/bar_view.h"
#include "editors/bars/bar_window.h"
#include "frame/engine_link.h"
#include "ui/scroller.h"

using namespace bargrid;

namespace {
// Without a song, nothing counts as playing.
bool Playing(const TSong* s) { return s && SongEngine().IsPlaying(*s); }
}  // namespace

std::int32_t TBarViewWindow::DocX(const TMessage& m) const
{
    return m.X + static_cast<std::int32_t>(Scroller()->XPos * kCell);
}

std::int32_t TBarViewWindow::DocY(const TMessage& m) const
{
    return m.Y + static_cast<std::int32_t>(Scroller()->YPos * kCell);
}

void TBarViewWindow::Drag(std::int32_t x, std::int32_t y)
{
    scratchX = x;
    scratchY = y;
    const TSong* s = Song();
    const int tracks = s ? s->GetTracksNum() : 0;
    // The row comes from the press point, so the selection stays on the track where the drag
    // began, wherever the pointer goes.
    const int row = CellAt(pressY);
    const TTrack* t = s && row >= 0 ? s->GetTrack(row) : nullptr;
    // A press below the last track gives a bar count of 0.
    rSelect = SelectionFromDrag(pressX, pressY, x, tracks, t ? t->GetBarsNum() : 0);
    // Recorded so that Paint and PMBarDrag notice further automatic scrolling.
    dragXPos = Scroller()->XPos;
    dragYPos = Scroller()->YPos;
}

void TBarViewWindow::WMLButtonDown(TMessage& m)
{
    // While playing, a press starts no drag and keeps the current selection.
    if (Playing(Song())) return;
    ResetSelection();
    pressX = scratchX = DocX(m);
    pressY = scratchY = DocY(m);
    // Client coordinates are kept so PMBarDrag can rebuild the document point after scrolling
    // without a pointer move.
    lastClientX = m.X;
    lastClientY = m.Y;
    dragXPos = Scroller()->XPos;
    dragYPos = Scroller()->YPos;
    CAPTURE = true;
    DefWndProc(m);  // holds the pointer: dragging outside scrolls
}

void TBarViewWindow::WMMouseMove(TMessage& m)
{
    if (CAPTURE && !Playing(Song())) {
        lastClientX = m.X;
        lastClientY = m.Y;
        TDC dc = ViewDC();
        // The old selection is erased, recomputed and inverted again, because a second inversion
        // removes the first.
        DrawSelect(dc);
        Drag(DocX(m), DocY(m));
        DrawSelect(dc);
    }
    DefWndProc(m);
}

void TBarViewWindow::PMBarDrag(TMessage&)
{
    if (!CAPTURE || (dragXPos == Scroller()->XPos && dragYPos == Scroller()->YPos)) return;
    TDC dc = ViewDC();
    DrawSelect(dc);
    Drag(lastClientX + static_cast<std::int32_t>(Scroller()->XPos * kCell),
         lastClientY + static_cast<std::int32_t>(Scroller()->YPos * kCell));
    DrawSelect(dc);
}

void TBarViewWindow::WMLButtonUp(TMessage& m)
{
    if (!CAPTURE) return DefWndProc(m);
    const TSong* s = Song();
    // If playback started during the drag, the drag ends with neither a selection nor a cursor.
    if (Playing(s)) {
        CAPTURE = false;
        return DefWndProc(m);
    }
    TDC dc = ViewDC();
    DrawSelect(dc);
    const std::int32_t x = DocX(m), y = DocY(m);
    Drag(x, y);
    CAPTURE = false;
    // A drag that doesn't keep a selection counts as a click, which places the cursor on the
    // release row.
    if (KeepsSelection(rSelect, pressX, x)) {
        SELECT = true;
        DrawSelect(dc);
    } else {
        rSelect = kNoSelection;
        SELECT = false;
        const int row = CellAt(y);
        const TTrack* t = s && row >= 0 ? s->GetTrack(row) : nullptr;
        if (t) {
            curX = bargrid::CursorPlace(x, t->GetBarsNum());
            curY = row;
            CUR = true;
            DrawCur(dc);
        } else {
            // A release below the last track leaves no cursor.
            curX = curY = -1;
            CUR = false;
        }
    }
    DefWndProc(m);
}
