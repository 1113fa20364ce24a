// The notes of a track read and written as values, and the note commands on a song: the notes
// that hold the values come back, the track stays consistent, repeated notes stay apart, and
// each command is one step of the history, undone and redone to the exact song.
#include <gtest/gtest.h>

#include <algorithm>

#include "invariants.h"
#include "songcore/edit_history.h"
#include "note_print.h"
#include "songcore/note_edit.h"

namespace {
// An empty listener, passed to Undo and Redo only because they take one.
struct Log : TEditListener {};

// Division 96 and four beats give bars of 384; one track of four empty bars holds five notes, and
// each AddNote gives the 1-based bar, the start within it, the duration, the pitch and the
// velocity, so bar 2 at 190 is 384 + 190 = 574.
class NoteCommandsTest : public testing::Test {
protected:
    void SetUp() override
    {
        song.SetDivision(96);
        song.SetMeterUp(4); // bars of 384
        song.SetTempo(120);
        TTrack* t = song.AppNewTrack();
        t->InsertBetween(nullptr, nullptr, 4); // 1536 ticks
        AddNote(*t, 1, 5, 90, 60, 80);    // 5
        AddNote(*t, 1, 101, 90, 62, 81);  // 101
        AddNote(*t, 1, 380, 500, 64, 82); // 380, into bars 2 and 3
        AddNote(*t, 2, 190, 20, 60, 83);  // 574
        AddNote(*t, 4, 300, 84, 67, 84);  // 1452, ends at the track's end
        song.SetLength();
    }
    TTrack& Track() { return *song.GetTrack(0); }
    std::vector<TNoteData> Values() { return DataOf(TrackNotes(Track())); }
    // Every track is imaged, so a check on Undo or Redo covers the whole song and not only track
    // 0.
    std::vector<TTrackImage> Images()
    {
        std::vector<TTrackImage> v;
        for (int i = 0; i < song.GetTracksNum(); ++i) v.push_back(TakeTrackImage(*song.GetTrack(i), true));
        return v;
    }
    TSong song{0};
    TEditHistory history;
    Log log;
};
} // namespace

// The notes come back in tick order, and SelectedNotes gives them in time order whatever order the
// pointers were passed in.
TEST_F(NoteCommandsTest, ReadsTheNotesByTheirTicksInTheTrack)
{
    EXPECT_EQ(Values(), (std::vector<TNoteData>{
                            {5, 90, 60, 80}, {101, 90, 62, 81}, {380, 500, 64, 82}, {574, 20, 60, 83}, {1452, 84, 67, 84}}));
    EXPECT_EQ(BoundsOf(Track()).end, 1536);
    const std::vector<TNoteAt> all = TrackNotes(Track());
    const std::vector<TNote*> some{all[3].note, all[1].note};
    const std::vector<TNoteAt> picked = SelectedNotes(Track(), some);
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(picked[0].note, all[1].note); // time order
    EXPECT_EQ(picked[1].data, (TNoteData{574, 20, 60, 83}));
}

// Starts read back from a note are relative to its bar: 1000 lies in the third bar, which begins
// at 768, so its start reads 232.
TEST_F(NoteCommandsTest, InsertsAndRemovesNotesAcrossBars)
{
    const std::vector<TNoteData> fresh{{1000, 600, 70, 90}, {0, 10, 71, 91}};
    const std::vector<TNote*> held = InsertNotes(Track(), fresh);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0]->GetPitch(), 70);
    EXPECT_EQ(held[0]->GetStart(), 1000 - 768); // in bar 3
    EXPECT_EQ(held[1]->GetPitch(), 71);
    EXPECT_TRUE(TrackIsConsistent(Track()));
    EXPECT_EQ(Values().size(), 7u);
    RemoveNotes(Track(), held);
    EXPECT_TRUE(TrackIsConsistent(Track()));
    EXPECT_EQ(Values().size(), 5u);
}

