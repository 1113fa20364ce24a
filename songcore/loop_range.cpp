// The loop range's tick arithmetic (loop_range.h). Any thread; allocates nothing.
#include "songcore/loop_range.h"

#include <algorithm>

#include "songcore/meter_map.h"

TLoopTicks LoopTicksOf(const TMeterMap& meters, std::int64_t first, std::int64_t last, std::int64_t songBars)
{
    // The range is cut to the song's last bar; a reversed range or one starting outside the song
    // gives an empty TLoopTicks.
    last = std::min(last, songBars - 1);
    if (first < 0 || last < first || first >= songBars)
        return {};
    return TLoopTicks{meters.BarStart(static_cast<std::int32_t>(first)), meters.BarStart(static_cast<std::int32_t>(last + 1))};
}

Ticks LoopPassStart(const TLoopTicks& r, Ticks pass)
{
    return r.left + std::max<Ticks>(pass, 0) * r.Length();
}

Ticks LoopPassOf(const TLoopTicks& r, Ticks unrolled)
{
    if (r.Empty() || unrolled < r.left)
        return 0;
    return (unrolled - r.left) / r.Length();
}

Ticks UnrolledTick(const TLoopTicks& r, Ticks wraps, Ticks tick)
{
    return tick + std::max<Ticks>(wraps, 0) * r.Length();
}

// Ticks before the loop's left edge pass unchanged; later ones fold back, e.g. left 100, length 50
// and unrolled 260 give 100 + 160 % 50 = 110.
Ticks FoldedTick(const TLoopTicks& r, Ticks unrolled)
{
    if (r.Empty() || unrolled < r.left)
        return unrolled;
    return r.left + (unrolled - r.left) % r.Length();
}
