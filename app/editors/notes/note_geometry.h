#pragma once
// The piano roll's arithmetic, free of windows: one bar is a fixed-width column whatever its
// tick length, one pitch a row of 11 pixels (127 at the top). Positions are absolute roll
// pixels (the scroll position already added). Any thread; no state besides the constants.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "songcore/meter_map.h"

namespace notegrid {

constexpr int kSmallest = 64;     ///< the finest note value shown: a 1/64 note
constexpr int kUnitWidth = 3;     ///< pixels per 1/64 note
constexpr int kNoteHeight = 8;    ///< height of a note bar
constexpr int kDotSize = 3;       ///< grid dots: 3 × 3 in the top of each row
constexpr int kFrame = 2;         ///< bar line width, and the line under the lowest row
constexpr int kDotFreq = 4;       ///< a grid dot every 4 units (a 1/16 note)
constexpr int kPitchWide = kDotSize + kNoteHeight;  ///< 11: one pitch row
constexpr int kRows = 128;        ///< pitches 0 .. 127
constexpr int kLastRow = kRows - 1;
constexpr int kOctaveHeight = kPitchWide * 12;      ///< 132
constexpr int kPitchWinW = 45;    ///< the pitch ruler's width
constexpr int kNumWinH = 20;      ///< the bar ruler strip's height
constexpr int kButtonW = 30;      ///< a mode button
constexpr int kButtonH = 20;      ///< a mode button; the bottom strip's height
constexpr int kAddBarW = 20;      ///< the AddBar button (square)
constexpr int kBeatUnits = kSmallest / 4;  ///< 16: 1/64 notes in a beat (a quarter note)
constexpr int kBeatWidth = kBeatUnits * kUnitWidth;  ///< 48 pixels per beat
constexpr int kDotStep = kDotFreq * kUnitWidth;       ///< 12 pixels between grid dots

/// The geometry of one song's roll: the meter and division fixed when the window is made.
struct TRollGeometry {
    int meterUp = 4;           ///< beats per bar
    std::int32_t division = 192;  ///< ticks per beat
    std::int32_t barLength = 768; ///< ticks per bar (the song's)
    int barUnits = 64;         ///< 1/64 notes in a bar: 4/4 64, 6/8 48, 7/16 28
    int beatUnits = 16;        ///< 1/64 notes in a beat (the meter's denominator note)
    int barWidth = 194;        ///< one bar column with its bar line
    float fDiv = 4.0f;         ///< ticks per pixel
    int unitWidth = kUnitWidth;  ///< pixels per 1/64 note: the horizontal zoom
    int rowHeight = kPitchWide;  ///< pixels per pitch row: the vertical zoom
    /// The song's bars (null: bars of barLength each). A column is as wide as the song's
    /// longest bar (barLength); a shorter bar fills the start of its column at the same ticks
    /// per pixel, the rest of the column shown as no bar.
    std::shared_ptr<const TMeterMap> bars;

    TRollGeometry() = default;
    TRollGeometry(int meter, std::int32_t division, std::int32_t barLength, int unitWidth = kUnitWidth,
                  int rowHeight = kPitchWide);
    /// The row of pixel y (floor: y −1 is row −1, above the roll).
    long RowOf(long y) const;
    /// Top of the note bar in row r (below the row's dots) and the row's bottom (exclusive).
    long NoteTop(long r) const { return r * rowHeight + kDotSize; }
    long NoteBottom(long r) const { return (r + 1) * rowHeight; }
    /// The largest first visible row of a view `height` pixels high (see RowRange).
    long RowRange(int height) const;
    int BeatWidth() const { return beatUnits * unitWidth; }
    int DotStep() const { return kDotFreq * unitWidth; }

