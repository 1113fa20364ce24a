// The lanes' arithmetic without a display: lane codes and General MIDI names, values and rows,
// the ticks a drawn stroke or ramp falls on, thinning, the layout of the lane area.
#include <gtest/gtest.h>

#include "editors/notes/lane_values.h"

using namespace lanes;

namespace {
// The lanes the tests use: volume is controller 7, and the other kinds carry 0 as their number.
const TLane kVolume{TLaneKind::Controller, 7};
const TLane kBend{TLaneKind::PitchBend, 0};
const TLane kPressure{TLaneKind::ChannelPressure, 0};
const TLane kProgram{TLaneKind::ProgramChange, 0};
const TLane kVelocity{TLaneKind::Velocity, 0};
}  // namespace

// LaneCode and LaneOfCode undo each other on every code from 0 to kLaneCodes - 1, and the codes
// just outside that range give no lane. Code 7 is the volume controller, so at least there a
// controller's code is its own number.
TEST(LaneValues, EveryCodeNamesOneLane)
{
    for (int code = 0; code < kLaneCodes; ++code) {
        const auto lane = LaneOfCode(code);
        ASSERT_TRUE(lane) << code;
        EXPECT_EQ(LaneCode(*lane), code);
    }
    EXPECT_FALSE(LaneOfCode(-1));
    EXPECT_FALSE(LaneOfCode(kLaneCodes));
    EXPECT_EQ(LaneOfCode(7), kVolume);
}

TEST(LaneValues, ControllersHaveTheirGeneralMidiNames)
{
    // Unassigned numbers such as 3 and 35 read "Undefined". Numbers 32 to 63 are named for their
    // partner below with " LSB" added (39 is Volume LSB). Anything outside 0 to 127 gives the
    // empty string.
    const std::pair<int, const char*> names[] = {
        {0, "Bank Select"}, {1, "Modulation"},     {7, "Volume"},       {10, "Pan"},         {11, "Expression"},
        {3, "Undefined"},   {32, "Bank Select LSB"}, {39, "Volume LSB"}, {35, "Undefined"},   {64, "Sustain Pedal"},
        {91, "Reverb"},     {93, "Chorus"},         {101, "RPN MSB"},    {121, "Reset All Controllers"},
        {127, "Poly On"},   {128, ""},              {-1, ""},
    };
    for (const auto& [n, name] : names) EXPECT_STREQ(ControllerName(n), name) << n;
    EXPECT_EQ(LaneTitle(kVolume), "7 Volume");
    EXPECT_EQ(LaneTitle(kBend), "Pitch Bend");
    EXPECT_EQ(LaneTitle(kPressure), "Channel Pressure");
    EXPECT_EQ(LaneTitle(kProgram), "Program Change");
    EXPECT_EQ(LaneShortTitle(TLane{TLaneKind::Controller, 64}), "CC 64");
}

// For every lane and height, the highest value sits kMargin rows from the top and the lowest
// kMargin rows from the bottom. Rows above or below the lane read as the highest or lowest value.
TEST(LaneValues, ValuesAndRowsMeet)
{
    for (const TLane& lane : {kVolume, kBend, kVelocity}) {
        const TLaneRange r = RangeOf(lane);
        for (int h : {24, 60, 200}) {
            EXPECT_EQ(ValueY(r, r.high, h), kMargin);
            EXPECT_EQ(ValueY(r, r.low, h), h - 1 - kMargin);
            EXPECT_EQ(YValue(r, -50, h), r.high);
            EXPECT_EQ(YValue(r, h + 50, h), r.low);
            // Higher values lie higher; a row read back gives a value that lies on that row.
            int lastY = h;
            // Pitch bend steps by 97 so that its 16384 values stay a short loop.
            for (int v = r.low; v <= r.high; v += lane.kind == TLaneKind::PitchBend ? 97 : 1) {
                const int y = ValueY(r, v, h);
                EXPECT_LE(y, lastY);
                lastY = y;
                // (With more rows than values, some rows hold no value of their own.)
                if (h - 1 - 2 * kMargin <= r.high - r.low) {
                    EXPECT_EQ(ValueY(r, YValue(r, y, h), h), y) << v << " at height " << h;
                }
            }
        }
    }
    // With a row per value, every value reads back as itself.
    const TLaneRange r = RangeOf(kVolume);
    // At this height there are 127 steps between the top and bottom rows, one for each volume
    // step, so each value has a row of its own.
    for (int v = 0; v <= 127; ++v) EXPECT_EQ(YValue(r, ValueY(r, v, 128 + 2 * kMargin), 128 + 2 * kMargin), v);
}

