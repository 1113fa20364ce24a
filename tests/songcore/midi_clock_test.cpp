// MIDI clock arithmetic: where clock k falls (a fraction of a tick when the division is not a
// multiple of 24), its time through the tempo map with no rounding carried from clock to clock,
// and the Song Position Pointer a play starts from.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "songcore/midi_clock.h"

TEST(MidiClock, PlaceOfClockKForEachDivision)
{
    struct Case {
        Ticks division;
        std::int64_t k;
        TClockPlace place;
    };
    const Case cases[] = {
        {96, 0, {0, 0}},      {96, 1, {4, 0}},       {96, 25, {100, 0}},   {120, 1, {5, 0}},
        {120, 7, {35, 0}},    {480, 3, {60, 0}},     {480, 24, {480, 0}},  {1000, 1, {41, 16}},
        {1000, 5, {208, 8}},  {1000, 12, {500, 0}},  {1000, 24, {1000, 0}}, {1000, 23, {958, 8}},
        {1000, 24 * 100000 + 1, {100000 * 1000 + 41, 16}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClockPlace(c.k, c.division), c.place) << "division " << c.division << " clock " << c.k;
}

TEST(MidiClock, ClocksAroundATick)
{
    struct Case {
        Ticks division, t;
        std::int64_t first, last;
    };
    const Case cases[] = {
        {96, 0, 0, 0},     {96, 4, 1, 1},      {96, 5, 2, 1},     {120, 10, 2, 2},   {480, 21, 2, 1},
        {1000, 41, 1, 0},  {1000, 42, 2, 1},   {1000, 500, 12, 12}, {1000, 1000, 24, 24},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstClockFrom(c.t, c.division), c.first) << "division " << c.division << " tick " << c.t;
        EXPECT_EQ(LastClockUpTo(c.t, c.division), c.last) << "division " << c.division << " tick " << c.t;
    }
}

TEST(MidiClock, EachClocksTimeIsExactAtASteadyTempoWithNoDrift)
{
    // 120 beats per minute: clock k at k * 500 / 24 ms, whatever the division, also after a
    // hundred thousand clocks (a sum of rounded steps would have drifted by then).
    for (const Ticks division : {96, 120, 480, 1000}) {
        const TTempoView map{TempoTickTime(500'000, division), {}, division};
        for (const std::int64_t k : {std::int64_t(1), std::int64_t(7), std::int64_t(23), std::int64_t(100'001),
                                     std::int64_t(2'400'017)}) {
            const double expected = double(k) * 500.0 / 24.0;
            EXPECT_NEAR(ClockSpanMs(map, 0, k), expected, 1e-6 * expected) << "division " << division << " clock " << k;
        }
    }
}

TEST(MidiClock, TempoChangeBetweenTwoClocks)
{
    struct Case {
        Ticks division;
        TTempoChange change;
        std::int64_t k;
        double ms;
    };
    // From 500 000 us a quarter to the change's tempo; clock 1 and clock 2 on either side.
    const Case cases[] = {
        // Division 96: clocks at ticks 4 and 8, the change at tick 6 (twice as fast).
        {96, {6, 250'000}, 1, 4 * 500.0 / 96},
        {96, {6, 250'000}, 2, 6 * 500.0 / 96 + 2 * 250.0 / 96},
        // Division 120: clocks at 5 and 10, the change at 7 (twice as slow).
        {120, {7, 1'000'000}, 2, 7 * 500.0 / 120 + 3 * 1000.0 / 120},
        // Division 480: clocks at 20 and 40, the change at 30.
        {480, {30, 400'000}, 2, 30 * 500.0 / 480 + 10 * 400.0 / 480},
        // Division 1000: clock 1 at 41 + 16/24, clock 2 at 83 + 8/24, the change at tick 42.
        {1000, {42, 1'000'000}, 1, (41 + 16.0 / 24) * 0.5},
        {1000, {42, 1'000'000}, 2, 42 * 0.5 + (83 + 8.0 / 24 - 42) * 1.0},
        // The change at the very tick a clock falls within: its tempo rules the fraction.
        {1000, {41, 1'000'000}, 1, 41 * 0.5 + 16.0 / 24 * 1.0},
    };
    for (const Case& c : cases) {
        const std::vector<TTempoChange> changes{c.change};
        const TTempoView map{TempoTickTime(500'000, c.division), changes, c.division};
        EXPECT_NEAR(ClockSpanMs(map, 0, c.k), c.ms, 1e-9) << "division " << c.division << " clock " << c.k;
        // From a later anchor the span is the difference of the two times.
        EXPECT_NEAR(ClockSpanMs(map, 3, c.k), c.ms - TempoSpanMs(map, 0, 3), 1e-9);
    }
}

TEST(MidiClock, SongPositionOfAStart)
{
    struct Case {
        Ticks division, t;
        int sixteenth;
    };
    const Case cases[] = {
        {96, 0, 0},  {96, 24, 1},  {96, 25, 2},  {96, 96 * 4, 16}, {1000, 250, 1}, {1000, 251, 2},
        {120, 30, 1}, {96, 96 * 5000, kMaxSongPosition},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClockStartSixteenth(c.t, c.division), c.sixteenth) << "division " << c.division << " tick " << c.t;
    std::uint8_t bytes[3];
    SongPositionBytes(200, bytes);
    EXPECT_EQ(bytes[0], 0xF2);
    EXPECT_EQ(bytes[1], 200 & 0x7F);
    EXPECT_EQ(bytes[2], 200 >> 7);
    SongPositionBytes(kMaxSongPosition + 5, bytes);
    EXPECT_EQ(bytes[1], 0x7F);
    EXPECT_EQ(bytes[2], 0x7F);
}
