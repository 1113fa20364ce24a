#pragma once
// Plain rectangles and points and the pixel arithmetic of templates. Free of Qt, so that the
// arithmetic is tested on its own. Any thread.
#include "ui/export.h"

/// A point in pixels.
struct TPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

/// A rectangle as left, top, width, height (pixels or dialog units, as the caller says).
struct TSize {
    int w = 0;
    int h = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int Right() const { return x + w; }   ///< first column past the rectangle
    int Bottom() const { return y + h; }  ///< first row past the rectangle
    bool IsEmpty() const { return w <= 0 || h <= 0; }
    bool Contains(TPoint p) const { return p.x >= x && p.y >= y && p.x < Right() && p.y < Bottom(); }
    /// The rectangle from the corners (left, top) inclusive to (right, bottom) exclusive.
    static TRect FromEdges(int left, int top, int right, int bottom) { return {left, top, right - left, bottom - top}; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

/// The dialog base units of a template font: average character width and character height in
/// pixels. One horizontal dialog unit is a quarter of the width, one vertical an eighth of the height.
struct TBaseUnits {
    int x = 6;
    int y = 13;
};

/// Converts a rectangle in dialog units to pixels (each edge rounded to the nearest pixel, so
/// adjacent controls stay adjacent).
ZUI_API TRect DialogUnitsToPixels(const TRect& du, TBaseUnits base);
