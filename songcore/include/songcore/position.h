#pragma once
// Positions as people read them: BAR:BEAT:TICK with BAR and BEAT counted from 1 and TICK from 0,
// the beat being the bar's meter's denominator note, all from a meter map. The one place every
// window, the engine's displays, the writer and the command line take positions from. Plain
// functions; any thread.
#include <cstdint>
#include <string>
#include <string_view>

#include "songcore/export.h"
#include "songcore/meter_map.h"

struct SONGCORE_API TPosition {
    std::int32_t bar = 1;   ///< from 1
    std::int32_t beat = 1;  ///< from 1
    std::int32_t tick = 0;  ///< ticks past the beat's start, from 0
    bool operator==(const TPosition&) const = default;
};

/// The position of tick t (t < 0 counts as 0).
SONGCORE_API TPosition PositionAt(const TMeterMap& map, Ticks t);
/// The tick of a position: the bar's start, plus the beat's offset, plus the ticks. A beat past
/// the bar's last or ticks past the beat run on into what follows (as on a tape counter), so
/// PositionAt(TickAt(p)) == p only for positions inside their beat. bar and beat below 1 count
/// as 1, tick below 0 as 0; the result is held to 0 .. INT32_MAX.
SONGCORE_API Ticks TickAt(const TMeterMap& map, const TPosition& p);
/// "BAR:BEAT:TICK", as "5:1:0".
SONGCORE_API std::string FormatPosition(const TPosition& p);
/// Reads "5:1:0", "5:1" (tick 0) or "5" (beat 1, tick 0): decimal digits, bar and beat from 1,
/// tick from 0, each at most 9 digits, no blanks. False, out unchanged, for anything else.
SONGCORE_API bool ParsePosition(std::string_view text, TPosition& out);
