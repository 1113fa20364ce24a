// The lanes' values, names and drawn points, free of windows. Any thread.
#include "editors/notes/lane_values.h"

#include <algorithm>
#include <cstdint>

namespace lanes {

namespace {
// The codes after the 128 controllers; LaneCode and LaneOfCode map between these codes and lanes
// in both directions.
constexpr int kVelocityCode = 128, kBendCode = 129, kPressureCode = 130, kProgramCode = 131;

// The names General MIDI gives controllers 0 .. 31 and 64 .. 127 (nullptr: left free).
const char* const kNames[128] = {
    "Bank Select", "Modulation", "Breath Controller", nullptr, "Foot Controller", "Portamento Time",
    "Data Entry", "Volume", "Balance", nullptr, "Pan", "Expression", "Effect Control 1", "Effect Control 2",
    nullptr, nullptr, "General Purpose 1", "General Purpose 2", "General Purpose 3", "General Purpose 4",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    // 32 .. 63: the low halves of 0 .. 31, named below.
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "Sustain Pedal", "Portamento", "Sostenuto", "Soft Pedal", "Legato Footswitch", "Hold 2",
    "Sound Variation", "Timbre", "Release Time", "Attack Time", "Brightness", "Decay Time", "Vibrato Rate",
    "Vibrato Depth", "Vibrato Delay", "Sound Controller 10", "General Purpose 5", "General Purpose 6",
    "General Purpose 7", "General Purpose 8", "Portamento Control", nullptr, nullptr, nullptr,
    "High Resolution Velocity", nullptr, nullptr, "Reverb", "Tremolo", "Chorus", "Celeste", "Phaser",
    "Data Increment", "Data Decrement", "NRPN LSB", "NRPN MSB", "RPN LSB", "RPN MSB",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "All Sound Off", "Reset All Controllers", "Local Control", "All Notes Off", "Omni Off", "Omni On", "Mono On",
    "Poly On",
};

// The low-half names of 32 .. 63 ("Volume LSB"), made once.
const std::string& LowHalfName(int n)
{
    // Built on the first call: an entry stays empty where the controller 32 below it has no name.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v(32);
        for (int i = 0; i < 32; ++i) v[static_cast<std::size_t>(i)] = kNames[i] ? std::string(kNames[i]) + " LSB" : "";
        return v;
    }();
    // n must lie in 32 .. 63; ControllerName calls it only for those.
    return names[static_cast<std::size_t>(n - 32)];
}

// num / den rounded half away from zero (den > 0).
std::int64_t RoundDiv(std::int64_t num, std::int64_t den)
{
    // Adds half of den before dividing: 5 / 2 gives (10 + 2) / 4 = 3, and -5 / 2 gives -3.
    return num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
}

// The value at t on the line from a to b, with a moved to the earlier tick. From (0, 0) to (4,
// 10), t 1 gives 10 / 4 = 2.5, rounded to 3. When a and b share a tick, the value is b's.
int Interpolate(TLanePoint a, TLanePoint b, Ticks t)
{
    if (a.tick == b.tick) return b.value;
    if (b.tick < a.tick) std::swap(a, b);
    return a.value + static_cast<int>(RoundDiv(static_cast<std::int64_t>(b.value - a.value) * (t - a.tick),
                                               static_cast<std::int64_t>(b.tick - a.tick)));
}
}  // namespace

int LaneCode(const TLane& lane)
{
    switch (lane.kind) {
    // An out-of-range controller number is held to 0 .. 127.
    case TLaneKind::Controller: return std::clamp(lane.controller, 0, 127);
    case TLaneKind::Velocity: return kVelocityCode;
    case TLaneKind::PitchBend: return kBendCode;
    case TLaneKind::ChannelPressure: return kPressureCode;
    case TLaneKind::ProgramChange: return kProgramCode;
    }
    return kVelocityCode;
}

std::optional<TLane> LaneOfCode(int code)
{
    if (code >= 0 && code < 128) return TLane{TLaneKind::Controller, code};
    switch (code) {
    case kVelocityCode: return TLane{TLaneKind::Velocity, 0};
    case kBendCode: return TLane{TLaneKind::PitchBend, 0};
    case kPressureCode: return TLane{TLaneKind::ChannelPressure, 0};
    case kProgramCode: return TLane{TLaneKind::ProgramChange, 0};
    default: return std::nullopt;
    }
}