TEST(LaneValues, MessagesBelongToTheirLane)
{
    // LaneHolds matches the status byte's kind and, for controllers, the controller number. A
    // velocity lane holds no message, not even a note-on.
    EXPECT_TRUE(LaneHolds(kVolume, 0xB0, 7));
    EXPECT_FALSE(LaneHolds(kVolume, 0xB0, 10));
    EXPECT_FALSE(LaneHolds(kVolume, 0xE0, 7));
    EXPECT_TRUE(LaneHolds(kBend, 0xE0, 0));
    EXPECT_TRUE(LaneHolds(kPressure, 0xD0, 5));
    EXPECT_FALSE(LaneHolds(kPressure, 0xA0, 5));  // key pressure is not channel pressure
    EXPECT_TRUE(LaneHolds(kProgram, 0xC0, 5));
    EXPECT_FALSE(LaneHolds(kVelocity, 0x90, 60));
    // A bend joins LSB and MSB into 14 bits centred on zero. With LSB 0 and MSB 0x40 the result is
    // 8192 - 8192 = 0; with both 0x7F it is 16383 - 8192 = 8191.
    EXPECT_EQ(LaneValueOf(kBend, 0x00, 0x40), 0);
    EXPECT_EQ(LaneValueOf(kBend, 0x7F, 0x7F), 8191);
    EXPECT_EQ(LaneValueOf(kBend, 0x00, 0x00), -8192);
    EXPECT_EQ(LaneValueOf(kVolume, 7, 100), 100);
    EXPECT_EQ(LaneValueOf(kProgram, 42, 0), 42);
    EXPECT_EQ(LaneValueOf(kPressure, 99, 0), 99);
}

