// What recordings over the loop range keep (cycle_takes.h). Plain functions on event values;
// any thread.
#include "songcore/cycle_takes.h"

#include <algorithm>

#include "songcore/track.h"

namespace {
// e moved by shift, a note cut to end at end at the latest; false when nothing is left of it.
bool Fit(TEventValues& e, Ticks shift, Ticks end)
{
    e.start -= shift;
    if (e.start >= end)
        return false;
    if (e.kind == TEventKind::Note)
        e.duration = std::min<Ticks>(e.duration, end - e.start);
    return true;
}

void SortStable(std::vector<TEventValues>& events)
{
    // Stability keeps events with equal starts in their input order, so at a tie an earlier pass's
    // event stays before a later one's.
    std::stable_sort(events.begin(), events.end(),
                     [](const TEventValues& a, const TEventValues& b) { return a.start < b.start; });
}
} // namespace

// Gives the end of a pass in the first pass's ticks. Every pass before the one holding the last
// recorded tick, or one that stop reaches past, runs to the right edge. The last, cut short, ends
// where stop falls in it: pass 2 of a loop of length 960 with stop 2400 ends at 2400 - 1920 = 480,
// but never before the left edge.
Ticks PassEnd(const TLoopTicks& r, Ticks pass, Ticks stop)
{
    const Ticks last = LoopPassOf(r, std::max<Ticks>(stop - 1, r.left));
    if (pass < last || stop >= LoopPassStart(r, pass + 1))
        return r.right;
    return std::max<Ticks>(r.left, stop - pass * r.Length());
}

std::vector<std::vector<TEventValues>> SplitPasses(std::span<const TEventValues> take, const TLoopTicks& r, Ticks stop)
{
    std::vector<std::vector<TEventValues>> passes;
    // An empty loop, or a stop at or before its left edge, yields no passes at all.
    if (r.Empty() || stop <= r.left)
        return passes;
    // One list per pass up to the pass holding the tick before stop; a pass with no events stays
    // an empty list.
    const Ticks count = LoopPassOf(r, stop - 1) + 1;
    passes.resize(static_cast<std::size_t>(count));
    for (TEventValues e : take) {
        if (e.start < r.left || e.start >= stop)
            continue;
        const Ticks pass = LoopPassOf(r, e.start);
        // Each event is moved back by whole loop lengths into the first pass's ticks and cut at
        // its own pass's end.
        if (Fit(e, pass * r.Length(), PassEnd(r, pass, stop)))
            passes[static_cast<std::size_t>(pass)].push_back(std::move(e));
    }
    return passes;
}

std::vector<TEventValues> OverdubPasses(const std::vector<std::vector<TEventValues>>& passes)
{
    std::vector<TEventValues> all;
    for (const auto& pass : passes)
        all.insert(all.end(), pass.begin(), pass.end());
    SortStable(all);
    return all;
}

// Passes are taken in order: each removes what the earlier ones kept starting in [left, its end),
// then adds its own events. A full pass thus replaces everything before it, while a last pass cut
// short by stop replaces only up to where recording stopped, and later events of earlier passes
// survive.
std::vector<TEventValues> ReplacePasses(const std::vector<std::vector<TEventValues>>& passes, const TLoopTicks& r,
                                        Ticks stop)
{
    std::vector<TEventValues> kept;
    for (std::size_t k = 0; k < passes.size(); ++k) {
        const Ticks end = PassEnd(r, static_cast<Ticks>(k), stop);
        std::erase_if(kept, [&](const TEventValues& e) { return ReplacementRemoves(e, r.left, end); });
        kept.insert(kept.end(), passes[k].begin(), passes[k].end());
    }
    SortStable(kept);
    return kept;
}

// Events are kept unshifted only when they start within [left, right); a note is cut to end at
// right.
std::vector<TEventValues> PunchEvents(std::span<const TEventValues> take, const TLoopTicks& r)
{
    std::vector<TEventValues> kept;
    for (TEventValues e : take)
        if (e.start >= r.left && Fit(e, 0, r.right))
            kept.push_back(std::move(e));
    return kept;
}

// Half-open range: an event starting exactly at to is not removed.
bool ReplacementRemoves(const TEventValues& e, Ticks from, Ticks to)
{
    return e.start >= from && e.start < to;
}

// Copies the values of every event from tick 0 on, in the order TrackEventsIn gives them.
std::vector<TEventValues> AllTrackEvents(const TTrack& t)
{
    std::vector<TEventValues> all;
    for (const TEventAt& e : TrackEventsIn(t, 0, kNeverTicks))
        all.push_back(ValuesOf(e));
    return all;
}
