// Bars: the cross-bar representation of notes, lookup, ordered insertion and the merge rules.
#include <gtest/gtest.h>

#include "invariants.h"

namespace {
// Each test starts from a fresh song holding one track of four empty bars, so bar n begins at (n -
// 1) x 480 ticks.
class BarTest : public testing::Test {
protected:
    void SetUp() override { track->InsertBetween(nullptr, nullptr, 4); } // bar length 480

    TSong song{0};
    TTrack* track = song.AppNewTrack();
};

using Strings = std::vector<std::string>;
} // namespace

// A note ending exactly on a bar line counts as ending at 480 in the earlier bar, not at 0 in the
// next. Worked through: 400+1000 ends at 1400, which is 440 into the second bar after its own.
// 100+860 ends at 960, so it reaches one bar and ends at 480 there.
TEST_F(BarTest, ReachAndEndOfLongNotes)
{
    struct Case {
        Ticks start, duration, barsExtended, endEx;
    } cases[] = {
        {0, 0, 0, 0},       {0, 480, 0, 480},   {0, 481, 1, 1},     {400, 1000, 2, 440},
        {100, 860, 1, 480}, {479, 1, 0, 480},   {10, 0, 0, 10},
    };
    // Each case gets a new note placed in bar 1, so the cases do not share state.
    for (const Case& c : cases) {
        TNote note(c.start, c.duration, 60, 100);
        note.SetBar(BarAt(*track, 1));
        EXPECT_EQ(note.GetBarsExtended(), c.barsExtended) << c.start << "+" << c.duration;
        EXPECT_EQ(note.GetEndEx(), c.endEx) << c.start << "+" << c.duration;
    }
}

TEST_F(BarTest, ANoteIsListedInEveryBarItReaches)
{
    AddNote(*track, 1, 0, 481, 60);
    // 0+481 ends 1 tick into bar 2, so only bar 2 lists it as unfinished.
    EXPECT_EQ(UnfinishedOf(*track, 2), Strings{"0+481@60"});
    EXPECT_TRUE(UnfinishedOf(*track, 3).empty());
    EXPECT_FALSE(BarAt(*track, 2)->IsEmpty()); // only an unfinished note, still not empty
    EXPECT_TRUE(BarAt(*track, 3)->IsEmpty());
    EXPECT_TRUE(TrackIsConsistent(*track));
}

TEST_F(BarTest, GetNoteFindsSoundingNotesWithInclusiveEnds)
{
    // The note sounds from 400 in bar 1 to 1400, which is 440 into bar 3.
    AddNote(*track, 1, 400, 1000, 60);
    TBar* first = BarAt(*track, 1);
    TBar* third = BarAt(*track, 3);
    EXPECT_NE(first->GetNote(400, 60), nullptr);
    EXPECT_EQ(first->GetNote(399, 60), nullptr);
    EXPECT_EQ(first->GetNote(400, 61), nullptr);
    EXPECT_NE(third->GetNote(100, 60), nullptr);
    // The end tick itself still finds the note; one tick past it does not.
    EXPECT_NE(third->GetNote(440, 60), nullptr);
    EXPECT_EQ(third->GetNote(441, 60), nullptr);
    EXPECT_EQ(BarAt(*track, 4)->GetNote(0, 60), nullptr);
}

// Bar-relative starts are turned into song time before merging. For example, 2:100+200 spans 580
// to 780, and its union with 1:0+600 is 0+780.
TEST_F(BarTest, InsertNoteMergesSamePitchNotes)
{
    struct Note {
        int bar;
        Ticks start, duration;
        int pitch;
    };
    struct Case {
        const char* name;
        std::vector<Note> before;
        Note inserted;
        Strings result; // every note of the track afterwards, "bar:start+duration@pitch"
    } cases[] = {
        {"inside a note of the same bar", {{1, 0, 480, 60}}, {1, 100, 100, 60}, {"1:0+480@60"}},
        {"inside a note from an earlier bar", {{1, 0, 1000, 60}}, {2, 100, 100, 60}, {"1:0+1000@60"}},
        {"starting where a note ends", {{1, 0, 100, 60}}, {1, 100, 50, 60}, {"1:0+150@60"}},
        {"lengthening a note from an earlier bar", {{1, 0, 600, 60}}, {2, 100, 200, 60}, {"1:0+780@60"}},
        {"lengthening a note that sounds on past this bar",
         {{1, 0, 1500, 60}},
         {2, 100, 1400, 60},
         {"1:0+1980@60"}},
        {"swallowing notes in this bar and the next",
         {{1, 200, 50, 60}, {2, 100, 200, 60}},
         {1, 100, 630, 60},
         {"1:100+680@60"}},
        {"swallowing a note it covers entirely", {{1, 200, 50, 60}}, {1, 100, 300, 60}, {"1:100+300@60"}},
        {"another pitch stays apart", {{1, 0, 480, 62}}, {1, 100, 100, 60}, {"1:0+480@62", "1:100+100@60"}},
        {"a note on the bar line where it ends stays apart",
         {{2, 0, 100, 60}},
         {1, 0, 480, 60},
         {"1:0+480@60", "2:0+100@60"}},
    };
    // Each case builds its own song so that notes from one case never merge into another.
    for (const Case& c : cases) {
        TSong s(0);
        TTrack* t = s.AppNewTrack();
        t->InsertBetween(nullptr, nullptr, 4);
        for (const Note& n : c.before)
            AddNote(*t, n.bar, n.start, n.duration, n.pitch);
        AddNote(*t, c.inserted.bar, c.inserted.start, c.inserted.duration, c.inserted.pitch);
        EXPECT_EQ(AllNotes(*t), c.result) << c.name;
        EXPECT_TRUE(TrackIsConsistent(*t)) << c.name;
    }
}

