// Bar-range edits: clear, remove, insert, copy, cut, paste and merge, with long notes at the
// edges of the edited ranges.
#include <gtest/gtest.h>

#include <memory>

#include "invariants.h"

namespace {
using Strings = std::vector<std::string>;

class RangeTest : public testing::Test {
protected:
    TTrack* NewTrack(Ticks bars)
    {
        TTrack* t = song.AppNewTrack();
        t->InsertBetween(nullptr, nullptr, bars);
        return t;
    }
    std::unique_ptr<TTrack> NewClipboard() { return std::make_unique<TTrack>(&song); }

    TSong song{0}; // bar length 480
};
} // namespace

TEST_F(RangeTest, RemovingBarsRespreadsNotesFromBefore)
{
    TTrack* t = NewTrack(6);
    AddNote(*t, 2, 0, 1540, 60); // listed in bars 3, 4 and 5
    TBar* old5 = BarAt(*t, 5);
    TBar* old6 = BarAt(*t, 6);
    t->RemoveBars(BarAt(*t, 3), BarAt(*t, 4));
    EXPECT_EQ(t->GetBarsNum(), 5);
    EXPECT_EQ(BarAt(*t, 3), old5);
    EXPECT_EQ(BarAt(*t, 4), old6);
    EXPECT_EQ(AllNotes(*t), Strings{"2:0+1540@60"});
    for (int n : {3, 4, 5})
        EXPECT_EQ(UnfinishedOf(*t, n), Strings{"0+1540@60"}) << n;
    EXPECT_TRUE(TrackIsConsistent(*t));
}

TEST_F(RangeTest, RemovingBarsAtTheEndKeepsNotesWhole)
{
    TTrack* t = NewTrack(5);
    AddNote(*t, 2, 0, 1000, 60); // listed in bars 3 and 4
    AddNote(*t, 4, 0, 600, 62);  // starts inside the removed range
    t->RemoveBars(BarAt(*t, 3), nullptr);
    // Bars 3 .. 5 are gone; the note of bar 2 keeps its duration and gets bars to sound into.
    EXPECT_EQ(t->GetBarsNum(), 4);
    EXPECT_EQ(AllNotes(*t), Strings{"2:0+1000@60"});
    EXPECT_EQ(UnfinishedOf(*t, 3), Strings{"0+1000@60"});
    EXPECT_TRUE(TrackIsConsistent(*t));

    TTrack* whole = NewTrack(2);
    AddNote(*whole, 1, 0, 700, 60);
    whole->RemoveBars(nullptr, nullptr);
    EXPECT_EQ(whole->GetBarsNum(), 0);
    EXPECT_TRUE(TrackIsConsistent(*whole));
}

TEST_F(RangeTest, RemovedNotesLeaveNoEntriesBehindTheRange)
{
    TTrack* t = NewTrack(6);
    AddNote(*t, 2, 100, 1500, 64); // starts inside the range and sounds out of it
    AddNote(*t, 1, 0, 1200, 60);   // sounds into and through the range
    t->RemoveBars(BarAt(*t, 2), BarAt(*t, 3));
    EXPECT_EQ(AllNotes(*t), Strings{"1:0+1200@60"});
    EXPECT_EQ(t->GetBarsNum(), 4);
    EXPECT_TRUE(TrackIsConsistent(*t));
}

TEST_F(RangeTest, InsertingEmptyBarsMovesTheSpreadOfNotes)
{
    TTrack* t = NewTrack(2);
    AddNote(*t, 1, 0, 700, 60);
    TBar* old2 = BarAt(*t, 2);
    t->InsertEmpty(old2, 2);
    EXPECT_EQ(t->GetBarsNum(), 4);
    EXPECT_EQ(BarAt(*t, 4), old2);
    EXPECT_EQ(UnfinishedOf(*t, 2), Strings{"0+700@60"});
    EXPECT_TRUE(UnfinishedOf(*t, 3).empty());
    EXPECT_TRUE(old2->HasNoUnfinished());
    EXPECT_TRUE(TrackIsConsistent(*t));

    TTrack* empty = NewTrack(0);
    empty->InsertEmpty(nullptr, 3);
    EXPECT_EQ(empty->GetBarsNum(), 3);
    empty->InsertEmpty(empty->GetFirst(), 1);
    EXPECT_EQ(empty->GetBarsNum(), 4);
    EXPECT_TRUE(TrackIsConsistent(*empty));
}

TEST_F(RangeTest, ClearingBarsRemovesTheirNotesOnly)
{
    TTrack* t = NewTrack(4);
    AddNote(*t, 1, 0, 600, 60);   // from bar 1 into bar 2
    AddNote(*t, 2, 0, 1000, 62);  // reaches bars 3 and 4
    BarAt(*t, 2)->InsertCtrl(new TCtrl(5, 0xB0, 7, 1));
    t->ClearBars(BarAt(*t, 2), BarAt(*t, 2));
    EXPECT_EQ(AllNotes(*t), Strings{"1:0+600@60"});
    EXPECT_EQ(UnfinishedOf(*t, 2), Strings{"0+600@60"});
    EXPECT_TRUE(BarAt(*t, 3)->IsEmpty());
    EXPECT_TRUE(BarAt(*t, 2)->HasNoCtrl());
    t->ClearBars(BarAt(*t, 1), nullptr); // a missing end does nothing
    EXPECT_EQ(AllNotes(*t), Strings{"1:0+600@60"});
    EXPECT_TRUE(TrackIsConsistent(*t));
}