// Bars here are 480 ticks and the grid has 120 ticks a quarter. An eighth snap falls every 60
// ticks and a triplet eighth every 40. Either drawing direction gives the same ticks, an empty
// snap gives every tick, and 61 to 119 holds no grid tick.
TEST(LaneValues, DrawnEventsFallOnTheSnapGrid)
{
    const TBarRuler bars(480);
    struct Case {
        TSnap snap;
        Ticks from, to;
        std::vector<Ticks> want;
    };
    const Case cases[] = {
        {TSnap{8}, 50, 250, {60, 120, 180, 240}},
        {TSnap{8}, 250, 50, {60, 120, 180, 240}},
        {TSnap{8}, 60, 60, {60}},
        {TSnap{4}, 400, 980, {480, 600, 720, 840, 960}},  // across a bar line
        {TSnap{8, TSnap::Triplet}, 0, 130, {0, 40, 80, 120}},
        {TSnap{}, 5, 8, {5, 6, 7, 8}},
        {TSnap{8}, 61, 119, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridPositions(TGrid{c.snap, 120, 0}, bars, c.from, c.to), c.want) << SnapLabel(c.snap) << " " << c.from;
}

// Ticks past the ramp's ends (200) are dropped. Values lie on the straight line, rounded, so tick
// 25 gives 127 * 0.25 = 31.75, which becomes 32.
TEST(LaneValues, ARampIsAStraightLineRounded)
{
    const std::vector<Ticks> at{0, 25, 50, 75, 100, 200};
    EXPECT_EQ(RampPoints(at, {0, 0}, {100, 127}),
              (std::vector<TLanePoint>{{0, 0}, {25, 32}, {50, 64}, {75, 95}, {100, 127}}));
    // Drawn from right to left, the same line.
    EXPECT_EQ(RampPoints(at, {100, 127}, {0, 0}), RampPoints(at, {0, 0}, {100, 127}));
    EXPECT_EQ(RampPoints(at, {0, -8192}, {100, 8191}),
              (std::vector<TLanePoint>{{0, -8192}, {25, -4096}, {50, 0}, {75, 4095}, {100, 8191}}));
    // A ramp with both ends at one tick gives a single point with the second end's value.
    EXPECT_EQ(RampPoints(at, {50, 10}, {50, 20}), (std::vector<TLanePoint>{{50, 20}}));
}

// Within a segment values are interpolated, and a later pass overwrites an earlier one. Tick 30
// lies halfway from (40, 40) to (20, 100), so it gets 70; tick 10 is passed only once, so it keeps
// 10.
TEST(LaneValues, AStrokeTakesItsLastPassOverATick)
{
    const std::vector<Ticks> at{0, 10, 20, 30, 40};
    // Right from 0 to 40 low, then back to 20 high: 20 .. 40 take the second pass.
    const std::vector<TLanePoint> stroke{{0, 0}, {40, 40}, {20, 100}};
    EXPECT_EQ(StrokePoints(at, stroke), (std::vector<TLanePoint>{{0, 0}, {10, 10}, {20, 100}, {30, 70}, {40, 40}}));
    // A click: one point.
    EXPECT_EQ(StrokePoints(at, std::vector<TLanePoint>{{30, 9}}), (std::vector<TLanePoint>{{30, 9}}));
    EXPECT_TRUE(StrokePoints(at, std::vector<TLanePoint>{}).empty());
}

// Thin drops a point whose value repeats the last kept value, or `before` for the first point.
// With a gap, a point must come at least that many ticks after the last kept one. In the last
// case, 5 is crowded by the end at 6, and that end repeats the 7 at tick 0, so only tick 0 stays.
TEST(LaneValues, ThinningDropsRepeatsAndCrowdedPoints)
{
    using P = std::vector<TLanePoint>;
    struct Case {
        const char* what;
        P points;
        Ticks gap;
        std::optional<int> before;
        P want;
    };
    const Case cases[] = {
        {"no thinning", {{0, 1}, {1, 2}, {2, 3}}, 0, std::nullopt, {{0, 1}, {1, 2}, {2, 3}}},
        {"repeats go", {{0, 5}, {1, 5}, {2, 6}, {3, 6}}, 0, std::nullopt, {{0, 5}, {2, 6}}},
        {"the value before counts", {{0, 5}, {1, 5}, {2, 6}}, 0, 5, {{2, 6}}},
        {"every third tick", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}, 3, std::nullopt,
         {{0, 0}, {3, 3}, {6, 6}}},
        {"the end replaces a crowded point", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, 3, std::nullopt,
         {{0, 0}, {4, 4}}},
        {"the end is kept near the first", {{0, 0}, {1, 1}}, 3, std::nullopt, {{0, 0}}},
        {"an end like the point before the crowded one goes", {{0, 7}, {5, 9}, {6, 7}}, 3, std::nullopt, {{0, 7}}},
        {"flat at the value before: nothing", {{0, 4}, {5, 4}, {9, 4}}, 0, 4, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Thin(c.points, c.gap, c.before), c.want) << c.what;
}

// With no lanes the roll keeps its height. With two lanes the roll gives up kHandleH plus 151
// pixels, and the lanes split 151 as 75 and 76 with the extra pixel going to the last. The last
// lane ends where the roll used to end, and each lane lines up under the roll's x.
TEST(LaneValues, TheLanesShareTheRollsHeight)
{
    notegrid::TNoteLayout l = notegrid::ArrangeNoteWindow(800, 600, 194);
    const notegrid::TNoteLayout before = l;
    EXPECT_TRUE(LayOutLanes(l, 800, 0, 100).views.empty());
    EXPECT_EQ(l.view.h, before.view.h);
    const TLaneLayout g = LayOutLanes(l, 800, 2, 151);
    ASSERT_EQ(g.views.size(), 2u);
    EXPECT_EQ(g.areaH, 151);
    EXPECT_EQ(l.view.h, before.view.h - kHandleH - 151);
    EXPECT_EQ(l.pitch.h, l.view.h);
    EXPECT_EQ(g.handle.y, l.view.y + l.view.h);
    EXPECT_EQ(g.views[0].y, g.handle.y + kHandleH);
    EXPECT_EQ(g.views[0].h, 75);
    EXPECT_EQ(g.views[1].h, 76);
    EXPECT_EQ(g.views[1].y + g.views[1].h, before.view.y + before.view.h);
    EXPECT_EQ(g.heads[1].w, notegrid::kPitchWinW);
    EXPECT_EQ(g.views[1].x, l.view.x);
    // Too tall: the roll keeps its least; too low: each lane its least.
    l = before;
    EXPECT_EQ(LayOutLanes(l, 800, 1, 5000).areaH, before.view.h - kHandleH - kMinViewH);
    l = before;
    EXPECT_EQ(LayOutLanes(l, 800, 3, 10).areaH, 3 * kMinLaneH);
}
