#pragma once
// The song's bars from its meter map: the meter at tick 0 and the meter changes after it. Each
// change starts a bar; the bars between two changes last as their meter says. A change that
// falls inside a bar of the earlier meter ends that bar there: the short bar keeps the earlier
// meter and has no time signature of its own. After the last change the bars run on without
// end. Bars are numbered from 0 here (people see them from 1: see position.h). Plain values;
// any thread may use a map it owns (the map is a copy, not a view of the song).
#include <cstdint>
#include <vector>

#include "songcore/export.h"
#include "songcore/meter.h"

class TSong;

/// A bar of the time line: its absolute start and its length in ticks.
struct SONGCORE_API TBarSpan {
    Ticks start = 0;
    Ticks length = 0;
    Ticks End() const { return start + length; }
};

class SONGCORE_API TMeterMap {
public:
    /// Bars of 4/4 at 480 ticks a quarter note.
    TMeterMap();
    /// The map of division ticks a quarter note (> 0; 1 if not), the meter `first` from tick 0
    /// and `changes` after it (in tick order; changes at tick 0 or before, out of order or not
    /// MeterUsable are left out, and of several at one tick the last wins).
    TMeterMap(Ticks division, const TMeter& first, const std::vector<TMeterChange>& changes);

    Ticks Division() const { return division_; }
    /// The bar (from 0) holding tick t; ticks before 0 belong to bar 0.
    std::int32_t BarAt(Ticks t) const;
    /// Bar `bar`'s start and length (bar < 0 gives bar 0).
    TBarSpan Bar(std::int32_t bar) const;
    /// The bar holding tick t.
    TBarSpan BarSpanAt(Ticks t) const { return Bar(BarAt(t)); }
    Ticks BarStart(std::int32_t bar) const { return Bar(bar).start; }
    /// The meter bar `bar` is counted in (a bar cut short by a change keeps the earlier meter).
    TMeter MeterOfBar(std::int32_t bar) const;
    /// True when bar `bar` starts at a meter entry (bar 0 always): the writer writes a time
    /// signature there and nowhere else.
    bool StartsEntry(std::int32_t bar) const;
    /// The entries: the meter at tick 0 first, then each change as it was kept (its tick, its
    /// meter, the bar it starts).
    struct Entry {
        Ticks tick = 0;
        TMeter meter;
        std::int32_t bar = 0;  ///< the bar (from 0) the entry starts
        Ticks barLength = 1;   ///< MeterBarLength of the meter at the division
    };
    const std::vector<Entry>& Entries() const { return entries_; }
    /// The changes after tick 0 as TSong keeps them (the entries but the first).
    std::vector<TMeterChange> Changes() const;

    /// Where beat k (from 0) of a bar counted in `meter` starts, in ticks from the bar's start:
    /// k x 4 x division / denominator, truncated (a beat is the denominator's note; an eighth in
    /// 6/8, a half in 2/2).
    std::int64_t BeatOffset(const TMeter& meter, std::int64_t k) const;
    /// The beat (from 0) of a bar counted in `meter` that holds the tick `offset` ticks after
    /// the bar's start (offset >= 0).
    std::int64_t BeatAt(const TMeter& meter, std::int64_t offset) const;

private:
    std::size_t EntryOfBar(std::int32_t bar) const;
    std::size_t EntryOfTick(Ticks t) const;

    Ticks division_ = 480;
    std::vector<Entry> entries_;
};

/// The song's meter map: its division, its meter at tick 0 and its meter changes.
SONGCORE_API TMeterMap SongMeterMap(const TSong& song);