TEST_F(BarTest, MergedNoteKeepsTheFirstVelocityAndGrowsTheTrack)
{
    AddNote(*track, 4, 0, 100, 60, 30);
    // The union spans 0 to 1050 and keeps the velocity of the note already present.
    AddNote(*track, 4, 50, 1000, 60, 120); // lengthens the first and reaches past the last bar
    TNote* note = BarAt(*track, 4)->GetNote(0, 60);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetVelocity(), 30);
    EXPECT_EQ(note->GetDuration(), 1050);
    // Measured from bar 4, 1050 minus 480 twice leaves 90, so the track is extended to bar 6.
    EXPECT_EQ(track->GetBarsNum(), 6); // end 1050 lies in the second bar after bar 4
    EXPECT_TRUE(TrackIsConsistent(*track));
}

// Controllers are ordered by time, and ones at the same time keep the order they were inserted in.
// All of them come before a note at the same tick, even a note inserted before them.
TEST_F(BarTest, ControllersKeepArrivalOrderAndPrecedeNotes)
{
    TBar* bar = BarAt(*track, 1);
    auto* first = new TCtrl(10, 0xB0, 7, 100);
    auto* second = new TCtrl(10, 0xB0, 10, 64);
    auto* earlier = new TCtrl(5, 0xE0, 0, 64);
    bar->InsertCtrl(first);
    bar->InsertNote(new TNote(10, 20, 60, 100));
    bar->InsertCtrl(second);
    bar->InsertCtrl(earlier);
    std::vector<TEvent*> chain;
    for (TEvent* e = bar->GetFirst(); e; e = e->Next())
        chain.push_back(e);
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(chain[0], earlier);
    EXPECT_EQ(chain[1], first);
    EXPECT_EQ(chain[2], second);
    EXPECT_EQ(chain[3]->GetType(), EventType::Note);
    // The test expects elpLast to reach the last controller in this order.
    EXPECT_EQ(bar->elpLast->GetEvent(), second);
    EXPECT_TRUE(TrackIsConsistent(*track));
}

TEST_F(BarTest, ClearingEventsTakesThemOffEveryList)
{
    // The note ends at 1900, which is 460 into bar 4.
    AddNote(*track, 1, 0, 1900, 60); // listed in bars 2, 3 and 4
    TBar* bar = BarAt(*track, 1);
    auto* ctrl = new TCtrl(0, 0xB0, 7, 1);
    bar->InsertCtrl(ctrl);
    EXPECT_EQ(UnfinishedOf(*track, 4), Strings{"0+1900@60"});
    bar->ClearEvent(ctrl);
    EXPECT_TRUE(bar->HasNoCtrl());
    // Once the controller is cleared, the first event is the long note. Clearing it must also
    // remove its unfinished entries from bars 2 to 4.
    bar->ClearEvent(bar->GetFirst());
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(BarAt(*track, n)->IsEmpty()) << n;
    EXPECT_TRUE(TrackIsConsistent(*track));
}

TEST_F(BarTest, MergeAndDuplicateCopyBars)
{
    AddNote(*track, 1, 0, 600, 60);
    BarAt(*track, 1)->InsertCtrl(new TCtrl(0, 0xB0, 7, 90));

    // A flat copy holds the events only.
    TTrack clip(&song);
    clip.InsertBetween(nullptr, nullptr, 1);
    // Although bar 1 holds a controller, the copy's controller list stays empty. The copied note's
    // 600 ticks are not listed as unfinished anywhere in the one-bar clip.
    BarAt(*track, 1)->Duplicate(clip.GetFirst());
    EXPECT_EQ(NotesOf(clip, 1), Strings{"0+600@60"});
    EXPECT_TRUE(clip.GetFirst()->HasNoCtrl());
    EXPECT_TRUE(clip.GetFirst()->HasNoUnfinished());

    // A merge inserts with the full rules into the destination.
    clip.GetFirst()->Merge(BarAt(*track, 3));
    EXPECT_EQ(NotesOf(*track, 3), Strings{"0+600@60"});
    EXPECT_EQ(UnfinishedOf(*track, 4), Strings{"0+600@60"});
    EXPECT_FALSE(BarAt(*track, 3)->HasNoCtrl());
    EXPECT_TRUE(TrackIsConsistent(*track));
}
