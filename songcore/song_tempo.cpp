// The song's tempo changes after tick 0 (the tempo at tick 0 is the song's tempo, song.cpp).
#include <algorithm>

#include "songcore/song.h"

namespace {

bool Usable(const TTempoChange& c)
{
    return c.nTick > 0 && c.nMicros >= 1 && c.nMicros <= kMaxTempoMicros;
}

} // namespace

bool TSong::SetTempoChanges(std::vector<TTempoChange> changes)
{
    if (IsPlaying() || IsTimerRunning())
        return false; // the timer step reads the changes while the song plays
    std::erase_if(changes, [](const TTempoChange& c) { return !Usable(c); });
    std::stable_sort(changes.begin(), changes.end(),
                     [](const TTempoChange& a, const TTempoChange& b) { return a.nTick < b.nTick; });
    // Of several changes at one tick the last one given wins.
    std::vector<TTempoChange> kept;
    kept.reserve(changes.size());
    for (const TTempoChange& c : changes) {
        if (!kept.empty() && kept.back().nTick == c.nTick)
            kept.back() = c;
        else
            kept.push_back(c);
    }
    TempoChanges = std::move(kept);
    return true;
}

bool TSong::SetTempoChange(Ticks tick, std::int32_t micros)
{
    const TTempoChange change{tick, micros};
    if (IsPlaying() || IsTimerRunning() || !Usable(change))
        return false;
    const auto at = std::lower_bound(TempoChanges.begin(), TempoChanges.end(), tick,
                                     [](const TTempoChange& c, Ticks t) { return c.nTick < t; });
    if (at != TempoChanges.end() && at->nTick == tick)
        *at = change;
    else
        TempoChanges.insert(at, change);
    return true;
}

TTempoView TSong::TempoView() const
{
    return TTempoView{double(fTickTime.load()), TempoChanges, nDivision};
}

bool TSong::SetMeterChanges(std::vector<TMeterChange> changes)
{
    return SetMeterMap(GetMeter(), std::move(changes), true);
}
