// The song: defaults, timing, the track table and its limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "invariants.h"

TEST(Song, NewSongDefaults)
{
    // Bar length here is four times the division: 480 at division 120, and 384 at division 96 in
    // TimingSetters, whether meter up is 3 or 4.
    TSong song(7);
    EXPECT_EQ(song.BarLength(), 480);
    EXPECT_EQ(song.GetDivision(), 120);
    EXPECT_EQ(song.GetMeterUp(), 3);
    EXPECT_EQ(song.GetTempo(), 120);
    // 120 beats a minute at 120 ticks a beat is 14400 ticks a minute, so a tick lasts 60000 /
    // 14400 ≈ 4.1667 ms. EXPECT_EQ compares floats exactly, so the stored value must round to the
    // same float as this double quotient.
    EXPECT_EQ(song.GetTickTime(), static_cast<float>(60000.0 / 14400.0));
    EXPECT_EQ(song.GetVolume(), 100);
    EXPECT_EQ(song.GetFormat(), 1);
    EXPECT_EQ(song.GetTracksNum(), 0);
    EXPECT_EQ(song.GetSoloNum(), -1);
    // The number given to the constructor is what GetMainWindow returns.
    EXPECT_EQ(song.GetMainWindow(), 7u);
    EXPECT_FALSE(song.IsPlaying());
    EXPECT_FALSE(song.IsFileModified());
    for (int ch = 1; ch <= 16; ++ch) {
        EXPECT_EQ(song.GetChannelProgram(ch), 0); // what a device plays without a program change
        EXPECT_FALSE(song.IsProgramGiven(ch));
    }
    // By default mixer strip i shows track i.
    for (int i = 0; i < TSong::kMixerStrips; ++i)
        EXPECT_EQ(song.MixerTrackNum[i], i);
    EXPECT_EQ(song.npLatestTime->GetRealStart(), kNeverTicks);
}

// A song that is made, filled and deleted without playing asks nothing of the timer, so a
// process that only reads and writes files never starts the timer's thread.
TEST(Song, ASongThatNeverPlaysStartsNoThread)
{
    // Each entry under /proc/self/task is one thread of this process, so counting the entries
    // counts the threads.
    auto threads = [] {
        const std::filesystem::directory_iterator tasks("/proc/self/task");
        return std::distance(begin(tasks), end(tasks));
    };
    // The count before and after only means something if this test's thread is the only one at the
    // start.
    if (threads() != 1)
        GTEST_SKIP() << "other threads run already (the tests share one process)";
    {
        TSong song(0);
        TTrack* track = song.AppNewTrack();
        track->InsertNoteOff(120, track->AppNewNote(0, 60, 100));
        song.SetLength();
    }
    EXPECT_EQ(threads(), 1);
}

TEST(Song, TimingSetters)
{
    TSong song(0);
    const float before = song.GetTickTime();
    EXPECT_TRUE(song.SetMeterUp(4));
    EXPECT_EQ(song.BarLength(), 480);
    EXPECT_TRUE(song.SetDivision(96));
    EXPECT_EQ(song.BarLength(), 384);
    // SetDivision alone leaves the tick time as it was. After SetTempo(100), 60000 / (100 × 96) =
    // 6.25 ms.
    EXPECT_EQ(song.GetTickTime(), before); // waits for SetTempo
    EXPECT_TRUE(song.SetTempo(100));
    EXPECT_FLOAT_EQ(song.GetTickTime(), 6.25f);

    // Zero and negative values would divide by zero later: they are refused.
    EXPECT_FALSE(song.SetTempo(0));
    // Each refused call returns false and leaves the earlier tempo, bar length and tick time in
    // place, as the checks below show.
    EXPECT_FALSE(song.SetTempo(-5));
    EXPECT_FALSE(song.SetDivision(0));
    EXPECT_FALSE(song.SetMeterUp(0));
    EXPECT_EQ(song.GetTempo(), 100);
    EXPECT_EQ(song.BarLength(), 384);
    EXPECT_FLOAT_EQ(song.GetTickTime(), 6.25f);
}

