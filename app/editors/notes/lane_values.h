#pragma once
// The lanes under the piano roll, free of windows: what a lane shows (the velocity of notes, a
// controller by its General MIDI name, pitch bend, channel pressure or program changes), the
// range of its values and where a value lies in a lane of some height, the ticks a drawn stroke
// or ramp puts events at (the snap grid's lines), and the thinning of a drawn curve. Plain
// functions on values; any thread.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editors/notes/note_geometry.h"
#include "songcore/snap_grid.h"

namespace lanes {

enum class TLaneKind { Velocity, Controller, PitchBend, ChannelPressure, ProgramChange };

/// A lane: its kind and, for a controller lane, the controller number 0 .. 127.
struct TLane {
    TLaneKind kind = TLaneKind::Velocity;
    int controller = 0;
    bool operator==(const TLane&) const = default;
};

/// Lanes by one number (the lane menus' commands): 0 .. 127 a controller, then velocity, pitch
/// bend, channel pressure and program change.
constexpr int kLaneCodes = 132;
int LaneCode(const TLane& lane);
/// The lane of a code; none for codes outside 0 .. kLaneCodes - 1.
std::optional<TLane> LaneOfCode(int code);

/// The General MIDI name of controller n ("Volume", "Sustain Pedal", ...; "Undefined" for the
/// numbers it leaves free; "" outside 0 .. 127).
const char* ControllerName(int n);
/// The lane's name in menus: "Velocity", "7 Volume", "Pitch Bend", "Channel Pressure",
/// "Program Change".
std::string LaneTitle(const TLane& lane);
/// The lane's short name for its narrow head (at most 8 characters): "Velocity", "CC 7",
/// "Bend", "Pressure", "Program".
std::string LaneShortTitle(const TLane& lane);

/// What values a lane holds: low .. high, and the value its bars grow from (the line drawn
/// through a pitch-bend lane's middle).
struct TLaneRange {
    int low = 0;
    int high = 127;
    int base = 0;
};
/// Velocity 1 .. 127; controllers, channel pressure and programs 0 .. 127; pitch bend
/// -8192 .. 8191 growing from 0.
TLaneRange RangeOf(const TLane& lane);
/// v held inside the lane's range.
int LimitToLane(const TLaneRange& r, long long v);

/// The lane's drawing area inside a lane `height` pixels high: the top value at row kMargin,
/// the bottom one at height - 1 - kMargin.
constexpr int kMargin = 3;
/// The row of value v (v is held to the range first).
int ValueY(const TLaneRange& r, int v, int height);
/// The value at row y, rounded to the nearest and held to the range.
int YValue(const TLaneRange& r, int y, int height);

/// A controller-model message's status (channel bits zero) and first data byte belong to the
/// lane (never a velocity lane).
bool LaneHolds(const TLane& lane, unsigned status, unsigned data1);
/// The lane value of a message it holds: the controller's value, the bend -8192 .. 8191, the
/// pressure or the program.
int LaneValueOf(const TLane& lane, unsigned data1, unsigned data2);

/// A value of a lane at an absolute tick.
struct TLanePoint {
    Ticks tick = 0;
    int value = 0;
    bool operator==(const TLanePoint&) const = default;
};

/// The ticks from..to (both included, either order) where drawn events may fall: the lines of
/// the grid (with the snap off, every tick), from the first line at or after the earlier end
/// to the last at or before the later.
std::vector<Ticks> GridPositions(const TGrid& grid, const TBarRuler& bars, Ticks from, Ticks to);
/// The ramp from a to b at the positions between them (in either order): each value on the
/// straight line, rounded half away from zero, in tick order. A ramp of one tick gives b.
std::vector<TLanePoint> RampPoints(std::span<const Ticks> positions, TLanePoint a, TLanePoint b);
/// The values of a freehand stroke (the mouse's points in the order drawn) at the positions
/// its ticks reach: each position takes the value of the last segment of the stroke that
/// covers it (interpolated as RampPoints does), in tick order.
std::vector<TLanePoint> StrokePoints(std::span<const Ticks> positions, std::span<const TLanePoint> stroke);
/// A drawn curve thinned: a point whose value equals the one before it (the last kept, or
/// `before` for the first: the lane's value where the curve begins) is left out, and so is a
/// point fewer than minGap ticks after the last kept one; the curve's last point is kept
/// whenever its value differs from the last kept one's (taking the place of a point kept
/// fewer than minGap ticks before it, unless that is the first).
std::vector<TLanePoint> Thin(std::span<const TLanePoint> points, Ticks minGap, std::optional<int> before);

/// The lane area's pixels: a handle (a strip the musician drags to share the height between
/// the roll and the lanes) under the roll, then the lanes one under the other, each a head in
/// the pitch ruler's column and a view in the roll's.
constexpr int kHandleH = 6;
constexpr int kMinLaneH = 24;       ///< the least height of one lane
constexpr int kMinViewH = 40;       ///< the least height the roll keeps when lanes grow
constexpr int kDefaultLaneH = 72;   ///< the height a new lane adds to the area
struct TLaneLayout {
    using Box = notegrid::TNoteLayout::Box;
    Box handle{0, 0, 0, 0};
    std::vector<Box> heads, views;
    int areaH = 0;  ///< the height the lanes got (the handle not counted)
};
/// Takes `count` lanes wanting `areaH` pixels together off the bottom of the roll's box (and of
/// the pitch ruler's beside it) in a note window layout cx pixels wide: each lane at least
/// kMinLaneH high, the roll at least kMinViewH while the lanes' least allows it. The lanes
/// share the height evenly, the last one taking what is left over. No lanes: nothing changes.
TLaneLayout LayOutLanes(notegrid::TNoteLayout& l, int cx, int count, int areaH);
/// The height a lane area of `count` lanes wants when one more is added to an area of areaH.
int GrownArea(int areaH, int count);

}  // namespace lanes
