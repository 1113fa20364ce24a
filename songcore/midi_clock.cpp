// MIDI clock arithmetic (midi_clock.h): exact integer places, times through the tempo map.
// Any thread; allocates nothing.
#include "songcore/midi_clock.h"

#include <algorithm>

TClockPlace ClockPlace(std::int64_t k, Ticks division)
{
    const std::int64_t scaled = k * std::int64_t(division);
    // The remainder is kept in clock units as part instead of being rounded away.
    return TClockPlace{scaled / kClocksPerQuarter, int(scaled % kClocksPerQuarter)};
}

std::int64_t FirstClockFrom(Ticks t, Ticks division)
{
    if (division <= 0 || t <= 0)
        return 0;
    const std::int64_t scaled = std::int64_t(t) * kClocksPerQuarter;
    // Rounds up, giving the first clock at or after t.
    return (scaled + division - 1) / division;
}

std::int64_t LastClockUpTo(Ticks t, Ticks division)
{
    if (division <= 0 || t < 0)
        return -1;
    return std::int64_t(t) * kClocksPerQuarter / division;
}

double ClockSpanMs(const TTempoView& map, Ticks from, std::int64_t k)
{
    const TClockPlace place = ClockPlace(k, map.nDivision);
    const Ticks tick = static_cast<Ticks>(std::min<std::int64_t>(place.tick, kNeverTicks - 1));
    double ms = TempoSpanMs(map, from, tick);
    // A clock falling between ticks adds that fraction of one tick's time at the tick.
    if (place.part != 0)
        ms += TempoTickTimeAt(map, tick) * double(place.part) / double(kClocksPerQuarter);
    return ms;
}

int ClockStartSixteenth(Ticks t, Ticks division)
{
    if (division <= 0 || t <= 0)
        return 0;
    // Sixteenths, four per quarter, rounded up so the position is not before t, and capped at
    // kMaxSongPosition.
    const std::int64_t s = (std::int64_t(t) * 4 + division - 1) / division;
    return int(std::min<std::int64_t>(s, kMaxSongPosition));
}

void SongPositionBytes(int s, std::uint8_t bytes[3])
{
    s = std::clamp(s, 0, kMaxSongPosition);
    bytes[0] = 0xF2;
    // The 14-bit position is sent low seven bits first, as the Song Position Pointer message has
    // it.
    bytes[1] = std::uint8_t(s & 0x7F);
    bytes[2] = std::uint8_t((s >> 7) & 0x7F);
}
