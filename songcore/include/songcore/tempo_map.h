#pragma once
// The song's tempo over time: the tempo in force at tick 0 (the song's own tick time) and the
// changes after it, each in force from its tick on, kept in microseconds per quarter note as a
// file gives them. Plain functions convert between ticks and milliseconds through them; they
// allocate nothing and lock nothing, so the timer and input threads may call them.
#include <cstdint>
#include <span>

#include "songcore/export.h"

/// A tempo change: from tick nTick (above 0) on, a quarter note lasts nMicros microseconds.
struct TTempoChange {
    Ticks nTick;
    std::int32_t nMicros;
    bool operator==(const TTempoChange&) const = default;
};

/// The largest tempo a file can hold: three bytes of microseconds per quarter note.
constexpr std::int32_t kMaxTempoMicros = 0xFFFFFF;

/// A view of a tempo map: fTickTime (milliseconds per tick) in force before the first change,
/// the changes in tick order (each tick above the one before), and the division they use.
struct TTempoView {
    double fTickTime;
    std::span<const TTempoChange> changes;
    Ticks nDivision;
};

/// Milliseconds per tick of a tempo in microseconds per quarter note at division ticks a beat.
SONGCORE_API double TempoTickTime(std::int32_t micros, Ticks division);
/// The number of changes at or before tick t (the change at t is in force at t).
SONGCORE_API std::size_t TempoChangesUpTo(const TTempoView& map, Ticks t);
/// Milliseconds per tick in force at tick t.
SONGCORE_API double TempoTickTimeAt(const TTempoView& map, Ticks t);
/// Milliseconds from tick `from` to tick `to` (negative when to is before from).
SONGCORE_API double TempoSpanMs(const TTempoView& map, Ticks from, Ticks to);
/// Milliseconds from tick 0 to tick t.
inline double TempoTicksToMs(const TTempoView& map, Ticks t) { return TempoSpanMs(map, 0, t); }
/// The last whole tick reached ms milliseconds after tick `from` (from itself for ms <= 0),
/// at most kNeverTicks - 1.
SONGCORE_API Ticks TempoTickAfterMs(const TTempoView& map, Ticks from, double ms);
/// The slowest tick time of the map (milliseconds): the longest a beat may last.
SONGCORE_API double TempoSlowestTickTime(const TTempoView& map);
