// Positions for a shared transport (see sync_position.h).
#include "songcore/sync_position.h"

#include "songcore/position.h"
#include "songcore/song.h"

// Gathers meters, tempo changes, tick time and division into one map that the conversions below
// read instead of the song.
TSyncMap SyncMapOf(const TSong& song)
{
    TSyncMap m;
    m.meters = song.MeterMap();
    m.tempoChanges = song.GetTempoChanges();
    m.tickTime = song.GetTickTimeMs();
    m.division = song.GetDivision();
    return m;
}

Ticks SyncTickAtMs(const TSyncMap& map, double ms)
{
    // Counts from tick 0, so ms is time since the start of the song.
    return TempoTickAfterMs(map.Tempo(), 0, ms);
}

double SyncMsAtTick(const TSyncMap& map, Ticks t)
{
    return TempoTicksToMs(map.Tempo(), t);
}

TBbt SyncBbtAtTick(const TSyncMap& map, Ticks t)
{
    const TPosition p = PositionAt(map.meters, t);
    const std::int32_t bar = map.meters.BarAt(t < 0 ? 0 : t);
    const TMeter meter = map.meters.MeterOfBar(bar);
    TBbt b;
    b.bar = p.bar;
    b.beat = p.beat;
    b.tick = p.tick;
    b.barStartTick = double(map.meters.BarStart(bar));
    b.beatsPerBar = meter.nNumerator;
    b.beatType = meter.nDenominator;
    // The beat is the meter's denominator note. Division 480 with denominator 8 gives 480 × 4 / 8
    // = 240 ticks per beat.
    b.ticksPerBeat = double(map.division) * 4.0 / double(meter.nDenominator);
    // Negative ticks use the tempo at tick 0.
    const double tickTime = TempoTickTimeAt(map.Tempo(), t < 0 ? 0 : t);
    const double quarterBpm = tickTime > 0 ? 60000.0 / (tickTime * double(map.division)) : 0.0;
    // A quarter-note tempo of 120 BPM with denominator 8 gives 240 beats per minute.
    b.beatsPerMinute = quarterBpm * double(meter.nDenominator) / 4.0;
    return b;
}

TBbt SyncBbtAtFrame(const TSyncMap& map, std::uint64_t frame, std::uint32_t rate)
{
    // Frames become milliseconds: frame 44100 at rate 44100 is 1000 ms. Rate 0 gives 0 ms.
    const double ms = rate > 0 ? double(frame) * 1000.0 / double(rate) : 0.0;
    return SyncBbtAtTick(map, SyncTickAtMs(map, ms));
}