// low.c_str() points into the static table, so the pointer lasts after the call.
const char* ControllerName(int n)
{
    if (n < 0 || n > 127) return "";
    if (n >= 32 && n < 64) {
        const std::string& low = LowHalfName(n);
        return low.empty() ? "Undefined" : low.c_str();
    }
    return kNames[n] ? kNames[n] : "Undefined";
}

std::string LaneTitle(const TLane& lane)
{
    switch (lane.kind) {
    // "7 Volume": the number, then the name.
    case TLaneKind::Controller: return std::to_string(lane.controller) + " " + ControllerName(lane.controller);
    case TLaneKind::Velocity: return "Velocity";
    case TLaneKind::PitchBend: return "Pitch Bend";
    case TLaneKind::ChannelPressure: return "Channel Pressure";
    case TLaneKind::ProgramChange: return "Program Change";
    }
    return "";
}

std::string LaneShortTitle(const TLane& lane)
{
    switch (lane.kind) {
    case TLaneKind::Controller: return "CC " + std::to_string(lane.controller);
    case TLaneKind::Velocity: return "Velocity";
    case TLaneKind::PitchBend: return "Bend";
    case TLaneKind::ChannelPressure: return "Pressure";
    case TLaneKind::ProgramChange: return "Program";
    }
    return "";
}

TLaneRange RangeOf(const TLane& lane)
{
    switch (lane.kind) {
    // Velocity starts at 1; base is 0 for every kind.
    case TLaneKind::Velocity: return {1, 127, 0};
    case TLaneKind::PitchBend: return {-8192, 8191, 0};
    default: return {0, 127, 0};
    }
}

int LimitToLane(const TLaneRange& r, long long v) { return static_cast<int>(std::clamp<long long>(v, r.low, r.high)); }

int ValueY(const TLaneRange& r, int v, int height)
{
    // The rows between the margins: a 40-pixel lane gives 40 - 1 - 6 = 33; max(1) keeps a lane
    // shorter than its margins from giving zero.
    const std::int64_t span = std::max(1, height - 1 - 2 * kMargin);
    const std::int64_t from = r.high - LimitToLane(r, v);
    // Velocity in a 40-pixel lane: 127 lies at row 3, and 1 at row 3 + 126 * 33 / 126 = 36, which
    // is height - 1 - kMargin.
    return kMargin + static_cast<int>(RoundDiv(from * span, r.high - r.low));
}

int YValue(const TLaneRange& r, int y, int height)
{
    const std::int64_t span = std::max(1, height - 1 - 2 * kMargin);
    // Rows above or below the margins give the top or bottom value.
    const std::int64_t down = std::clamp<std::int64_t>(y - kMargin, 0, span);
    // Velocity in a 40-pixel lane at row 20: down = 17, and 17 * 126 / 33 ≈ 64.9, rounded to 65,
    // gives 127 - 65 = 62.
    return LimitToLane(r, r.high - RoundDiv(down * (r.high - r.low), span));
}

bool LaneHolds(const TLane& lane, unsigned status, unsigned data1)
{
    switch (lane.kind) {
    case TLaneKind::Controller: return status == 0xB0 && static_cast<int>(data1) == lane.controller;
    case TLaneKind::PitchBend: return status == 0xE0;
    case TLaneKind::ChannelPressure: return status == 0xD0;
    case TLaneKind::ProgramChange: return status == 0xC0;
    case TLaneKind::Velocity: return false;
    }
    return false;
}

int LaneValueOf(const TLane& lane, unsigned data1, unsigned data2)
{
    switch (lane.kind) {
    case TLaneKind::Controller: return static_cast<int>(data2 & 0x7F);
    // Fourteen bits, data2 the high seven: data1 0 and data2 64 give 8192 - 8192 = 0, the middle.
    case TLaneKind::PitchBend: return static_cast<int>(((data2 & 0x7F) << 7) | (data1 & 0x7F)) - 8192;
    // Channel pressure and program change carry their value in the first data byte.
    default: return static_cast<int>(data1 & 0x7F);
    }
}

std::vector<Ticks> GridPositions(const TGrid& grid, const TBarRuler& bars, Ticks from, Ticks to)
{
    if (to < from) std::swap(from, to);
    // Negative ticks are dropped, so a span lying wholly before zero gives nothing.
    from = std::max<Ticks>(0, from);
    std::vector<Ticks> out;
    if (to < from) return out;
    if (grid.snap.IsOff()) {
        out.reserve(static_cast<std::size_t>(to - from) + 1);
        for (Ticks t = from; t <= to; ++t) out.push_back(t);
        return out;
    }
    // The end passed is to + 1 so a line at `to` is reached; lines outside the span are filtered
    // out.
    ForEachGridLine(grid, bars, from, to + 1, [&](Ticks t) {
        if (t >= from && t <= to) out.push_back(t);
    });
    return out;
}

