// The meter map: bars of each meter entry's length, a bar cut short where an entry falls inside
// it. Lookups are binary searches over the entries, so a map with a change at every bar stays
// cheap.
#include "songcore/meter_map.h"

#include <algorithm>
#include <climits>

#include "songcore/song.h"

namespace {

// Rounds a / b up for positive a and b: 7 / 3 gives 3, 6 / 3 gives 2.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    return a / b + ((a % b) != 0 ? 1 : 0);
}

} // namespace

TMeterMap::TMeterMap() : TMeterMap(480, TMeter{}, {}) {}

TMeterMap::TMeterMap(Ticks division, const TMeter& first, const std::vector<TMeterChange>& changes)
    : division_(division > 0 ? division : 1)
{
    // An unusable first meter falls back to the default TMeter; the first entry always sits at
    // tick 0, bar 0.
    const TMeter m0 = MeterUsable(first) ? first : TMeter{};
    entries_.push_back(Entry{0, m0, 0, MeterBarLength(m0.nNumerator, m0.nDenominator, division_)});
    for (const TMeterChange& c : changes) {
        // Changes at tick 0 or before, unusable meters and changes earlier than the last kept
        // entry are dropped, so the entries stay in tick order for the binary searches.
        if (c.nTick <= 0 || !MeterUsable(c.meter))
            continue;
        Entry& last = entries_.back();
        if (c.nTick < last.tick)
            continue;
        // A second change at the tick of the last kept change replaces that change's meter and bar
        // length.
        if (c.nTick == last.tick) {
            if (entries_.size() > 1) {
                last.meter = c.meter;
                last.barLength = MeterBarLength(c.meter.nNumerator, c.meter.nDenominator, division_);
            }
            continue;
        }
        // The bars before the change are counted rounding up, so a change inside a bar cuts that
        // bar short: last entry at tick 0 with bars of 1920, change at 2400 gives ceil(2400 /
        // 1920) = 2, so the new entry starts bar 2 at tick 2400 and bar 1 runs 1920..2400.
        const std::int64_t bars = CeilDiv(std::int64_t(c.nTick) - last.tick, last.barLength);
        const std::int64_t bar = std::min<std::int64_t>(last.bar + bars, INT32_MAX);
        entries_.push_back(Entry{c.nTick, c.meter, static_cast<std::int32_t>(bar),
                                 MeterBarLength(c.meter.nNumerator, c.meter.nDenominator, division_)});
    }
}

std::size_t TMeterMap::EntryOfBar(std::int32_t bar) const
{
    // upper_bound finds the first entry starting after bar; the entry before it holds bar, and
    // entry 0 at bar 0 keeps the index from going below 0 for bar >= 0.
    auto it = std::upper_bound(entries_.begin(), entries_.end(), bar,
                               [](std::int32_t b, const Entry& e) { return b < e.bar; });
    return static_cast<std::size_t>(it - entries_.begin()) - 1;
}

std::size_t TMeterMap::EntryOfTick(Ticks t) const
{
    auto it = std::upper_bound(entries_.begin(), entries_.end(), t,
                               [](Ticks x, const Entry& e) { return x < e.tick; });
    return static_cast<std::size_t>(it - entries_.begin()) - 1;
}

std::int32_t TMeterMap::BarAt(Ticks t) const
{
    if (t < 0)
        t = 0;
    const Entry& e = entries_[EntryOfTick(t)];
    const std::int64_t bar = e.bar + (std::int64_t(t) - e.tick) / e.barLength;
    return static_cast<std::int32_t>(std::min<std::int64_t>(bar, INT32_MAX));
}

TBarSpan TMeterMap::Bar(std::int32_t bar) const
{
    if (bar < 0)
        bar = 0;
    const std::size_t i = EntryOfBar(bar);
    const Entry& e = entries_[i];
    const std::int64_t start = e.tick + std::int64_t(bar - e.bar) * e.barLength;
    std::int64_t end = start + e.barLength;
    // A bar that would run past the next entry's tick ends there, giving the short bar.
    if (i + 1 < entries_.size())
        end = std::min<std::int64_t>(end, entries_[i + 1].tick);
    const std::int64_t s = std::min<std::int64_t>(start, INT32_MAX - 1);
    // The span is held within int32 and at least 1 tick long.
    const std::int64_t len = std::max<std::int64_t>(1, std::min<std::int64_t>(end, INT32_MAX) - s);
    return TBarSpan{static_cast<Ticks>(s), static_cast<Ticks>(len)};
}

TMeter TMeterMap::MeterOfBar(std::int32_t bar) const
{
    return entries_[EntryOfBar(bar < 0 ? 0 : bar)].meter;
}

bool TMeterMap::StartsEntry(std::int32_t bar) const
{
    // Bar 0 always starts the first entry; a negative bar starts none.
    if (bar <= 0)
        return bar == 0;
    return entries_[EntryOfBar(bar)].bar == bar;
}

std::vector<TMeterChange> TMeterMap::Changes() const
{
    std::vector<TMeterChange> out;
    for (std::size_t i = 1; i < entries_.size(); ++i)
        out.push_back(TMeterChange{entries_[i].tick, entries_[i].meter});
    return out;
}

std::int64_t TMeterMap::BeatOffset(const TMeter& meter, std::int64_t k) const
{
    return k * 4 * division_ / std::max(1, meter.nDenominator);
}

std::int64_t TMeterMap::BeatAt(const TMeter& meter, std::int64_t offset) const
{
    // The largest k with floor(k x 4 x division / d) <= offset: k x 4 x division < (offset + 1) x d.
    const std::int64_t d = std::max(1, meter.nDenominator);
    const std::int64_t q = 4 * std::int64_t(division_);
    // E.g. division 480 and denominator 8: q is 1920; offset 239 gives ceil(240 x 8 / 1920) - 1 =
    // 0, and offset 240, where beat 1 starts, gives ceil(1928 / 1920) - 1 = 1.
    return CeilDiv((offset + 1) * d, q) - 1;
}

TMeterMap SongMeterMap(const TSong& song)
{
    return TMeterMap(song.GetDivision(), song.GetMeter(), song.GetMeterChanges());
}
