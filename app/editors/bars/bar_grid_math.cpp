/*
 * Maps 32-bit document pixels to the bar window's 20-pixel cells and back. Floor division picks
 * the cells to paint. Drags and presses become bar selections and cursor places, snapped by
 * kMargin. Bar counts give the play column, the scroll range and the label positions. Every
 * function is pure and shares only the header's constants.
 */
#include "editors/bars/bar_grid_math.h"

#include <algorithm>

namespace bargrid {

namespace {
// Division rounding toward negative infinity.
std::int32_t FloorDiv(std::int32_t a, std::int32_t b)
{
    const std::int32_t q = a / b;
    // C++ division truncates toward zero, so -1 / 20 gives 0; the remainder is -1 and the signs
    // differ, so the result becomes -1.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
}  // namespace

std::int32_t CellAt(std::int32_t pixel) { return FloorDiv(pixel, kCell); }

TCellRange CellsIn(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    TCellRange r;
    if (right <= left || bottom <= top) return r;
    r.firstCol = CellAt(left);
    // The right and bottom edges are exclusive, so the last pixel is right - 1; for example, left
    // 0 and right 20 give column 0 only.
    r.lastCol = CellAt(right - 1);
    r.firstRow = CellAt(top);
    r.lastRow = CellAt(bottom - 1);
    return r;
}

TBarSelection SelectionFromDrag(std::int32_t pressX, std::int32_t pressY, std::int32_t x, int tracks,
                                std::int32_t trackBars)
{
    TBarSelection s;
    s.top = s.bottom = CellAt(pressY);
    const double low = std::min(pressX, x), high = std::max(pressX, x);
    // A pointer dragged out past the left edge never reaches before the first bar.
    s.left = std::max<std::int32_t>(0, static_cast<std::int32_t>((low + kMargin) / kCell));
    // high 25 gives 21 / 20, which is bar 1, while high 24 gives 19.99 / 20, which is bar 0.
    s.right = static_cast<std::int32_t>((high - kMargin) / kCell);
    if (s.top < 0 || s.top >= tracks) {
        s.bottom = -1;
    } else if (s.left + 1 > trackBars) {
        s.bottom = -1;
    } else if (s.right + 1 > trackBars) {
        s.right = trackBars - 1;
    }
    return s;
}

bool KeepsSelection(const TBarSelection& s, std::int32_t pressX, std::int32_t releaseX)
{
    return s.right >= s.left && s.top == s.bottom && pressX != releaseX;
}

std::int32_t CursorPlace(std::int32_t x, std::int32_t trackBars)
{
    // x 30 gives 34 / 20 + 1 = 2.7, so bar 2; x 36 gives just over 40 / 20 + 1, so bar 3.
    const auto place = static_cast<std::int32_t>((x + kMargin) / kCell + 1);
    return std::clamp<std::int32_t>(place, 1, std::max<std::int32_t>(trackBars, 0) + 1);
}

std::int32_t PlayColumn(std::int32_t bar, std::int32_t songBars)
{
    if (songBars <= 0) return 0;
    // % keeps the sign of bar, so bar -1 in 4 bars gives -1, which is moved up to column 3.
    const std::int32_t col = bar % songBars;
    return col < 0 ? col + songBars : col;
}

std::int32_t ScrollRange(std::int32_t count) { return std::clamp<std::int32_t>(count - 1, -1, kMaxColumns); }

// Column 7 gives label 5, and column -1 gives -5.
std::int32_t FirstLabel(std::int32_t col) { return FloorDiv(col, 5) * 5; }

std::int32_t LabelX(std::int32_t k) { return static_cast<std::int32_t>(kCell * static_cast<double>(k) - kMargin); }

}  // namespace bargrid
