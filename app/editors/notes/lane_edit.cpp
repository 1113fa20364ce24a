// The changes a lane makes to its track, through the track's event functions. Program thread,
// while the song does not play.
#include "editors/notes/lane_edit.h"

#include "songcore/songcore.h"

namespace lanes {

namespace {
// Velocity maps to notes. The fallback after the switch covers any value the switch does not name.
TEventKind KindOf(const TLane& lane)
{
    switch (lane.kind) {
    case TLaneKind::Controller: return TEventKind::Controller;
    case TLaneKind::PitchBend: return TEventKind::PitchBend;
    case TLaneKind::ChannelPressure: return TEventKind::ChannelPressure;
    case TLaneKind::ProgramChange: return TEventKind::ProgramChange;
    case TLaneKind::Velocity: return TEventKind::Note;
    }
    return TEventKind::Note;
}

// Ticks up to `to` included (an end past the largest tick stays the largest).
Ticks After(Ticks to) { return to < kNeverTicks ? to + 1 : to; }
}  // namespace

TEventValues LaneEventValues(const TLane& lane, Ticks tick, int value, int channel)
{
    TEventValues v;
    v.kind = KindOf(lane);
    v.start = tick;
    v.channel = channel;
    switch (lane.kind) {
    // A controller event takes its number from the lane. A program change carries the value as its
    // number, and every other kind carries it as the value.
    case TLaneKind::Controller: v.number = lane.controller, v.value = value; break;
    case TLaneKind::ProgramChange: v.number = value; break;
    default: v.value = value; break;
    }
    return v;
}

std::optional<int> LaneValue(const TLane& lane, const TEvent& e)
{
    if (lane.kind == TLaneKind::Velocity) {
        // A velocity lane reads only notes, and a note's lane value is its velocity.
        if (e.GetType() != EventType::Note) return std::nullopt;
        return static_cast<const TNote&>(e).GetVelocity();
    }
    if (e.GetType() != EventType::Ctrl) return std::nullopt;
    const auto& c = static_cast<const TCtrl&>(e);
    // Masking with 0xF0 drops the MIDI channel from the status byte, so the lane accepts its kind
    // on every channel.
    if (!LaneHolds(lane, c.Getd1() & 0xF0u, c.Getd2())) return std::nullopt;
    return LaneValueOf(lane, c.Getd2(), c.Getd3());
}

std::vector<TLaneEvent> LaneEventsIn(const TTrack& t, const TLane& lane, Ticks from, Ticks to)
{
    std::vector<TLaneEvent> out;
    if (to < from) return out;
    // After(to) is the end passed to TrackEventsIn, so events at tick to are included.
    for (const TEventAt& e : TrackEventsIn(t, from, After(to)))
        if (const std::optional<int> v = LaneValue(lane, *e.event)) out.push_back({e, *v});
    return out;
}

std::optional<int> LaneValueBefore(const TTrack& t, const TLane& lane, Ticks tick)
{
    std::optional<int> last;
    // No tick before 0 can hold an event, so the result is none.
    if (tick <= 0) return last;
    // Every lane event from 0 up to tick is scanned, and the last one met in the track's order
    // wins.
    for (const TEventAt& e : TrackEventsIn(t, 0, tick))
        if (const std::optional<int> v = LaneValue(lane, *e.event)) last = v;
    return last;
}

std::string CheckLaneValue(const TLane& lane, long long v)
{
    const TLaneRange r = RangeOf(lane);
    switch (lane.kind) {
    case TLaneKind::Velocity: return CheckRange("The velocity", v, r.low, r.high);
    case TLaneKind::Controller: return CheckRange("The controller value", v, r.low, r.high);
    case TLaneKind::PitchBend: return CheckRange("The pitch bend", v, r.low, r.high);
    case TLaneKind::ChannelPressure: return CheckRange("The pressure", v, r.low, r.high);
    case TLaneKind::ProgramChange: return CheckRange("The program", v, r.low, r.high);
    }
    return {};
}

std::string ReplaceLaneRange(TTrack& t, const TLane& lane, Ticks from, Ticks to, std::span<const TLanePoint> points)
{
    if (lane.kind == TLaneKind::Velocity) return "A velocity lane changes notes, not events of its own.";
    // Every point is checked before anything is erased, so a refused point leaves the track
    // unchanged.
    for (const TLanePoint& p : points)
        if (std::string why = CheckEventValues(LaneEventValues(lane, p.tick, p.value)); !why.empty()) return why;
    EraseLaneRange(t, lane, from, to);
    for (const TLanePoint& p : points) InsertTrackEvent(t, LaneEventValues(lane, p.tick, p.value));
    return {};
}

std::size_t EraseLaneRange(TTrack& t, const TLane& lane, Ticks from, Ticks to)
{
    if (lane.kind == TLaneKind::Velocity) return 0;
    std::size_t n = 0;
    // The events are collected first, then removed one by one. Only removals that succeed are
    // counted.
    for (const TLaneEvent& e : LaneEventsIn(t, lane, from, to)) n += RemoveTrackEvent(t, e.at.event) ? 1 : 0;
    return n;
}

std::string SetLaneValue(TTrack& t, const TLane& lane, TEventAt e, int value)
{
    if (!e) return "There is no event to change.";
    if (std::string why = CheckLaneValue(lane, value); !why.empty()) return why;
    TEventValues v = ValuesOf(e);
    // The value goes where LaneEventValues puts it for the kind: the number for a program change,
    // the value otherwise.
    if (lane.kind == TLaneKind::ProgramChange) v.number = value;
    else v.value = value;
    if (!ChangeTrackEvent(t, e, v)) return "The event could not be changed.";
    return {};
}

}  // namespace lanes
