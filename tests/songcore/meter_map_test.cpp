// The meter map and positions: bars of each entry's meter, a bar cut short by a change inside
// it, beats of the denominator's note, BAR:BEAT:TICK both ways and as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "songcore/position.h"

namespace {

TMeter M(int n, int d) { return DefaultMeter(n, d); }

TEST(MeterMap, BarsFollowEachEntry)
{
    // 480 a quarter: 4/4 (1920), a 3/4 bar at bar 3 (tick 3840), back to 4/4 at 5280; then
    // 6/8 (1440) from 9120.
    const TMeterMap map(480, M(4, 4), {{3840, M(3, 4)}, {5280, M(4, 4)}, {9120, M(6, 8)}});
    struct Case { std::int32_t bar; Ticks start; Ticks length; int num, den; bool entry; };
    const Case cases[] = {
        {0, 0, 1920, 4, 4, true},     {1, 1920, 1920, 4, 4, false}, {2, 3840, 1440, 3, 4, true},
        {3, 5280, 1920, 4, 4, true},  {4, 7200, 1920, 4, 4, false}, {5, 9120, 1440, 6, 8, true},
        {6, 10560, 1440, 6, 8, false}, {1000, 9120 + 995 * 1440, 1440, 6, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar);
        const TBarSpan b = map.Bar(c.bar);
        EXPECT_EQ(b.start, c.start);
        EXPECT_EQ(b.length, c.length);
        EXPECT_EQ(map.MeterOfBar(c.bar).nNumerator, c.num);
        EXPECT_EQ(map.MeterOfBar(c.bar).nDenominator, c.den);
        EXPECT_EQ(map.StartsEntry(c.bar), c.entry);
        EXPECT_EQ(map.BarAt(c.start), c.bar);
        EXPECT_EQ(map.BarAt(c.start + c.length - 1), c.bar);
    }
    EXPECT_EQ(map.BarAt(-5), 0);
    EXPECT_EQ(map.Changes().size(), 3u);
}

TEST(MeterMap, AChangeInsideABarEndsItThere)
{
    // 4/4, then a 7/8 change at 2400 (inside bar 1, which runs 1920..3840): bar 1 keeps 4/4 and
    // ends at 2400; bar 2 is the first 7/8 bar (1680 ticks).
    const TMeterMap map(480, M(4, 4), {{2400, M(7, 8)}, {2400 + 1680 * 2, M(5, 4)}});
    EXPECT_EQ(map.Bar(1).start, 1920);
    EXPECT_EQ(map.Bar(1).length, 480);
    EXPECT_EQ(map.MeterOfBar(1).nNumerator, 4);
    EXPECT_FALSE(map.StartsEntry(1));
    EXPECT_EQ(map.Bar(2).start, 2400);
    EXPECT_EQ(map.Bar(2).length, 1680);
    EXPECT_TRUE(map.StartsEntry(2));
    EXPECT_EQ(map.Bar(4).start, 2400 + 3360);
    EXPECT_EQ(map.Bar(4).length, 2400);
    EXPECT_EQ(map.Entries()[2].bar, 4);
}

TEST(MeterMap, UnusableOrMisplacedChangesAreLeftOut)
{
    const TMeterMap map(96, M(3, 4),
                        {{0, M(2, 4)}, {500, M(5, 4)}, {400, M(2, 2)}, {500, M(6, 8)}, {700, TMeter{0, 4, 24, 8}}});
    ASSERT_EQ(map.Entries().size(), 2u);
    EXPECT_EQ(map.Entries()[0].meter.nNumerator, 3); // tick 0 keeps the first meter
    EXPECT_EQ(map.Entries()[1].tick, 500);
    EXPECT_EQ(map.Entries()[1].meter.nDenominator, 8); // the last at one tick wins
}

TEST(Position, BarBeatTickFromTheMeter)
{
    // Bars: 4/4 (0..1920), 6/8 from 1920 (1440 a bar, beats of 240), 2/2 from 4800 (beats of 960).
    const TMeterMap map(480, M(4, 4), {{1920, M(6, 8)}, {4800, M(2, 2)}});
    struct Case { Ticks t; TPosition p; };
    const Case cases[] = {
        {0, {1, 1, 0}},        {479, {1, 1, 479}},    {480, {1, 2, 0}},      {1919, {1, 4, 479}},
        {1920, {2, 1, 0}},     {2160, {2, 2, 0}},     {3359, {2, 6, 239}},   {3360, {3, 1, 0}},
        {4800, {4, 1, 0}},     {5760, {4, 2, 0}},     {6720, {5, 1, 0}}, {6725, {5, 1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(PositionAt(map, c.t), c.p);
        EXPECT_EQ(TickAt(map, c.p), c.t);
    }
    // Beats that do not fall on whole ticks: 3/8 at 25 a quarter (beats of 12.5: starts 0, 12,
    // 25; the bar 37.5 ticks, rounded to 38).
    const TMeterMap odd(25, M(3, 8), {});
    EXPECT_EQ(PositionAt(odd, 12), (TPosition{1, 2, 0}));
    EXPECT_EQ(PositionAt(odd, 24), (TPosition{1, 2, 12}));
    EXPECT_EQ(PositionAt(odd, 25), (TPosition{1, 3, 0}));
    EXPECT_EQ(PositionAt(odd, 37), (TPosition{1, 3, 12}));
    EXPECT_EQ(PositionAt(odd, 39), (TPosition{2, 1, 1}));
    // A beat or ticks past the bar run on; positions below 1 count as 1.
    EXPECT_EQ(TickAt(map, TPosition{1, 5, 0}), 1920);
    EXPECT_EQ(TickAt(map, TPosition{0, 0, -3}), 0);
}

TEST(Position, Text)
{
    EXPECT_EQ(FormatPosition(TPosition{5, 1, 0}), "5:1:0");
    struct Case { const char* text; bool ok; TPosition p; };
    const Case cases[] = {
        {"5:1:0", true, {5, 1, 0}}, {"12:3", true, {12, 3, 0}}, {"7", true, {7, 1, 0}},
        {"1:1:479", true, {1, 1, 479}}, {"0:1:0", false, {}}, {"1:0:0", false, {}}, {"", false, {}},
        {"1::0", false, {}}, {"1:1:0:0", false, {}}, {" 1:1:0", false, {}}, {"1:1:-1", false, {}},
        {"1234567890", false, {}}, {"a:1:0", false, {}}, {"1:1:", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TPosition p{9, 9, 9};
        EXPECT_EQ(ParsePosition(c.text, p), c.ok);
        EXPECT_EQ(p, c.ok ? c.p : (TPosition{9, 9, 9}));
    }
}

} // namespace
