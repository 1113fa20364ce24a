// Snap values and the grid lines counted from each bar's start. Any thread.
#include "songcore/snap_grid.h"

#include <algorithm>
#include <numeric>

#include "songcore/song.h"

namespace {
// These are the only note denominators a snap may have.
constexpr int kDenoms[] = {1, 2, 4, 8, 16, 32};

bool IsDenom(int d)
{
    return std::find(std::begin(kDenoms), std::end(kDenoms), d) != std::end(kDenoms);
}

// floor(a / b) for b > 0 and any a.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The line offsets of one bar, from k = first on, and the bar's end.
struct TBarLines {
    const TGrid& grid;
    TSnapStep step;
    TBarSpan bar;
    bool off;
    // Line k as an absolute tick (k >= 0).
    Ticks Line(std::int64_t k) const { return GridLine(grid, bar.start, k); }
    // The index of the unswung line at or before t.
    std::int64_t Below(Ticks t) const { return FloorDiv(std::int64_t(t - bar.start) * step.den, step.num); }
};

TBarLines LinesOf(const TGrid& grid, const TBarRuler& bars, Ticks t)
{
    const TSnapStep step = SnapStep(grid.snap, grid.division);
    return TBarLines{grid, step, bars.BarAt(t), grid.snap.IsOff()};
}
} // namespace

bool ParseSnap(std::string_view text, TSnap& out)
{
    // "off" resets the snap to a default-constructed TSnap.
    if (text == "off") {
        out = TSnap{};
        return true;
    }
    // The text needs "1/" and at least one more character.
    if (text.size() < 3 || text.substr(0, 2) != "1/")
        return false;
    text.remove_prefix(2);
    TSnap snap;
    // The kind suffix ('t', 'T' or '.') is taken off before the digits are read.
    if (text.back() == 't' || text.back() == 'T')
        snap.kind = TSnap::Triplet;
    else if (text.back() == '.')
        snap.kind = TSnap::Dotted;
    if (snap.kind != TSnap::Plain)
        text.remove_suffix(1);
    // One or two digits with no leading zero are allowed, so "1/08" is rejected.
    if (text.empty() || text.size() > 2 || text.front() == '0')
        return false;
    int d = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        d = d * 10 + (c - '0');
    }
    if (!IsDenom(d))
        return false;
    snap.denom = d;
    out = snap;
    return true;
}

std::string SnapLabel(const TSnap& snap)
{
    if (snap.IsOff())
        return "off";
    std::string s = "1/" + std::to_string(snap.denom);
    if (snap.kind == TSnap::Triplet)
        s += 't';
    else if (snap.kind == TSnap::Dotted)
        s += '.';
    return s;
}

TSnapStep SnapStep(const TSnap& snap, Ticks division)
{
    // When the snap is off or the division is not positive, an empty step is returned.
    if (snap.IsOff() || division <= 0)
        return {};
    // A whole note is 4·division ticks, and the step is that amount over the denominator: triplets
    // take 2/3 of it and dotted notes 3/2. It is kept as a reduced fraction so lines stay exact.
    // With division 120, 1/16 gives 30/1, 1/8t gives 40/1 and 1/8. gives 90/1.
    std::int64_t num = 4 * std::int64_t(division);
    std::int64_t den = snap.denom;
    if (snap.kind == TSnap::Triplet) {
        num *= 2;
        den *= 3;
    } else if (snap.kind == TSnap::Dotted) {
        num *= 3;
        den *= 2;
    }
    const std::int64_t g = std::gcd(num, den);
    return {num / g, den / g};
}

// A non-positive bar length becomes 1, so the modulo in BarAt never divides by zero.
TBarRuler::TBarRuler(Ticks barLength) : equal_(barLength > 0 ? barLength : 1) {}

TBarRuler::TBarRuler(const TMeterMap& map) : equal_(1), hasMap_(true), map_(map) {}

