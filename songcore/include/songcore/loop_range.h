#pragma once
// The loop range as ticks, and the arithmetic of looping over it: where each pass starts, which
// pass a tick of a cycle recording falls in, and the recording's "unrolled" ticks (the ticks it
// would have without the jumps back, so that a take grows in time order pass after pass).
// Plain values; any thread.
#include <cstdint>

#include "songcore/export.h"

class TMeterMap;

/// Ticks [left, right) of a loop range; empty when right <= left.
struct SONGCORE_API TLoopTicks {
    Ticks left = 0;
    Ticks right = 0;
    bool Empty() const { return right <= left; }
    Ticks Length() const { return right > left ? right - left : 0; }
    bool operator==(const TLoopTicks&) const = default;
};

/// The ticks of bars first .. last (0-based, both included) on the meter map, the last bar cut
/// to the song's bars (songBars of them); empty when first < 0, last < first or first is not a
/// bar of the song.
SONGCORE_API TLoopTicks LoopTicksOf(const TMeterMap& meters, std::int64_t first, std::int64_t last,
                                    std::int64_t songBars);
/// The unrolled tick at which pass (0 for the first) starts: left + pass × length.
SONGCORE_API Ticks LoopPassStart(const TLoopTicks& r, Ticks pass);
/// The pass an unrolled tick falls in (0 for ticks before the second pass, left included).
SONGCORE_API Ticks LoopPassOf(const TLoopTicks& r, Ticks unrolled);
/// The unrolled tick of tick after wraps jumps back: tick + wraps × length.
SONGCORE_API Ticks UnrolledTick(const TLoopTicks& r, Ticks wraps, Ticks tick);
/// An unrolled tick folded back into the range: left + (unrolled − left) mod length (ticks
/// before left and an empty range give the tick itself).
SONGCORE_API Ticks FoldedTick(const TLoopTicks& r, Ticks unrolled);
