#pragma once
// Positions for a transport shared with other programs (JACK): a copy of the song's meter and
// tempo maps, and the time <-> tick <-> bar:beat:tick conversions through it. A map is a plain
// value made on the program's thread; once made, any thread may read it (the conversions
// allocate nothing and lock nothing).
#include <cstdint>
#include <vector>

#include "songcore/export.h"
#include "songcore/meter_map.h"
#include "songcore/tempo_map.h"

class TSong;

struct SONGCORE_API TSyncMap {
    TMeterMap meters;
    std::vector<TTempoChange> tempoChanges;
    double tickTime = 0; ///< milliseconds a tick at tick 0
    Ticks division = 96;
    TTempoView Tempo() const { return TTempoView{tickTime, tempoChanges, division}; }
};

/// A position as a timebase master gives it: bar and beat from 1 and the tick within the beat
/// (the beat being the bar's meter's denominator note, ticksPerBeat ticks of the song long),
/// the tick of the bar's first beat, the meter and the tempo in beats (of the meter's
/// denominator note) a minute.
struct SONGCORE_API TBbt {
    std::int32_t bar = 1;
    std::int32_t beat = 1;
    std::int32_t tick = 0;
    double barStartTick = 0;
    int beatsPerBar = 4;
    int beatType = 4;
    double ticksPerBeat = 96;
    double beatsPerMinute = 120;
    bool operator==(const TBbt&) const = default;
};

/// The song's maps as they are now. Program thread.
SONGCORE_API TSyncMap SyncMapOf(const TSong& song);
/// The tick reached ms milliseconds after tick 0 (0 for ms <= 0).
SONGCORE_API Ticks SyncTickAtMs(const TSyncMap& map, double ms);
/// Milliseconds from tick 0 to tick t.
SONGCORE_API double SyncMsAtTick(const TSyncMap& map, Ticks t);
/// The position of tick t.
SONGCORE_API TBbt SyncBbtAtTick(const TSyncMap& map, Ticks t);
/// The position of sample frame `frame` at rate frames a second, frame 0 being tick 0.
SONGCORE_API TBbt SyncBbtAtFrame(const TSyncMap& map, std::uint64_t frame, std::uint32_t rate);