TEST_F(RangeTest, CutAndCopyFillAFlatClipboard)
{
    TTrack* t = NewTrack(2);
    AddNote(*t, 1, 0, 700, 60);
    AddNote(*t, 2, 100, 50, 62);
    auto clip = NewClipboard();
    clip->Cut(t->GetFirst(), 2);
    EXPECT_EQ(t->GetBarsNum(), 0);
    EXPECT_EQ(clip->GetBarsNum(), 2);
    EXPECT_EQ(AllNotes(*clip), (Strings{"1:0+700@60", "2:100+50@62"}));
    EXPECT_TRUE(BarAt(*clip, 2)->HasNoUnfinished()); // flat copies

    // Counts beyond the bars available are cut to what there is.
    TTrack* u = NewTrack(3);
    AddNote(*u, 3, 0, 10, 64);
    auto copy = NewClipboard();
    copy->Copy(BarAt(*u, 2), 10);
    EXPECT_EQ(copy->GetBarsNum(), 2);
    EXPECT_EQ(AllNotes(*copy), Strings{"2:0+10@64"});
    auto cut = NewClipboard();
    cut->Cut(BarAt(*u, 3), 5);
    EXPECT_EQ(cut->GetBarsNum(), 1);
    EXPECT_EQ(u->GetBarsNum(), 2);
    EXPECT_TRUE(TrackIsConsistent(*u));
}

TEST_F(RangeTest, PasteInsertAndPasteMerge)
{
    TTrack* src = NewTrack(3);
    AddNote(*src, 1, 0, 100, 60);
    AddNote(*src, 3, 200, 600, 62); // sounds past the clipboard's end
    BarAt(*src, 1)->InsertCtrl(new TCtrl(0, 0xB0, 10, 30));
    auto clip = NewClipboard();
    clip->Copy(src->GetFirst(), 3);

    TTrack* atEnd = NewTrack(4);
    clip->PasteInsert(atEnd, nullptr);
    EXPECT_EQ(atEnd->GetBarsNum(), 8); // 4 + 3, and one more for the long note's end
    EXPECT_EQ(AllNotes(*atEnd), (Strings{"5:0+100@60", "7:200+600@62"}));
    EXPECT_FALSE(BarAt(*atEnd, 5)->HasNoCtrl());
    EXPECT_TRUE(TrackIsConsistent(*atEnd));

    TTrack* front = NewTrack(2);
    AddNote(*front, 1, 0, 10, 70);
    clip->PasteInsert(front, front->GetFirst());
    EXPECT_EQ(front->GetBarsNum(), 5);
    EXPECT_EQ(AllNotes(*front), (Strings{"1:0+100@60", "3:200+600@62", "4:0+10@70"}));
    EXPECT_TRUE(TrackIsConsistent(*front));

    TTrack* merged = NewTrack(4);
    AddNote(*merged, 4, 50, 100, 60); // overlaps the pasted note of the same pitch
    AddNote(*merged, 4, 0, 20, 65);
    clip->PasteMerge(merged, BarAt(*merged, 4));
    EXPECT_EQ(merged->GetBarsNum(), 7); // 3 bars from bar 4 on, and one for the long note's end
    EXPECT_EQ(AllNotes(*merged), (Strings{"4:0+150@60", "4:0+20@65", "6:200+600@62"}));
    EXPECT_TRUE(TrackIsConsistent(*merged));
}

TEST_F(RangeTest, PastingNothingOrIntoItselfChangesNothing)
{
    TTrack* t = NewTrack(2);
    AddNote(*t, 1, 0, 10, 60);
    auto empty = NewClipboard();
    empty->PasteInsert(t, nullptr);
    empty->PasteMerge(t, t->GetFirst());
    EXPECT_EQ(t->GetBarsNum(), 2);
    t->PasteMerge(t, BarAt(*t, 2)); // a track merged into itself would edit what it reads
    t->PasteInsert(t, nullptr);
    EXPECT_EQ(t->GetBarsNum(), 2);
    EXPECT_EQ(AllNotes(*t), Strings{"1:0+10@60"});
}

TEST_F(RangeTest, RangesThatDoNotRunForwardInThisTrackAreRefused)
{
    TTrack* t = NewTrack(4);
    TTrack* other = NewTrack(2);
    AddNote(*t, 1, 0, 10, 60);
    AddNote(*t, 3, 0, 10, 62);
    t->ClearBars(BarAt(*t, 3), BarAt(*t, 1));
    t->RemoveBars(BarAt(*t, 3), BarAt(*t, 2));
    t->RemoveBars(other->GetFirst(), nullptr);
    t->DeleteBars(BarAt(*t, 2), other->GetLast());
    EXPECT_EQ(t->GetBarsNum(), 4);
    EXPECT_EQ(other->GetBarsNum(), 2);
    EXPECT_EQ(AllNotes(*t), (Strings{"1:0+10@60", "3:0+10@62"}));
    EXPECT_TRUE(TrackIsConsistent(*t));
    EXPECT_TRUE(TrackIsConsistent(*other));
}

TEST_F(RangeTest, MergingTracks)
{
    TTrack* a = NewTrack(2);
    TTrack* b = NewTrack(3);
    AddNote(*a, 1, 0, 600, 60);
    AddNote(*b, 1, 300, 500, 60); // overlaps a's note: they become one
    AddNote(*b, 3, 0, 10, 61);
    b->PasteMerge(a, a->GetFirst());
    EXPECT_EQ(AllNotes(*a), (Strings{"1:0+800@60", "3:0+10@61"}));
    EXPECT_EQ(AllNotes(*b), (Strings{"1:300+500@60", "3:0+10@61"}));
    EXPECT_TRUE(TrackIsConsistent(*a));
    EXPECT_TRUE(TrackIsConsistent(*b));
}
