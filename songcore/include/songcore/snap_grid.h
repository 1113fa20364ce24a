#pragma once
// The snap grid of the note window and of the note commands: snap values (off, 1/1 .. 1/32,
// each plain, triplet or dotted), their exact step in ticks, and the grid lines of a track.
// Grid lines count from each bar's start: line k of a bar lies at barStart + round(k x step),
// computed from k each time (never by adding steps, so a step that falls between two ticks
// does not drift), and the bar's start is a line whatever the step. The bars come from one
// TBarRuler, so that bars of different lengths need no other change here. Plain functions on
// values; any thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "songcore/export.h"
#include "songcore/meter_map.h"

class TSong;

/// A snap value: a note value as a fraction of a whole note (denom 1, 2, 4, 8, 16 or 32), plain,
/// triplet (two thirds of it) or dotted (three halves of it); denom 0 is off (every tick).
struct SONGCORE_API TSnap {
    int denom = 0;
    enum Kind { Plain, Triplet, Dotted } kind = Plain;
    bool IsOff() const { return denom == 0; }
    bool operator==(const TSnap&) const = default;
};

/// Reads "off", "1/16", "1/8t" (triplet, also "T") or "1/8." (dotted), without spaces. False,
/// out unchanged, for anything else (another denominator, "1/0", "2/8", trailing text).
SONGCORE_API bool ParseSnap(std::string_view text, TSnap& out);
/// The text ParseSnap reads back: "off", "1/16", "1/8t", "1/8.".
SONGCORE_API std::string SnapLabel(const TSnap& snap);

/// An exact step in ticks, num / den (den > 0); num is 1 and den 1 for a snap that is off.
struct SONGCORE_API TSnapStep {
    std::int64_t num = 1;
    std::int64_t den = 1;
    double Value() const { return static_cast<double>(num) / static_cast<double>(den); }
};
/// The step of snap at division ticks per quarter note: 4 x division / denom, times 2/3 for a
/// triplet, 3/2 for a dotted value, as a fraction in lowest terms.
SONGCORE_API TSnapStep SnapStep(const TSnap& snap, Ticks division);

/// Where the bars are: the bar that holds a tick. Today every bar of a song has the song's bar
/// length; a song whose bars differ gives a ruler made from a function.
class SONGCORE_API TBarRuler {
public:
    /// Bars of length barLength (> 0) from tick 0 on.
    explicit TBarRuler(Ticks barLength);
    /// Bars as barAt tells them: barAt(t) is the bar holding tick t (t >= 0), with a length > 0;
    /// barAt(b.End()) is the bar after b.
    explicit TBarRuler(std::function<TBarSpan(Ticks)> barAt);
    /// The bar holding tick t; ticks before 0 belong to the first bar.
    TBarSpan BarAt(Ticks t) const;

private:
    Ticks equal_ = 0;
    std::function<TBarSpan(Ticks)> barAt_;
};

/// The bars of song: the one place the grid takes a bar's start and length from.
SONGCORE_API TBarRuler SongBarRuler(const TSong& song);

/// A grid: a snap value at a division, with swing percent (0 .. 100: every second line of a
/// bar, the odd ones counted from its start, is late by swing % of a step).
struct SONGCORE_API TGrid {
    TSnap snap;
    Ticks division = 96;
    int swing = 0;
};

/// Line k (k >= 0) of the bar that starts at barStart: barStart + round((k + swing for odd k)
/// x step), half a tick rounding later. Not limited to the bar.
SONGCORE_API Ticks GridLine(const TGrid& grid, Ticks barStart, std::int64_t k);
/// The grid line nearest t (t >= 0); of two equally near the later. Lines of a bar lie before
/// its end; the next bar's start is a line. With the snap off, t itself.
SONGCORE_API Ticks NearestGridLine(const TGrid& grid, const TBarRuler& bars, Ticks t);
/// The first grid line after t (t + 1 with the snap off).
SONGCORE_API Ticks NextGridLine(const TGrid& grid, const TBarRuler& bars, Ticks t);
/// The last grid line before t (t - 1 with the snap off); 0 for t <= 0.
SONGCORE_API Ticks PrevGridLine(const TGrid& grid, const TBarRuler& bars, Ticks t);
/// Calls line(tick) for every grid line in [from, to), in order (for drawing the grid).
SONGCORE_API void ForEachGridLine(const TGrid& grid, const TBarRuler& bars, Ticks from, Ticks to,
                                  const std::function<void(Ticks)>& line);
