#pragma once
// What a recording over the loop range keeps, as plain event values: the take of a cycle
// recording (recorded at unrolled ticks, loop_range.h) split into its passes, each moved back
// into the range, and the passes turned into what each mode keeps; the part of a take a punch
// keeps; and what a replacement or a punch removes from a track. Plain values; any thread.
#include <span>
#include <vector>

#include "songcore/loop_range.h"
#include "songcore/track_events.h"

/// How a cycle recording keeps its passes.
enum class TCycleMode {
    NewTake, ///< each pass a track of its own ("Take n"), the earlier ones muted
    Overdub, ///< every pass merged into one track
    Replace, ///< each pass replaces what the range held in the track
};

/// The passes of a cycle take: pass k holds the events whose unrolled start lies in pass k
/// and before stop (the unrolled tick where the recording stopped), moved back by k loop
/// lengths; a note is cut where its pass ends (the range's right edge, or the stop for the
/// pass in progress). Events before the range are left out. There is one entry for every pass
/// begun before stop, empty passes included.
SONGCORE_API std::vector<std::vector<TEventValues>> SplitPasses(std::span<const TEventValues> take,
                                                                const TLoopTicks& r, Ticks stop);
/// The end (folded into the range) of pass k of passes begun before stop: the right edge for
/// a whole pass, the stop's place for the pass in progress.
SONGCORE_API Ticks PassEnd(const TLoopTicks& r, Ticks pass, Ticks stop);
/// Every pass merged into one list, in time order (the passes' order among equal ticks).
SONGCORE_API std::vector<TEventValues> OverdubPasses(const std::vector<std::vector<TEventValues>>& passes);
/// Pass after pass, each replacing what the range held from its left edge to its end
/// (PassEnd): events of earlier passes starting there go, those after a last pass's stop stay.
SONGCORE_API std::vector<TEventValues> ReplacePasses(const std::vector<std::vector<TEventValues>>& passes,
                                                     const TLoopTicks& r, Ticks stop);
/// What a punch keeps of a take: the events starting in [left, right), a note held at the
/// right edge ending there.
SONGCORE_API std::vector<TEventValues> PunchEvents(std::span<const TEventValues> take, const TLoopTicks& r);
/// Whether a replacement of [from, to) removes e: it starts there (a note sounding into the
/// span from before stays, as does the rest of the track).
SONGCORE_API bool ReplacementRemoves(const TEventValues& e, Ticks from, Ticks to);
/// Every event of t as values, in the track's order.
SONGCORE_API std::vector<TEventValues> AllTrackEvents(const TTrack& t);
