/*
 * Converts between song ticks, bar columns and roll pixels, and derives note spans, selections,
 * window layout and zoom steps from that. Every bar column has the same pixel width, so a pixel's
 * column is a plain division and a tick's pixel is its column's left edge plus tick / fDiv. When
 * the shared meter map `bars` is set, bar starts, lengths and meters come from it. Otherwise every
 * bar is barLength ticks. SpanAt, Pixel2Tick and TurnToSelect build on BarStart, BarTicks,
 * ColumnOfTick and IsOnFrame.
 */
#include "editors/notes/note_geometry.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace notegrid {

// barUnits is barLen × 16 / div rounded to nearest; for div 192 and barLen 576: (9216 + 96) / 192
// = 48. With no usable division or bar length it falls back to meter × 16. With 4/4, div 192 and
// unit 3: barWidth = 64 × 3 + 2 = 194, and fDiv = 192 × 4 / 64 / 3 = 4 ticks per pixel.
TRollGeometry::TRollGeometry(int meter, std::int32_t div, std::int32_t barLen, int unit, int row)
    : meterUp(meter), division(div), barLength(barLen),
      // A bar is as wide as its ticks: 6/8 three quarters, 2/2 two, 7/16 one and three quarters.
      barUnits(div > 0 && barLen > 0 ? std::max(1, static_cast<int>((std::int64_t(barLen) * kBeatUnits + div / 2) / div))
                                     : std::max(1, meter) * kBeatUnits),
      beatUnits(std::max(1, barUnits / std::max(1, meter))),
      barWidth(barUnits * unit + kFrame),
      fDiv(static_cast<float>(div * 4.0 / kSmallest / unit)), unitWidth(unit), rowHeight(row)
{
}

long TRollGeometry::Tick2Pixel(long bar, long tick) const
{
    // Example: bar 1, tick 384, fDiv 4 gives 194 + 96 = 290.
    return static_cast<long>(static_cast<double>(bar) * barWidth + static_cast<double>(tick) / fDiv);
}

long TRollGeometry::PixelInBar2Tick(long px) const
{
    return static_cast<long>(static_cast<double>(px) * fDiv);
}

long TRollGeometry::Pixel2Tick(long x, long bars) const
{
    // Keeps x on the last content pixel of the last bar; 2 bars of 194 give at most 385.
    x = std::min(x, bars * barWidth - kFrame - 1);
    const long bar = x / barWidth;
    long px = x - bar * barWidth;
    // A click on a bar line (px 192 or 193 of 194) reads as the bar's last content pixel, 191.
    px = std::min<long>(px, barWidth - kFrame - 1);
    const long tick = static_cast<long>(static_cast<double>(px) * fDiv);
    // The cap keeps a bar shorter than its column inside itself. For a 576-tick bar, px 191 × 4 =
    // 764 becomes 575.
    return BarStart(bar) + std::min(tick, std::max(0L, BarTicks(bar) - 1));
}

long TRollGeometry::BarStart(long bar) const
{
    // The bar number is clamped to 0 .. INT32_MAX before the narrowing cast, so a negative bar
    // reads bar 0.
    if (bars) return bars->BarStart(static_cast<std::int32_t>(std::clamp<long>(bar, 0, INT32_MAX)));
    return std::max(0L, bar) * barLength;
}

long TRollGeometry::BarTicks(long bar) const
{
    if (bars) return bars->Bar(static_cast<std::int32_t>(std::clamp<long>(bar, 0, INT32_MAX))).length;
    return barLength;
}

long TRollGeometry::ColumnOfTick(long t) const
{
    if (bars) return bars->BarAt(static_cast<Ticks>(std::clamp<long>(t, 0, INT32_MAX)));
    // Floor division without a map; a bar length of 0 gives bar 0 rather than a division by zero.
    return barLength > 0 ? std::max(0L, t) / barLength : 0;
}

TMeter TRollGeometry::MeterOf(long bar) const
{
    if (bars) return bars->MeterOfBar(static_cast<std::int32_t>(std::clamp<long>(bar, 0, INT32_MAX)));
    return DefaultMeter(meterUp, 4);
}

long TRollGeometry::Column(long x) const
{
    // Floor division for negative x: −1 and −194 give column −1, and −195 gives −2.
    return x >= 0 ? x / barWidth : -((-x + barWidth - 1) / barWidth);
}

bool TRollGeometry::IsOnFrame(long x) const
{
    // off is x's offset in its column. Only off 193 of a 194-pixel column is past barWidth −
    // kFrame, so only the last pixel counts.
    const long off = x - Column(x) * barWidth;
    return off > barWidth - kFrame;
}

// Uses a default geometry, so rows are always kPitchWide (11) pixels here whatever the zoom.
long RowOf(long y) { return TRollGeometry().RowOf(y); }

long TRollGeometry::RowOf(long y) const { return y >= 0 ? y / rowHeight : -((-y + rowHeight - 1) / rowHeight); }

long TRollGeometry::RowRange(int height) const
{
    // below is the roll's full height (rows plus the bottom line) minus the view height, rounded
    // up to whole rows. Example: rowHeight 11, height 400 gives 1410 − 400 = 1010, then 1020 / 11
    // = 92.
    const long below = static_cast<long>(kRows) * rowHeight + kFrame - height;
    return below <= 0 ? 0 : std::min<long>(kLastRow, (below + rowHeight - 1) / rowHeight);
}

