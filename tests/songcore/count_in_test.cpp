// The count-in's arithmetic: its clicks and length in ticks and time from the meter and tempo
// maps at the recording's start (plain functions, no song, no engine).
#include <gtest/gtest.h>

#include <vector>

#include "songcore/count_in.h"
#include "songcore/meter.h"

namespace {

// Division 120: 4/4 from tick 0, 6/8 from tick 960 (bar 2), 3/4 from 1680 (bar 4); 4 ms a tick
// from tick 0, 2 ms a tick from 1680 on.
const TMeterMap kMeters{120, DefaultMeter(4, 4), {{960, DefaultMeter(6, 8)}, {1680, DefaultMeter(3, 4)}}};
const std::vector<TTempoChange> kTempo{{1680, 240'000}};
const TTempoView kTempoMap{4.0, kTempo, 120};

} // namespace

TEST(CountIn, BeatsTicksAndTimeFromTheMeterAndTempoAtTheStart)
{
    struct Case {
        Ticks start;
        int bars;
        int beats, beatsPerBar;
        Ticks ticks;
        std::uint64_t micros;
    };
    const Case cases[] = {
        {0, 1, 4, 4, 480, 1'920'000},     // a bar of 4/4 at 4 ms a tick
        {0, 2, 8, 4, 960, 3'840'000},
        {0, 0, 0, 4, 0, 0},                // none
        {240, 1, 4, 4, 480, 1'920'000},    // in the middle of a 4/4 bar: that bar's meter
        {960, 2, 12, 6, 720, 2'880'000},   // 6/8: six eighths a bar
        {1500, 1, 6, 6, 360, 1'440'000},   // the last 6/8 bar, before the tempo change
        {1680, 1, 3, 3, 360, 720'000},     // 3/4 at 2 ms a tick
        {1680, 5, 6, 3, 720, 1'440'000},   // more than two bars: two
        {1680, -1, 0, 3, 0, 0},
    };
    for (const Case& c : cases) {
        const TCountIn in = CountInAt(kMeters, kTempoMap, c.start, c.bars);
        SCOPED_TRACE(testing::Message() << "start " << c.start << ", bars " << c.bars);
        EXPECT_EQ(in.beats, c.beats);
        EXPECT_EQ(in.beatsPerBar, c.beatsPerBar);
        EXPECT_EQ(in.ticks, c.ticks);
        EXPECT_EQ(in.LengthMicros(), c.micros);
        EXPECT_EQ(in.BeatTicks(in.beats), in.ticks) << "the beat after the last is the count-in's end";
    }
}

TEST(CountIn, ClicksOfTwoBarsOfSixEightAccentedOnEachBarsFirst)
{
    const TCountIn in = CountInAt(kMeters, kTempoMap, 960, 2);
    std::vector<Ticks> at;
    std::vector<int> accents;
    for (int k = 0; k < in.beats; ++k) {
        at.push_back(in.BeatTicks(k));
        if (in.Accent(k))
            accents.push_back(k);
    }
    EXPECT_EQ(at, (std::vector<Ticks>{0, 60, 120, 180, 240, 300, 360, 420, 480, 540, 600, 660}));
    EXPECT_EQ(accents, (std::vector<int>{0, 6}));
    EXPECT_EQ(in.MicrosOf(in.BeatTicks(7)), 420u * 4000u);
}

TEST(CountIn, BeatsOfAMeterWhoseBeatIsNotAWholeTickCountAreTruncatedAsTheScheduler)
{
    // Division 100 in 7/32: a 32nd note is 12.5 ticks, a bar 87.5 rounded to 88.
    const TMeterMap meters{100, DefaultMeter(7, 32), {}};
    const TTempoView tempo{1.0, {}, 100};
    const TCountIn in = CountInAt(meters, tempo, 0, 2);
    EXPECT_EQ(in.beats, 14);
    EXPECT_EQ(in.barTicks, 88);
    EXPECT_EQ(in.BeatTicks(1), 12);
    EXPECT_EQ(in.BeatTicks(3), 37);
    EXPECT_EQ(in.BeatTicks(7), 88);
    EXPECT_EQ(in.BeatTicks(8), 100);
    EXPECT_EQ(meters.BeatOffset(DefaultMeter(7, 32), 3), 37);
}

TEST(CountIn, MetronomeNoteLastsA32ndNote)
{
    EXPECT_EQ(MetronomeNoteTicks(120), 15);
    EXPECT_EQ(MetronomeNoteTicks(480), 60);
    EXPECT_EQ(MetronomeNoteTicks(4), 1);
    EXPECT_EQ(MetronomeNoteTicks(1), 1);
}
