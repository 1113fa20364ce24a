#pragma once
// MIDI clock arithmetic: 24 timing clocks to the quarter note, clock k at tick k * division / 24
// (a fraction of a tick when the division is not a multiple of 24), its time taken from the
// tempo map for each clock on its own so that rounding never accumulates; and the Song
// Position Pointer, counted in sixteenth notes (6 clocks). Plain functions: no allocation, no
// lock, so the timer step calls them.
#include <cstdint>

#include "songcore/export.h"
#include "songcore/tempo_map.h"

/// Timing clocks to the quarter note.
constexpr int kClocksPerQuarter = 24;
/// Timing clocks to the sixteenth note (one step of the Song Position Pointer).
constexpr int kClocksPerSixteenth = 6;
/// The largest position a Song Position Pointer carries (14 bits of sixteenths).
constexpr int kMaxSongPosition = 0x3FFF;

/// Where clock k falls: tick `tick` plus `part` / 24 of a tick (0 <= part < 24).
struct TClockPlace {
    std::int64_t tick;
    int part;
    bool operator==(const TClockPlace&) const = default;
};

/// The place of clock k (k >= 0) at division ticks a quarter note.
SONGCORE_API TClockPlace ClockPlace(std::int64_t k, Ticks division);
/// The first clock at or after tick t.
SONGCORE_API std::int64_t FirstClockFrom(Ticks t, Ticks division);
/// The last clock at or before tick t (-1 for none).
SONGCORE_API std::int64_t LastClockUpTo(Ticks t, Ticks division);
/// Milliseconds from tick `from` to clock k through the map (negative when the clock is
/// before from). Within a tick the tempo is the one in force at that tick.
SONGCORE_API double ClockSpanMs(const TTempoView& map, Ticks from, std::int64_t k);
/// The sixteenth a play from tick t starts on: the first one at or after t (a slave starts at
/// the first clock after Continue, so the clocks begin on that sixteenth), at most
/// kMaxSongPosition.
SONGCORE_API int ClockStartSixteenth(Ticks t, Ticks division);
/// The three bytes of a Song Position Pointer to sixteenth s (clamped to 0 .. kMaxSongPosition).
SONGCORE_API void SongPositionBytes(int s, std::uint8_t bytes[3]);
