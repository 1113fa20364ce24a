#pragma once
// TBarViewWindow "SEQ:BAR:VIEW": the grid pane of the bar window. Each cell shows whether a bar
// holds events; the bar being played on each track is drawn in red. The mouse selects a run of
// bars of one track or places the insertion cursor between two bars. Everything is drawn in
// 32-bit document pixels; a paint draws only the exposed cells, and play following redraws
// only the cells whose mark moved. User-interface thread.
#include <cstdint>

#include "editors/bars/bar_grid_math.h"
#include "songcore/song.h"
#include "ui/gdi.h"
#include "ui/window.h"

class TBarWindow;

/// The grid to itself: the drag's scroll position moved (automatic scrolling while the button
/// is held outside), so the selection follows the pointer.
constexpr unsigned PM_BARDRAG = WM_USER + 60;

class TBarViewWindow : public TWindow {
public:
    explicit TBarViewWindow(TBarWindow* parent);

    std::string GetClassName() const override { return "SEQ:BAR:VIEW"; }
    void GetWindowClass(TWindowClass& wc) const override;
    const TMessageMap& MessageMap() const override;
    void SetupWindow() override;
    void Paint(TDC& dc, const TRect& rect) override;

    TSong* Song() const;

    void WMLButtonDown(TMessage& m);
    void WMMouseMove(TMessage& m);
    void WMLButtonUp(TMessage& m);
    void PMBarDrag(TMessage& m);
    void PMTime(TMessage& m);
    void PMStop(TMessage& m);
    void PMChangeTrack(TMessage& m);
    void PMChangeBars(TMessage& m);
    void PMChangeNote(TMessage& m);

    /// The selection (left/right bar indices, top = bottom = track) or kNoSelection.
    const bargrid::TBarSelection& Selection() const { return rSelect; }
    /// The cursor: x the 1-based bar number before which it stands, y the track; (−1, −1) none.
    std::int32_t CursorPlace() const { return curX; }
    int CursorTrack() const { return curY; }
    /// The 1-based bar number marked as playing on row i (0 none).
    std::int32_t PlayMark(int i) const { return nPlay[i]; }

    TBarWindow* Parent;
    TBitmap hbmEmptyTime;  ///< play mark of a bar without events: white box, red frame
    TBitmap hbmFullTime;   ///< play mark of a bar with events: red box, red frame
    TBitmap hbmEmptyBar;   ///< bar without events: white box, black frame
    TBitmap hbmFullBar;    ///< bar with events: blue box, black frame

private:
    // Removes the shown selection and cursor and forgets them.
    void ResetSelection();
    // Inverts the selection, or the cursor strip, as they are now (drawing twice removes).
    void DrawSelect(TDC& dc) const;
    void DrawCur(TDC& dc) const;
    // A context on the retained image in document pixels.
    TDC ViewDC();
    // Draws one cell of row i, column col (bar is that cell's bar) with its play mark; with
    // overlays, the selection and the cursor over it as well.
    void DrawCell(TDC& dc, int i, std::int32_t col, const TBar* bar, bool overlays) const;
    // The selection and the drag from the press to document point (x, y).
    void Drag(std::int32_t x, std::int32_t y);
    // The visible rows and columns (partly visible ones included).
    bargrid::TCellRange Visible() const;
    // Invalidates row i from column col to the right edge.
    void InvalidateRowFrom(int i, std::int32_t col);
    // Moves the play marks to the tracks' bars now playing, redrawing the cells that change.
    void FollowPlay(std::int32_t bar);
    // Document x, y of a pointer message.
    std::int32_t DocX(const TMessage& m) const;
    std::int32_t DocY(const TMessage& m) const;

    std::int32_t nPlay[TSong::kMaxTracks] = {};   ///< per row: the 1-based bar playing, 0 none
    const TBar* bpPlay[TSong::kMaxTracks] = {};   ///< per row: that bar, or null
    bool CAPTURE = false;                         ///< a drag is in progress
    std::int32_t pressX = 0, pressY = 0;          ///< rScratch left/top: where the button went down
    std::int32_t scratchX = 0, scratchY = 0;      ///< rScratch right/bottom: the latest pointer
    int lastClientX = 0, lastClientY = 0;         ///< the latest pointer in client pixels
    long dragXPos = 0, dragYPos = 0;              ///< the scroll position of the latest drag step
    bool SELECT = false;                          ///< a selection is shown
    bool CUR = false;                             ///< the cursor is shown
    bargrid::TBarSelection rSelect = bargrid::kNoSelection;
    std::int32_t curX = -1;                       ///< Cur x
    int curY = -1;                                ///< Cur y
};
