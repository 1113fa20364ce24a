// The tempo map: tick and time conversion through the changes (plain functions), and the song's
// list of changes: kept in tick order, the last of one tick winning, untouched by bar edits and
// track deletion.
#include <gtest/gtest.h>

#include <vector>

#include "songcore/songcore.h"

namespace {

// Division 100; 5 ms a tick from tick 0 (120 beats per minute), 10 ms from tick 200 (a quarter
// note of one second), 2.5 ms from tick 300 (a quarter of 250 ms).
const std::vector<TTempoChange> kChanges{{200, 1'000'000}, {300, 250'000}};
const TTempoView kMap{5.0, kChanges, 100};

} // namespace

TEST(TempoMap, TicksToMillisecondsThroughTheChanges)
{
    struct Case {
        Ticks from, to;
        double ms;
    };
    const Case cases[] = {
        {0, 0, 0},       {0, 100, 500},    {0, 200, 1000},   {0, 250, 1500},  {0, 300, 2000},
        {0, 400, 2250},  {250, 400, 750},  {400, 250, -750}, {200, 200, 0},   {350, 360, 25},
        {100, 1300, 2000 - 500 + 1000 * 2.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TempoSpanMs(kMap, c.from, c.to), c.ms) << c.from << " to " << c.to;
    EXPECT_DOUBLE_EQ(TempoTicksToMs(kMap, 400), 2250);
}

TEST(TempoMap, MillisecondsToTheLastWholeTick)
{
    struct Case {
        Ticks from;
        double ms;
        Ticks tick;
    };
    const Case cases[] = {
        {0, 0, 0},       {0, 4.999, 0},   {0, 5, 1},        {0, 999.9, 199},  {0, 1000, 200},
        {0, 1499.9, 249}, {0, 1500, 250}, {0, 2000, 300},   {0, 2002.5, 301}, {250, 750, 400},
        {300, 0, 300},   {300, -7, 300},  {0, 1e15, kNeverTicks - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TempoTickAfterMs(kMap, c.from, c.ms), c.tick) << c.from << " + " << c.ms << " ms";
    // Without changes it is the plain division by the tick time.
    const TTempoView plain{4.0, {}, 120};
    EXPECT_EQ(TempoTickAfterMs(plain, 10, 400), 110);
    EXPECT_DOUBLE_EQ(TempoSpanMs(plain, 10, 110), 400);
}

TEST(TempoMap, TempoInForceAndTheSlowest)
{
    EXPECT_EQ(TempoChangesUpTo(kMap, 199), 0u);
    EXPECT_EQ(TempoChangesUpTo(kMap, 200), 1u);
    EXPECT_EQ(TempoChangesUpTo(kMap, 5000), 2u);
    EXPECT_DOUBLE_EQ(TempoTickTimeAt(kMap, 199), 5.0);
    EXPECT_DOUBLE_EQ(TempoTickTimeAt(kMap, 200), 10.0);
    EXPECT_DOUBLE_EQ(TempoTickTimeAt(kMap, 300), 2.5);
    EXPECT_DOUBLE_EQ(TempoSlowestTickTime(kMap), 10.0);
    EXPECT_DOUBLE_EQ(TempoTickTime(500'000, 96), 500.0 / 96);
    EXPECT_DOUBLE_EQ(TempoTickTime(500'000, 0), 0.0);
}

TEST(TempoMap, SongKeepsItsChangesInTickOrderAndTheLastOfOneTickWins)
{
    TSong song(0);
    EXPECT_TRUE(song.GetTempoChanges().empty());
    EXPECT_TRUE(song.SetTempoChanges({{960, 600'000},
                                      {480, 400'000},
                                      {0, 300'000},           // tick 0 is the song's own tempo
                                      {700, 0},               // no tempo
                                      {800, kMaxTempoMicros + 1},
                                      {960, 700'000},         // the later one of tick 960
                                      {-5, 500'000}}));
    EXPECT_EQ(song.GetTempoChanges(), (std::vector<TTempoChange>{{480, 400'000}, {960, 700'000}}));
    EXPECT_TRUE(song.SetTempoChange(600, 450'000));
    EXPECT_TRUE(song.SetTempoChange(960, kMaxTempoMicros));
    EXPECT_FALSE(song.SetTempoChange(0, 450'000));
    EXPECT_FALSE(song.SetTempoChange(100, 0));
    EXPECT_EQ(song.GetTempoChanges(),
              (std::vector<TTempoChange>{{480, 400'000}, {600, 450'000}, {960, kMaxTempoMicros}}));
    EXPECT_EQ(song.GetTempo(), 120) << "the changes leave the tempo at tick 0 alone";

    // The view follows the song's tempo at tick 0 and its division.
    song.SetDivision(96);
    song.SetTempo(100);
    const TTempoView view = song.TempoView();
    EXPECT_DOUBLE_EQ(view.fTickTime, double(song.GetTickTime()));
    EXPECT_EQ(view.nDivision, 96);
    EXPECT_EQ(view.changes.size(), 3u);
    EXPECT_DOUBLE_EQ(TempoTickTimeAt(view, 480), 400.0 / 96);
}

TEST(TempoMap, BarEditsAndTrackDeletionLeaveTheChangesAlone)
{
    TSong song(0);
    song.SetMeterUp(4);
    TTrack* first = song.AppNewTrack();
    first->InsertEmpty(nullptr, 8);
    TTrack* second = song.AppNewTrack();
    second->InsertEmpty(nullptr, 4);
    song.SetLength();
    // One change inside the song and one past its last bar (bar 20).
    const std::vector<TTempoChange> map{{960, 600'000}, {20 * 480, 750'000}};
    ASSERT_TRUE(song.SetTempoChanges(map));

    TTrack clip(&song);
    clip.Cut(first->GetFirst()->Next(1), 3); // bars 2 .. 4 of the first track
    clip.PasteInsert(second, second->GetFirst());
    first->InsertEmpty(first->GetFirst(), 2);
    song.SetLength();
    EXPECT_EQ(song.GetTempoChanges(), map);
    song.DeleteTrack(0); // the track a file's tempo events come from
    EXPECT_EQ(song.GetTempoChanges(), map);
    EXPECT_EQ(song.GetBarsNum(), 7);
}
