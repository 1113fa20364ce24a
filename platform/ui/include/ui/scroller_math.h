#pragma once
// The arithmetic of a window's scroller in whole units, free of Qt. Positions run from 0 to
// the range inclusive: the range is the largest position, so a range of bars − 1 lets the
// last bar become the first visible column. Any thread.
#include "ui/export.h"

/// Position, unit, range and page of one scroll direction.
struct TScrollAxis {
    long pos = 0;    ///< first visible unit
    int unit = 1;    ///< pixels per unit (0: the direction does not scroll)
    long range = 0;  ///< largest position
    long page = 1;   ///< units per page (the visible part)
};

/// The position clamped to 0 .. range (a negative range allows only 0).
ZUI_API long ClampScrollPos(long pos, long range);
/// Whole units that fit into `pixels` (at least 1 when unit > 0).
ZUI_API long PageFromPixels(int pixels, int unit);
/// Pixels by which the content moves when the position goes from `from` to `to` (positive:
/// the content moves right or down, as when scrolling back).
ZUI_API long ScrollDeltaPixels(long from, long to, int unit);
/// The document pixel shown at client pixel 0.
ZUI_API long ViewOrigin(const TScrollAxis& axis);
/// Direction of automatic scrolling for a pointer at `p` in a client of `extent` pixels:
/// −1 before the start, +1 at or past the end, 0 inside.
ZUI_API int AutoScrollDirection(int p, int extent);
/// The position that shows unit `target` as the first visible one when it lies outside
/// pos .. pos + page − 1; otherwise the position unchanged.
ZUI_API long PositionToShow(long target, const TScrollAxis& axis);