    /// Pixels of a bar's content (its ticks), without the bar line.
    int BarContent() const { return barWidth - kFrame; }
    /// x of tick `tick` of bar `bar` (tick may pass the bar's end), truncated towards zero.
    long Tick2Pixel(long bar, long tick) const;
    /// Ticks from the start of a track of `bars` bars at pixel x (clamped to the last content
    /// pixel of the last bar, and within a bar to its last content pixel).
    long Pixel2Tick(long x, long bars) const;
    /// Ticks at a pixel offset inside one bar's content (0 .. BarContent() − 1).
    long PixelInBar2Tick(long px) const;
    /// The bar column of pixel x (floor, so negative x gives a negative column).
    long Column(long x) const;
    /// x is the last pixel of its bar (on the bar line side).
    bool IsOnFrame(long x) const;
    /// The first tick of bar `bar` (from 0) and its ticks.
    long BarStart(long bar) const;
    long BarTicks(long bar) const;
    /// The bar (column) that holds absolute tick t (t < 0: bar 0).
    long ColumnOfTick(long t) const;
    /// The meter bar `bar` is counted in (the numerator given at construction in 4/4 without
    /// a map).
    TMeter MeterOf(long bar) const;
};

/// The row of pixel y (floor: y −1 is row −1, above the roll).
long RowOf(long y);
/// The pitch shown in row r.
inline int PitchOfRow(long r) { return static_cast<int>(kLastRow - r); }
inline long RowOfPitch(int p) { return kLastRow - p; }
/// Top of the note bar in row r and the row's bottom (exclusive).
inline long NoteTop(long r) { return r * kPitchWide + kDotSize; }
inline long NoteBottom(long r) { return (r + 1) * kPitchWide; }

/// How a note of a track lies across bar lines: how many bar lines it crosses and its end
/// counted from the start of its last bar (a note ending on a bar line does not cross it).
struct TNoteSpan {
    long barsExtended = 0;
    long endEx = 0;
};
TNoteSpan SpanOf(long start, long duration, long barLength);
/// The same for a note of bar `bar` in the bars of g (of different lengths with a map).
TNoteSpan SpanAt(const TRollGeometry& g, long bar, long start, long duration);

/// The pixel pieces of a note drawn from column `bar`: each piece [left, right) of one bar's
/// content, the bar lines it crosses left visible. Calls piece(left, right) for each.
template <class F> void ForEachNotePiece(const TRollGeometry& g, long bar, long start, const TNoteSpan& span, F piece)
{
    long left = g.Tick2Pixel(bar, start);
    for (long i = 0; i < span.barsExtended; ++i) {
        long end = (bar + i + 1) * g.barWidth - kFrame;
        if (g.bars) end = std::min(end, g.Tick2Pixel(bar + i, g.BarTicks(bar + i)));
        piece(left, end);
        left = (bar + i + 1) * g.barWidth;
    }
    piece(left, g.Tick2Pixel(bar + span.barsExtended, span.endEx));
}

/// A selection on the roll: left and right in pixels, the row, or row −1 when not valid.
struct TSelect {
    long left = 0, row = -1, right = 0;
    bool Valid() const { return row >= 0; }
    bool HasWidth() const { return right > left; }
};

/// Normalises a raw extent (left and right in either order, y a point of the row) to the grid
/// of a roll of columns 0 .. xRange: not valid above or below the roll or past the last bar's
/// content; otherwise cut to the content, and each end on a bar line moved back to its bar's
/// content end.
TSelect TurnToSelect(const TRollGeometry& g, long xRange, long x1, long y, long x2);

/// The largest first visible row of a roll view `height` pixels high: the lowest row and the
/// line under it are then at the bottom of the view.
long RowRange(int height);

/// The layout of the note window's client area (cx × cy).
struct TNoteLayout {
    struct Box { int x, y, w, h; };
    Box pitch, num, view, insert, edit, erase, def, addBar;
    long xPage;  ///< bars per page of the view and the bar ruler
};
TNoteLayout ArrangeNoteWindow(int cx, int cy, int barWidth);

/// The zoom steps (pixels per 1/64 note) and the next one in or out from `unit`.
constexpr int kZoomSteps[] = {1, 2, 3, 4, 6, 8, 12, 16};
int ZoomStep(int unit, int direction);
/// The vertical zoom steps (pixels per pitch row; 11 is the default) and the next one.
constexpr int kRowSteps[] = {5, 7, 9, 11, 14, 18, 22};
int RowStep(int height, int direction);
/// The largest zoom step at which `bars` bars of barUnits 1/64 notes each fit in `width` pixels
/// (the smallest step if none).
int FitZoom(long bars, int width, int barUnits);

}  // namespace notegrid