TNoteSpan SpanOf(long start, long duration, long barLength)
{
    TNoteSpan s;
    const long end = start + duration;
    // end − 1 keeps a note ending on a bar line in its bar. Start 700, duration 68, bar 768: end
    // 768 gives 0 crossings and endEx 768. Duration 100: end 800 gives 1 crossing and endEx 32.
    if (duration > 0 && end > 0 && barLength > 0) s.barsExtended = (end - 1) / barLength;
    s.endEx = end - s.barsExtended * barLength;
    return s;
}

TNoteSpan SpanAt(const TRollGeometry& g, long bar, long start, long duration)
{
    if (!g.bars) return SpanOf(start, duration, g.barLength);
    TNoteSpan s;
    const long from = g.BarStart(bar);
    const long end = start + duration;
    // The last tick held (from + end − 1) locates the last bar. With bars of 576 then 768: start
    // 500, duration 100 gives ColumnOfTick(599) = 1, one crossing, and endEx 600 − 576 = 24.
    if (duration > 0 && end > g.BarTicks(bar)) s.barsExtended = std::max(0L, g.ColumnOfTick(from + end - 1) - bar);
    s.endEx = from + end - g.BarStart(bar + s.barsExtended);
    return s;
}

TSelect TurnToSelect(const TRollGeometry& g, long xRange, long x1, long y, long x2)
{
    // limit is the first bar-line pixel after the last column's content; xRange 3 and barWidth 194
    // give 774.
    const long limit = (xRange + 1) * g.barWidth - kFrame;
    TSelect s;
    s.left = std::min(x1, x2);
    s.right = std::max(x1, x2);
    const long row = g.RowOf(y);
    // Above the roll (y < 0) is outside as much as below it: a row of −1 must never become a
    // pitch of 128.
    if (row < 0 || row > kLastRow || s.left > limit) return s;
    s.right = std::min(s.right, limit);
    s.left = std::max(s.left, 0L);
    s.right = std::max(s.right, 0L);
    // An end on a column's last pixel moves to the column's first bar-line pixel: x 193 becomes
    // 192, the exclusive end of the content.
    auto snap = [&](long x) {
        if (!g.IsOnFrame(x)) return x;
        return g.Column(x) * g.barWidth + g.barWidth - kFrame;
    };
    s.left = snap(s.left);
    s.right = snap(s.right);
    s.row = row;
    return s;
}

long RowRange(int height) { return TRollGeometry().RowRange(height); }

TNoteLayout ArrangeNoteWindow(int cx, int cy, int barWidth)
{
    TNoteLayout l;
    // body is the height left between the bar ruler strip and the button strip, never negative.
    const int body = std::max(cy - kNumWinH - kButtonH, 0);
    l.pitch = {0, kNumWinH, kPitchWinW, body};
    l.num = {kPitchWinW, 0, std::max(cx - kPitchWinW - kAddBarW, 0), kNumWinH};
    l.view = {kPitchWinW, kNumWinH, std::max(cx - kPitchWinW, 0), body};
    l.insert = {0, cy - kButtonH, kButtonW, kButtonH};
    l.edit = {kButtonW, cy - kButtonH, kButtonW, kButtonH};
    l.erase = {2 * kButtonW, cy - kButtonH, kButtonW, kButtonH};
    l.def = {cx - kButtonW, cy - kButtonH, kButtonW, kButtonH};
    l.addBar = {cx - kAddBarW, 0, kAddBarW, kNumWinH};
    // Whole bars fitting beside the pitch ruler less a further 10 pixels, at least 1. cx 800 and
    // barWidth 194 give 745 / 194 = 3.
    l.xPage = std::max<long>(1, (cx - kPitchWinW - 10) / barWidth);
    return l;
}

int ZoomStep(int unit, int direction)
{
    const int n = static_cast<int>(std::size(kZoomSteps));
    int i = 0;
    while (i < n - 1 && kZoomSteps[i] < unit) ++i;
    if (direction > 0 && kZoomSteps[i] <= unit) i = std::min(i + 1, n - 1);
    if (direction < 0) i = std::max(i - 1, 0);
    return kZoomSteps[i];
}

int RowStep(int height, int direction)
{
    const int n = static_cast<int>(std::size(kRowSteps));
    int i = 0;
    while (i < n - 1 && kRowSteps[i] < height) ++i;
    if (direction > 0 && kRowSteps[i] <= height) i = std::min(i + 1, n - 1);
    if (direction < 0) i = std::max(i - 1, 0);
    return kRowSteps[i];
}

int FitZoom(long bars, int width, int barUnits)
{
    // The steps rise, so the last fitting one is the largest. 8 bars of 64 units in 1000 pixels:
    // step 1 needs 528 and fits, step 2 needs 1040 and does not, so the result is 1.
    int best = kZoomSteps[0];
    for (int u : kZoomSteps)
        if (bars * (barUnits * u + kFrame) <= width) best = u;
    return best;
}

}  // namespace notegrid
