#pragma once
// The changes a lane makes to its track, free of windows: the lane's events in a stretch of
// ticks, the lane's value in force at a tick, drawn points put in place of the lane's events of
// a stretch, a stretch erased, one event's value changed. Every event goes in, out or changes
// through the track's event functions (track_events.h), which keep the bars in order; each
// value is checked first and a refused one changes nothing. A lane shows and edits its kind's
// events on every channel of the track; new events take the track's channel. Program thread,
// only while the song does not play; the caller makes the history step.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editors/notes/lane_values.h"
#include "songcore/track_events.h"

class TTrack;

namespace lanes {

/// A lane event of a track and its value.
struct TLaneEvent {
    TEventAt at;
    int value = 0;
};

/// The values of a new event of a (non-velocity) lane.
TEventValues LaneEventValues(const TLane& lane, Ticks tick, int value, int channel = 0);
/// The lane value of e, or none when e is not one of the lane's events.
std::optional<int> LaneValue(const TLane& lane, const TEvent& e);

/// The lane's events of t that start in from .. to (both included), in the track's order.
std::vector<TLaneEvent> LaneEventsIn(const TTrack& t, const TLane& lane, Ticks from, Ticks to);
/// The value of the last lane event of t before tick, if there is one.
std::optional<int> LaneValueBefore(const TTrack& t, const TLane& lane, Ticks tick);

/// The lane's events of t in from .. to (both included) are taken out and points put in
/// (each at its tick, on the track's channel). "" when done; else the sentence that says why
/// a point was refused, and nothing is changed.
std::string ReplaceLaneRange(TTrack& t, const TLane& lane, Ticks from, Ticks to, std::span<const TLanePoint> points);
/// Takes the lane's events of t in from .. to (both included) out; returns how many.
std::size_t EraseLaneRange(TTrack& t, const TLane& lane, Ticks from, Ticks to);
/// Gives lane event e of t the value v where it stands (its tick and channel kept). "" when
/// done, else the refusal sentence and nothing changed.
std::string SetLaneValue(TTrack& t, const TLane& lane, TEventAt e, int value);
/// The sentence refusing value v for the lane ("" when MIDI allows it): the lane's range,
/// said the way the track's event checks say it.
std::string CheckLaneValue(const TLane& lane, long long v);

}  // namespace lanes