// Apart keeps the three repeated notes as three, even where 840 overlaps 824 to 848; Merge joins
// them into one note from 800 to 864, and each of the three returned pointers is that note.
TEST_F(NoteCommandsTest, RepeatedNotesStayApartUnlessMergeIsAsked)
{
    const std::vector<TNoteData> repeated{{800, 24, 50, 90}, {824, 24, 50, 90}, {840, 24, 50, 90}};
    InsertNotes(Track(), repeated, TNotePlacement::Apart);
    EXPECT_TRUE(TrackIsConsistent(Track()));
    EXPECT_EQ(Values().size(), 8u);
    TSong other{0};
    other.SetDivision(96);
    other.SetMeterUp(4);
    TTrack* t = other.AppNewTrack();
    t->InsertBetween(nullptr, nullptr, 4);
    const std::vector<TNote*> held = InsertNotes(*t, repeated, TNotePlacement::Merge);
    EXPECT_TRUE(TrackIsConsistent(*t));
    EXPECT_EQ(DataOf(TrackNotes(*t)), (std::vector<TNoteData>{{800, 64, 50, 90}}));
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[0], held[1]);
    EXPECT_EQ(held[1], held[2]);
    EXPECT_EQ(held[0]->GetDuration(), 64);
}

// On quarter lines every 96 ticks, 101 goes back to 96 and 574 goes on to 576; the other notes are
// untouched and changed counts 2.
TEST_F(NoteCommandsTest, QuantizeReturnsTheNotesThatHoldTheValues)
{
    std::vector<TNote*> selection{TrackNotes(Track())[1].note, TrackNotes(Track())[3].note};
    const TNoteCommandResult r =
        EditNotesStep(song, history, 0, selection, TQuantize{TGrid{TSnap{4}, 96}, 100, false});
    EXPECT_EQ(r.status, TNoteCommandResult::Done);
    EXPECT_EQ(r.changed, 2u);
    EXPECT_EQ(Values(), (std::vector<TNoteData>{
                            {5, 90, 60, 80}, {96, 90, 62, 81}, {380, 500, 64, 82}, {576, 20, 60, 83}, {1452, 84, 67, 84}}));
    ASSERT_EQ(r.notes.size(), 2u);
    const std::vector<TNoteAt> now = SelectedNotes(Track(), r.notes);
    EXPECT_EQ(DataOf(now), (std::vector<TNoteData>{{96, 90, 62, 81}, {576, 20, 60, 83}}));
    EXPECT_TRUE(TrackIsConsistent(Track()));
}

// Every command on the whole track (nothing selected): one step, undone and redone exactly.
TEST_F(NoteCommandsTest, EachCommandIsOneStepUndoneAndRedoneExactly)
{
    // Each of the ten commands changes the track, so after differs from before, and adds exactly
    // one undo step.
    const TNoteCommand commands[] = {
        TQuantize{TGrid{TSnap{16}, 96}, 100, false},
        TQuantize{TGrid{TSnap{8, TSnap::Triplet}, 96, 30}, 50, true},
        TTranspose{-5},
        TVelocityEdit{TVelocityEdit::Set, 1},
        TVelocityEdit{TVelocityEdit::Add, 50},
        TVelocityEdit{TVelocityEdit::Scale, 150},
        TVelocityEdit{TVelocityEdit::Ramp, 20, 120},
        THumanize{30, 20, 99},
        TMoveBy{-96, 3},
        TMoveBy{0, -2},
    };
    for (const TNoteCommand& command : commands) {
        const std::vector<TTrackImage> before = Images();
        const std::size_t steps = history.UndoSteps();
        const TNoteCommandResult r = EditNotesStep(song, history, 0, {}, command);
        EXPECT_EQ(r.status, TNoteCommandResult::Done) << command.index();
        EXPECT_TRUE(TrackIsConsistent(Track())) << command.index();
        EXPECT_EQ(r.notes.size(), 5u);
        EXPECT_EQ(history.UndoSteps(), steps + 1) << command.index();
        const std::vector<TTrackImage> after = Images();
        EXPECT_NE(after, before) << command.index();
        ASSERT_TRUE(history.Undo(song, log));
        EXPECT_EQ(Images(), before) << command.index();
        ASSERT_TRUE(history.Redo(song, log));
        EXPECT_EQ(Images(), after) << command.index();
        EXPECT_TRUE(TrackIsConsistent(Track())) << command.index();
    }
}