TEST(Song, TracksInsertDeleteAndLength)
{
    TSong song(0);
    TTrack* a = song.AppNewTrack();
    TTrack* b = song.AppNewTrack();
    TTrack* c = song.AppNewTrack();
    // Only three tracks exist, so index 10 appends at index 3.
    TTrack* appended = song.InsertNewTrack(10);
    EXPECT_EQ(appended, song.GetTrack(3));
    // Inserting at 0 shifts every track one place down: a to 1, b to 2, c to 3, and the appended
    // track to 4.
    TTrack* front = song.InsertNewTrack(0);
    EXPECT_EQ(song.GetTrack(0), front);
    EXPECT_EQ(song.GetTrack(1), a);
    EXPECT_EQ(song.GetTrack(3), c);
    EXPECT_EQ(song.GetTracksNum(), 5);

    song.SetLength();
    EXPECT_EQ(song.GetLength(), 0);
    // b gets five bars and c two. The song length follows the longest track: 5 × 480 = 2400 ticks.
    b->InsertBetween(nullptr, nullptr, 5);
    c->InsertBetween(nullptr, nullptr, 2);
    song.SetLength();
    EXPECT_EQ(song.GetBarsNum(), 5);
    EXPECT_EQ(song.GetLength(), 5 * 480);

    song.SetSolo(b);
    // Deleting b drops the length to c's 2 × 480 without another SetLength call, and it clears the
    // solo.
    song.DeleteTrack(2); // b, the longest and the solo track
    EXPECT_EQ(song.GetTracksNum(), 4);
    EXPECT_EQ(song.GetTrack(2), c);
    EXPECT_EQ(song.GetLength(), 2 * 480);
    EXPECT_EQ(song.GetSolo(), nullptr);
    // Indices out of range are ignored, and the count stays at 4.
    song.DeleteTrack(99);
    song.DeleteTrack(-1);
    EXPECT_EQ(song.GetTracksNum(), 4);
    EXPECT_EQ(song.GetTrack(4), nullptr);
    EXPECT_EQ(song.GetTrack(-1), nullptr);
}

TEST(Song, ASixtyFifthTrackIsRefused)
{
    TSong song(0);
    for (int i = 0; i < TSong::kMaxTracks; ++i)
        ASSERT_NE(song.AppNewTrack(), nullptr);
    // With kMaxTracks tracks in place, index 63 is the last. The checks below show that this track
    // stays where it was.
    TTrack* last = song.GetTrack(63);
    // A 65th track is refused at the end, at the front and at an index past the end, and the table
    // is unchanged.
    EXPECT_EQ(song.AppNewTrack(), nullptr);
    EXPECT_EQ(song.InsertNewTrack(0), nullptr);
    EXPECT_EQ(song.InsertNewTrack(70), nullptr);
    EXPECT_EQ(song.GetTracksNum(), 64);
    EXPECT_EQ(song.GetTrack(63), last);
}

TEST(Song, TextsAreBounded)
{
    TSong song(0);
    const std::string longText(300, 'c');
    song.SetName(longText.c_str());
    song.SetCopyWrite(longText.c_str());
    EXPECT_EQ(std::string(song.GetName()), std::string(51, 'c'));
    EXPECT_EQ(std::string(song.GetCopyWrite()), std::string(199, 'c'));
    char name[TSong::kNameSize];
    // The 51 characters plus their terminator fit into a buffer of kNameSize characters.
    song.GetName(name);
    EXPECT_EQ(std::string(name).size(), 51u);
    // A null name clears the name to an empty string.
    song.SetName(nullptr);
    EXPECT_STREQ(song.GetName(), "");
    // Channels 0 and 17 lie outside 1 to 16, so these calls leave the programs as they were.
    song.SetChannelProgram(0, 9);
    song.SetChannelProgram(17, 9);
    EXPECT_EQ(song.GetChannelProgram(0), 0);
    EXPECT_EQ(song.GetChannelProgram(17), 0);
}