TBarSpan TBarRuler::BarAt(Ticks t) const
{
    if (t < 0)
        t = 0;
    if (hasMap_)
        return map_.BarSpanAt(t);
    // With equal bars, the start is t rounded down to a multiple of the bar length. For example,
    // bars of 480 put t = 1000 in the bar starting at 960.
    return {t - t % equal_, equal_};
}

TBarRuler SongBarRuler(const TSong& song)
{
    return TBarRuler(song.MeterMap());
}

Ticks GridLine(const TGrid& grid, Ticks barStart, std::int64_t k)
{
    // With snap off, every tick is a line.
    if (grid.snap.IsOff())
        return static_cast<Ticks>(barStart + k);
    const TSnapStep step = SnapStep(grid.snap, grid.division);
    const int swing = std::clamp(grid.swing, 0, 100);
    // (k + swing/100) x num / den, rounded half up, in integers.
    const std::int64_t x = (100 * k + ((k & 1) ? swing : 0)) * step.num;
    const std::int64_t d = 100 * step.den;
    return static_cast<Ticks>(barStart + FloorDiv(2 * x + d, 2 * d));
}

Ticks NearestGridLine(const TGrid& grid, const TBarRuler& bars, Ticks t)
{
    if (grid.snap.IsOff())
        return t;
    const TBarLines b = LinesOf(grid, bars, t);
    const std::int64_t k0 = b.Below(t);
    // The bar's end is the next bar's first line.
    Ticks best = b.bar.End();
    // Swing moves an odd line by at most one step, so the nearest line lies within two indices of
    // the unswung one.
    for (std::int64_t k = std::max<std::int64_t>(0, k0 - 2); k <= k0 + 2; ++k) {
        const Ticks line = b.Line(k);
        // A line at or past the bar's end belongs to the next bar, which the starting value
        // already stands for.
        if (line >= b.bar.End())
            break;
        const std::int64_t dLine = std::abs(std::int64_t(line) - t);
        const std::int64_t dBest = std::abs(std::int64_t(best) - t);
        // Ties go to the later line. For example, with a step of 30 and no swing, t = 15 snaps to
        // 30.
        if (dLine < dBest || (dLine == dBest && line > best))
            best = line;
    }
    return best;
}

Ticks NextGridLine(const TGrid& grid, const TBarRuler& bars, Ticks t)
{
    if (grid.snap.IsOff())
        return t + 1;
    const TBarLines b = LinesOf(grid, bars, t);
    const std::int64_t k0 = b.Below(t);
    for (std::int64_t k = std::max<std::int64_t>(0, k0 - 1); k <= k0 + 2; ++k) {
        const Ticks line = b.Line(k);
        if (line >= b.bar.End())
            break;
        // The first line strictly after t is returned. Failing that, the bar's end, which is the
        // next bar's first line.
        if (line > t)
            return line;
    }
    return b.bar.End();
}

Ticks PrevGridLine(const TGrid& grid, const TBarRuler& bars, Ticks t)
{
    if (t <= 0)
        return 0;
    if (grid.snap.IsOff())
        return t - 1;
    // The bar holding the tick just before t has the line wanted: its start is before t.
    const TBarLines b = LinesOf(grid, bars, t - 1);
    std::int64_t k = b.Below(std::min(t, b.bar.End())) + 2;
    for (; k > 0; --k) {
        const Ticks line = b.Line(k);
        if (line < t && line < b.bar.End())
            return line;
    }
    return b.bar.start;
}

void ForEachGridLine(const TGrid& grid, const TBarRuler& bars, Ticks from, Ticks to,
                     const std::function<void(Ticks)>& line)
{
    if (from < 0)
        from = 0;
    Ticks t = from;
    while (t < to) {
        const TBarLines b = LinesOf(grid, bars, t);
        // The search starts one line early so that a swung line at or after t is not missed. Lines
        // before t are skipped below.
        for (std::int64_t k = std::max<std::int64_t>(0, b.Below(t) - 1);; ++k) {
            const Ticks x = b.Line(k);
            if (x >= b.bar.End() || x >= to)
                break;
            if (x >= t)
                line(x);
        }
        t = b.bar.End();
    }
}
