#pragma once
// The pixel and bar arithmetic of the bar window, free of Qt and of the song: cells of 20 × 20
// pixels, one column per bar and one row per track, laid out in 32-bit document pixels
// (column j at x = 20 j, row i at y = 20 i). Any thread.
#include <cstdint>

namespace bargrid {

/// Pixels per cell, in both directions.
constexpr int kCell = 20;
/// The inset of the drawn box and the snapping margin, as a fraction of the cell (single
/// precision, as the window keeps it).
constexpr float kBarPro = 0.2f;
/// The snapping margin in pixels: 20 × 0.2 with 0.2 held in single precision, a hair above 4.
constexpr double kMargin = kCell * static_cast<double>(kBarPro);
/// The drawn box of a cell, right and bottom exclusive: (4, 4) to (15, 15).
constexpr int kBoxLow = static_cast<int>(kBarPro * kCell);
constexpr int kBoxHigh = static_cast<int>(kCell * (1.0 - static_cast<double>(kBarPro)));
/// Width of the insertion cursor's strip.
constexpr int kCursorWidth = 2;
/// The most columns a 32-bit document coordinate can hold with room for a page to spare.
constexpr std::int32_t kMaxColumns = INT32_MAX / kCell - 4096;

/// A selection of bars on one track: left and right are bar indices (inclusive), top and
/// bottom the track index (bottom −1 marks a drag that selects nothing).
struct TBarSelection {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = -1;
    std::int32_t bottom = -1;
    friend bool operator==(const TBarSelection&, const TBarSelection&) = default;
};

/// The empty selection: left 0, top 0, right −1, bottom −1.
constexpr TBarSelection kNoSelection{};

/// A range of cells, both ends inclusive; empty when last < first in either direction.
struct TCellRange {
    std::int32_t firstCol = 0, lastCol = -1;
    std::int32_t firstRow = 0, lastRow = -1;
};

/// The row (or column) of a document coordinate, rounding down (−1 above the first).
std::int32_t CellAt(std::int32_t pixel);
/// The cells a document rectangle (left, top inclusive; right, bottom exclusive) touches.
TCellRange CellsIn(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

/// The selection a drag makes: the track is the row where the button went down (pressY);
/// a bar is reached from the left only when the pointer is more than the margin into it and
/// left behind on the right only when it is more than the margin past its start. tracks is
/// the song's track count, trackBars the bar count of the pressed row's track (ignored when
/// that row is not a track). bottom is −1 when the row is not a track or the drag starts
/// behind the track's last bar; right is cut to the track's last bar.
TBarSelection SelectionFromDrag(std::int32_t pressX, std::int32_t pressY, std::int32_t x, int tracks,
                                std::int32_t trackBars);
/// True when a released drag keeps its selection: one track, right ≥ left, and the button
/// moved between press and release.
bool KeepsSelection(const TBarSelection& s, std::int32_t pressX, std::int32_t releaseX);
/// The 1-based bar number before which a press at document x places the cursor, snapped to
/// the nearer bar edge by the margin and kept within 1 .. trackBars + 1.
std::int32_t CursorPlace(std::int32_t x, std::int32_t trackBars);

/// The column of play position `bar` in a song of songBars bars (the play wraps when tracks
/// loop past the song's end); 0 for a song without bars.
std::int32_t PlayColumn(std::int32_t bar, std::int32_t songBars);
/// The largest scroll position for a count of columns or rows (count − 1, at least −1), kept
/// within 32-bit document coordinates.
std::int32_t ScrollRange(std::int32_t count);

/// The first bar index the numbers pane labels at or before column `col` (a multiple of 5).
std::int32_t FirstLabel(std::int32_t col);
/// The x of the label of bar index k: about 4 pixels left of the column's edge.
std::int32_t LabelX(std::int32_t k);

}  // namespace bargrid
