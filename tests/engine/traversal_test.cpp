// The track traversal on its own, as the file writer uses it (nothing sent), and where a start
// position puts a track.
#include "engine_support.h"

using etest::AddCtrl;
using etest::AddNote;
using Strings = std::vector<std::string>;

namespace {

class Traversal : public testing::Test, public etest::FakeSong {
protected:
    // The events a save-mode traversal yields up to the start marker, as "type@realstart".
    Strings Walk(TTrack* t, Ticks from, int limit = 100)
    {
        Strings got;
        for (TEvent* e = t->StartTrack(from, 1); e && limit-- > 0; e = t->GetNextEvent()) {
            got.push_back(std::to_string(e->GetType()) + "@" + std::to_string(e->GetRealStart()));
            if (e->GetType() == EventType::InitTrack)
                break;
        }
        return got;
    }
};

TEST_F(Traversal, SaveModeYieldsEveryEventInOrderAndSendsNothing)
{
    TTrack* t = Track(3);
    AddCtrl(*t, 1, 0, 0xB0, 7, 100);
    AddNote(*t, 1, 0, 600, 60); // reaches into bar 2
    AddNote(*t, 3, 5, 10, 61);
    AddCtrl(*t, 3, 5, 0xE0, 0, 64);
    song.CleanMidiOff();
    EXPECT_EQ(Walk(t, 0), (Strings{"1@0", "2@0", "1@965", "2@965", "3@1440"}));
    EXPECT_EQ(song.GetOffNum(), 0);
    EXPECT_EQ(platform.out->Count(), 0u);
}

TEST_F(Traversal, EmptyBarsAreSkippedAndAnEmptyTrackTakesNoPart)
{
    TTrack* t = Track(4);
    AddNote(*t, 3, 20, 10, 60);
    EXPECT_EQ(Walk(t, 0), (Strings{"2@980", "3@1920"}));
    TTrack* empty = Track(4);
    EXPECT_EQ(empty->StartTrack(0, 1), nullptr);
    TTrack* none = song.AppNewTrack();
    EXPECT_EQ(none->StartTrack(0, 1), nullptr);
}

struct StartCase {
    bool loop;
    Ticks from;
    const char* first; // type@realstart of the first event, or "none"
    Ticks loops, barsPlayed, currentPlay;
};

TEST_F(Traversal, StartPositionsPlaceTheTrack)
{
    // A track of 4 bars with one note at tick 10 of every bar.
    const StartCase cases[] = {
        {false, 0, "2@10", 0, 0, 1},
        {false, 490, "2@490", 0, 1, 2}, // an event at the start tick is returned when saving
        {false, 5 * 480, "none", 0, 0, 0},      // ended before the start
        {true, 5 * 480, "2@2410", 1, 1, 2},     // second repetition, its bar 2
        {true, 8 * 480 + 20, "2@4330", 2, 1, 1}, // past the note of bar 1 of the third
        {true, 4 * 480 - 5, "3@1920", 1, 0, 4},  // after the last note: the start marker
    };
    for (const StartCase& c : cases) {
        etest::FakeSong s;
        TTrack* t = s.Track(4);
        for (int bar = 1; bar <= 4; ++bar)
            AddNote(*t, bar, 10, 5, 60 + bar);
        t->SetLoop(c.loop);
        s.song.CleanMidiOff();
        TEvent* e = t->StartTrack(c.from, 1);
        const std::string first = e ? std::to_string(e->GetType()) + "@" + std::to_string(e->GetRealStart()) : "none";
        EXPECT_EQ(first, c.first) << c.from;
        if (!e)
            continue;
        EXPECT_EQ(t->GetLoops(), c.loops) << c.from;
        EXPECT_EQ(t->GetBarsPlayed(), c.barsPlayed) << c.from;
        EXPECT_EQ(t->GetCurrentPlayNum(), c.currentPlay) << c.from;
    }
}

TEST_F(Traversal, CurrentPlayBarFollowsBarsAndWrapsOnlyWhenLooping)
{
    TTrack* t = Track(2);
    AddNote(*t, 1, 0, 5, 60);
    t->StartTrack(0, 1);
    EXPECT_EQ(t->GetCurrentPlay(), t->GetFirst());
    t->UpdateCurrentPlay();
    EXPECT_EQ(t->GetCurrentPlayNum(), 2);
    t->UpdateCurrentPlay();
    EXPECT_EQ(t->GetCurrentPlay(), nullptr);
    EXPECT_EQ(t->GetCurrentPlayNum(), 0);
    t->SetLoop(1);
    t->StartTrack(0, 1);
    t->UpdateCurrentPlay();
    t->UpdateCurrentPlay();
    EXPECT_EQ(t->GetCurrentPlay(), t->GetFirst());
    EXPECT_EQ(t->GetCurrentPlayNum(), 1);
    song.ClearCurrentPlay();
    EXPECT_EQ(t->GetCurrentPlay(), nullptr);
}

} // namespace
