// Tick and time conversion through a tempo map (tempo_map.h). Pure arithmetic on a view: no
// allocation, no lock, so the timer step and the input callback use it as the program does.
#include "songcore/tempo_map.h"

#include <algorithm>
#include <cmath>

namespace {

// The tick time in force after the first `index` changes.
double TickTimeAfter(const TTempoView& map, std::size_t index)
{
    // Index 0 means no change is in force yet, so the map's base tick time applies.
    return index == 0 ? map.fTickTime : TempoTickTime(map.changes[index - 1].nMicros, map.nDivision);
}

} // namespace

double TempoTickTime(std::int32_t micros, Ticks division)
{
    // Microseconds per quarter / 1000 / division gives milliseconds per tick: 500000 with division
    // 480 gives about 1.0417. Division 0 or less gives 0.
    return division > 0 ? double(micros) / 1000.0 / double(division) : 0.0;
}

std::size_t TempoChangesUpTo(const TTempoView& map, Ticks t)
{
    // A change exactly at t counts as in force. The changes are expected in ascending tick order,
    // as SetTempoChanges keeps them.
    const auto after = std::upper_bound(map.changes.begin(), map.changes.end(), t,
                                        [](Ticks tick, const TTempoChange& c) { return tick < c.nTick; });
    return static_cast<std::size_t>(after - map.changes.begin());
}

double TempoTickTimeAt(const TTempoView& map, Ticks t)
{
    return TickTimeAfter(map, TempoChangesUpTo(map, t));
}

double TempoSpanMs(const TTempoView& map, Ticks from, Ticks to)
{
    // A reversed span is measured forwards and negated.
    if (to < from)
        return -TempoSpanMs(map, to, from);
    std::size_t i = TempoChangesUpTo(map, from);
    double tickTime = TickTimeAfter(map, i);
    double ms = 0.0;
    Ticks at = from;
    // Sums each segment up to the next change below to at that segment's own tick time.
    for (; i < map.changes.size() && map.changes[i].nTick < to; ++i) {
        ms += double(map.changes[i].nTick - at) * tickTime;
        at = map.changes[i].nTick;
        tickTime = TempoTickTime(map.changes[i].nMicros, map.nDivision);
    }
    return ms + double(to - at) * tickTime;
}

Ticks TempoTickAfterMs(const TTempoView& map, Ticks from, double ms)
{
    std::size_t i = TempoChangesUpTo(map, from);
    double tickTime = TickTimeAfter(map, i);
    Ticks at = from;
    for (; i < map.changes.size(); ++i) {
        // Whole segments are used up while ms covers them, and the remainder is then converted at
        // the tick time reached.
        const double segment = double(map.changes[i].nTick - at) * tickTime;
        if (ms < segment)
            break;
        ms -= segment;
        at = map.changes[i].nTick;
        tickTime = TempoTickTime(map.changes[i].nMicros, map.nDivision);
    }
    // With no time left, or a zero tick time, the result stays at the last change reached.
    if (ms <= 0.0 || tickTime <= 0.0)
        return at;
    // For example, at = 0 with 1 ms per tick and 2.7 ms left gives tick 2. Results are clamped to
    // kNeverTicks − 1.
    const double result = double(at) + std::floor(ms / tickTime);
    return result < double(kNeverTicks - 1) ? static_cast<Ticks>(result) : kNeverTicks - 1;
}

double TempoSlowestTickTime(const TTempoView& map)
{
    // Largest milliseconds-per-tick value over the base tempo and every change.
    double slowest = map.fTickTime;
    for (const TTempoChange& c : map.changes)
        slowest = std::max(slowest, TempoTickTime(c.nMicros, map.nDivision));
    return slowest;
}