std::vector<TLanePoint> RampPoints(std::span<const Ticks> positions, TLanePoint a, TLanePoint b)
{
    const Ticks lo = std::min(a.tick, b.tick), hi = std::max(a.tick, b.tick);
    std::vector<TLanePoint> out;
    for (Ticks t : positions)
        if (t >= lo && t <= hi) out.push_back({t, Interpolate(a, b, t)});
    return out;
}

std::vector<TLanePoint> StrokePoints(std::span<const Ticks> positions, std::span<const TLanePoint> stroke)
{
    std::vector<TLanePoint> out;
    if (stroke.empty() || positions.empty()) return out;
    std::vector<std::optional<int>> value(positions.size());
    for (std::size_t i = 0; i < stroke.size(); ++i) {
        // The first segment is the first point alone, so the stroke's own start gets its value.
        const TLanePoint a = stroke[i == 0 ? 0 : i - 1], b = stroke[i];
        const Ticks lo = std::min(a.tick, b.tick), hi = std::max(a.tick, b.tick);
        // positions must be in ascending order for lower_bound.
        auto first = std::lower_bound(positions.begin(), positions.end(), lo);
        for (auto it = first; it != positions.end() && *it <= hi; ++it)
            value[static_cast<std::size_t>(it - positions.begin())] = Interpolate(a, b, *it);
    }
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (value[i]) out.push_back({positions[i], *value[i]});
    return out;
}

std::vector<TLanePoint> Thin(std::span<const TLanePoint> points, Ticks minGap, std::optional<int> before)
{
    std::vector<TLanePoint> out;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TLanePoint p = points[i];
        const bool last = i + 1 == points.size();
        const std::optional<int> prev = out.empty() ? before : std::optional<int>(out.back().value);
        if (prev && p.value == *prev) continue;
        // With minGap 8, the points (0, 5), (10, 6), (12, 7) keep (0, 5) and (10, 6). The last,
        // (12, 7), lies 2 ticks after (10, 6), so that point is popped and (12, 7) is kept: the
        // result is (0, 5), (12, 7).
        if (!out.empty() && p.tick - out.back().tick < minGap) {
            if (!last || out.size() < 2) continue;
            // The curve's end takes the place of the point kept too close before it; when the
            // point before that already has the end's value, the end is not needed at all.
            out.pop_back();
            if (out.back().value == p.value) continue;
        }
        out.push_back(p);
    }
    return out;
}

TLaneLayout LayOutLanes(notegrid::TNoteLayout& l, int cx, int count, int areaH)
{
    TLaneLayout out;
    if (count <= 0) return out;
    const int body = l.view.h;
    const int least = count * kMinLaneH;
    // The lanes may grow until the roll is left kMinViewH, but never below their own least.
    const int most = std::max(least, body - kHandleH - kMinViewH);
    // With a 300-pixel body and 2 lanes wanting 100, the range is 48 .. 254, so the lanes get 100
    // and the roll gets 194.
    out.areaH = std::clamp(areaH, least, most);
    const int viewH = std::max(0, body - kHandleH - out.areaH);
    // This lowers the area only when the body cannot hold the lanes' least: a 50-pixel body with 2
    // lanes gives areaH 48, then the roll gets 0 and the area is cut to 44.
    out.areaH = std::min(out.areaH, std::max(0, body - kHandleH - viewH));
    l.view.h = viewH;
    l.pitch.h = std::min(l.pitch.h, viewH);
    out.handle = {0, l.view.y + viewH, cx, kHandleH};
    int y = out.handle.y + kHandleH;
    const int each = out.areaH / count;
    for (int i = 0; i < count; ++i) {
        // An odd area gives its extra pixel to the last lane: 101 pixels over 2 lanes gives 50 and
        // 51.
        const int h = i + 1 == count ? out.areaH - each * (count - 1) : each;
        out.heads.push_back({0, y, l.pitch.w, h});
        out.views.push_back({l.view.x, y, l.view.w, h});
        y += h;
    }
    return out;
}

// The area grows by the average lane's height, at least kMinLaneH: 144 pixels over 2 lanes grows
// to 216.
int GrownArea(int areaH, int count) { return count <= 0 ? kDefaultLaneH : areaH + std::max(kMinLaneH, areaH / count); }

}  // namespace lanes