// The highest note, pitch 67 at 1452 = 3 × 384 + 3 × 96 + 12, is the one +61 would take past 127;
// -61 is refused on the note of pitch 60 at tick 5, and track 3 does not exist.
TEST_F(NoteCommandsTest, RefusedTranspositionChangesNothingAndRecordsNoStep)
{
    const std::vector<TTrackImage> before = Images();
    const TNoteCommandResult r = EditNotesStep(song, history, 0, {}, TTranspose{61});
    EXPECT_EQ(r.status, TNoteCommandResult::Refused);
    EXPECT_EQ(r.offending, (TNoteData{1452, 84, 67, 84}));
    EXPECT_EQ(r.problem, "Track 0: transposing by +61 would take the note of pitch 67 at bar 4, beat 4, tick 12 "
                         "above pitch 127.");
    EXPECT_EQ(Images(), before);
    EXPECT_FALSE(history.CanUndo());
    const TNoteCommandResult low = EditNotesStep(song, history, 0, {}, TTranspose{-61});
    EXPECT_EQ(low.problem, "Track 0: transposing by -61 would take the note of pitch 60 at bar 1, beat 1, tick 5 "
                           "below pitch 0.");
    EXPECT_EQ(EditNotesStep(song, history, 3, {}, TTranspose{1}).status, TNoteCommandResult::NoTrack);
}

TEST_F(NoteCommandsTest, QuantizeKeepsRepeatedNotesApart)
{
    // Sixteenths played a little late (touching, as a file keeps them): after quantizing they
    // touch still, and stay four notes.
    std::vector<TNoteData> late;
    for (int i = 0; i < 4; ++i) late.push_back({768 + 3 + 24 * i, 24, 40, 100});
    InsertNotes(Track(), late, TNotePlacement::Apart);
    ASSERT_EQ(Values().size(), 9u);
    const TNoteCommandResult r = EditNotesStep(song, history, 0, {}, TQuantize{TGrid{TSnap{16}, 96}, 100, false});
    EXPECT_EQ(r.status, TNoteCommandResult::Done);
    std::vector<TNoteData> repeated;
    for (const TNoteData& n : Values())
        if (n.pitch == 40) repeated.push_back(n);
    EXPECT_EQ(repeated, (std::vector<TNoteData>{{768, 24, 40, 100}, {792, 24, 40, 100}, {816, 24, 40, 100},
                                                {840, 24, 40, 100}}));
    EXPECT_TRUE(TrackIsConsistent(Track()));
}

// Moving on by 200 is limited to nothing, since the last note already ends at 1536, so no step is
// recorded; moving back by 200 is held to -5 by the note at tick 5, and +70 semitones is held to
// +60 by pitch 67, giving 127 at most.
TEST_F(NoteCommandsTest, MoveIsHeldInsideTheTrack)
{
    const TNoteCommandResult r = EditNotesStep(song, history, 0, {}, TMoveBy{200, 0});
    EXPECT_EQ(r.status, TNoteCommandResult::Unchanged); // the last note ends at the track's end
    EXPECT_TRUE(r.move.limited);
    EXPECT_EQ(r.move.timeEdge, TMoveResult::TrackEnd);
    EXPECT_FALSE(history.CanUndo());
    const TNoteCommandResult back = EditNotesStep(song, history, 0, {}, TMoveBy{-200, 70});
    EXPECT_EQ(back.move.ticks, -5);
    EXPECT_EQ(back.move.semitones, 60);
    EXPECT_EQ(Values().front(), (TNoteData{0, 90, 120, 80}));
    EXPECT_TRUE(TrackIsConsistent(Track()));
}
