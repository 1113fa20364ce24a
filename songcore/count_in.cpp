// The count-in's arithmetic: its beats and length from the meter and tempo maps. Plain
// functions; no allocation, no lock.
#include "songcore/count_in.h"

#include <algorithm>
#include <cmath>

#include "songcore/meter.h"

// The meter is the one of the bar holding start, with a negative start read as tick 0, and bars is
// clamped to 0..kMaxCountInBars. Every total is a product: with 2 bars in 3/4 there are 2 * 3 = 6
// beats and 2 * barTicks ticks.
TCountIn CountInAt(const TMeterMap& meters, const TTempoView& tempo, Ticks start, int bars)
{
    TCountIn c;
    c.bars = std::clamp(bars, 0, kMaxCountInBars);
    const Ticks at = std::max<Ticks>(0, start);
    const TMeter meter = meters.MeterOfBar(meters.BarAt(at));
    c.beatsPerBar = std::max(1, meter.nNumerator);
    c.beatNote = std::max(1, meter.nDenominator);
    c.division = std::max<Ticks>(1, meters.Division());
    c.barTicks = MeterBarLength(c.beatsPerBar, c.beatNote, c.division);
    c.beats = c.bars * c.beatsPerBar;
    c.ticks = c.bars * c.barTicks;
    c.tickMs = TempoTickTimeAt(tempo, at);
    return c;
}

// Beat k counts from 0 across bars: whole bars by barTicks, then beats of division * 4 / beatNote
// ticks. For 3/8, division 480, k = 4: bar 1, beat 1, giving barTicks + 240. The 64-bit arithmetic
// keeps large counts from overflowing.
Ticks TCountIn::BeatTicks(int k) const
{
    if (beatsPerBar <= 0)
        return 0;
    const std::int64_t bar = k / beatsPerBar;
    const std::int64_t beat = k % beatsPerBar;
    return static_cast<Ticks>(bar * barTicks + beat * 4 * std::int64_t(division) / std::max(1, beatNote));
}

// tickMs is milliseconds per tick, and a negative offset counts as 0. Example: 960 ticks at 0.5 ms
// give 480000 us.
std::uint64_t TCountIn::MicrosOf(Ticks offset) const
{
    const double us = double(std::max<Ticks>(0, offset)) * tickMs * 1000.0;
    return us > 0.0 ? static_cast<std::uint64_t>(std::llround(us)) : 0;
}

// An eighth of the division, at least 1 tick: 480 gives 60, and any division below 8 gives 1.
Ticks MetronomeNoteTicks(Ticks division)
{
    return std::max<Ticks>(1, division / 8);
}
