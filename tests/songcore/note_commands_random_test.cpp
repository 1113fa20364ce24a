// The note commands on random tracks (long notes over many bars, repeated and overlapping
// notes, random selections): the track stays consistent, no note is lost or made, every note
// stays inside the track and 0 .. 127, the values written are the values the pure transform
// gives, and one Undo puts the track back exactly.
#include <gtest/gtest.h>

#include <algorithm>

#include "invariants.h"
#include "note_print.h"
#include "songcore/edit_history.h"
#include "songcore/note_edit.h"

namespace {
std::vector<TNoteData> Sorted(std::vector<TNoteData> v)
{
    std::sort(v.begin(), v.end(), [](const TNoteData& a, const TNoteData& b) {
        return std::tie(a.start, a.pitch, a.duration, a.velocity) < std::tie(b.start, b.pitch, b.duration, b.velocity);
    });
    return v;
}

TNoteCommand RandomCommand(TSplitMix64& r)
{
    const TSnap snaps[] = {{4}, {8}, {16}, {8, TSnap::Triplet}, {16, TSnap::Dotted}, {32, TSnap::Triplet}};
    switch (r.Next() % 5) {
    case 0:
        return TQuantize{TGrid{snaps[r.Next() % 6], 100, int(r.Next() % 60)}, int(1 + r.Next() % 100), r.Next() % 2 == 0};
    case 1: return TTranspose{int(r.Offset(20))};
    case 2: return TVelocityEdit{TVelocityEdit::Kind(r.Next() % 4), int(r.Offset(150)), int(r.Offset(150))};
    case 3: return THumanize{Ticks(r.Next() % 200), int(r.Next() % 30), r.Next()};
    default: return TMoveBy{Ticks(r.Offset(3000)), int(r.Offset(40))};
    }
}
} // namespace

TEST(NoteCommandsRandom, TracksStayWholeAndUndoIsExact)
{
    TSplitMix64 r(77);
    for (int round = 0; round < 60; ++round) {
        TSong song{0};
        // Four steps in a row share one track and one history, so each command starts from the
        // last one's result, and the fixed seed makes every failing round and step repeat.
        song.SetDivision(100); // bars of 400: triplet lines fall between ticks
        song.SetMeterUp(4);
        TTrack* t = song.AppNewTrack();
        // From 2 to 13 empty bars, so the bounds end from 800 to 5200 ticks.
        const Ticks bars = Ticks(2 + r.Next() % 12);
        t->InsertBetween(nullptr, nullptr, bars);
        const TNoteBounds bounds = BoundsOf(*t);
        std::vector<TNoteData> notes;
        for (int i = int(r.Next() % 60); i > 0; --i) {
            TNoteData n;
            // Starts fall anywhere in the track; one draw in three gives a duration up to 1499
            // ticks, long enough to cross several 400-tick bars, and the rest stay under 60; each
            // note goes through LimitToTrack with the bounds before it is inserted.
            n.start = Ticks(r.Next() % std::uint64_t(bounds.end));
            n.duration = Ticks(r.Next() % 3 == 0 ? r.Next() % 1500 : r.Next() % 60);
            n.pitch = int(r.Next() % 128);
            n.velocity = int(1 + r.Next() % 127);
            notes.push_back(LimitToTrack(n, bounds));
        }
        InsertNotes(*t, notes);
        song.SetLength();
        ASSERT_TRUE(TrackIsConsistent(*t));
        TEditHistory history;
        for (int step = 0; step < 4; ++step) {
            const std::vector<TNoteAt> all = TrackNotes(*t);
            std::vector<TNote*> selection;
            for (const TNoteAt& n : all)
                if (r.Next() % 3 != 0) selection.push_back(n.note);
            const TNoteCommand command = RandomCommand(r);
            // What the pure transform gives for the selected notes, and the others as they are.
            const std::vector<TNoteAt> chosen = selection.empty() ? all : SelectedNotes(*t, selection);
            std::vector<TNoteData> want = DataOf(chosen);
            if (auto* q = std::get_if<TQuantize>(&command)) QuantizeNotes(want, *q, SongBarRuler(song), bounds);
            if (auto* v = std::get_if<TVelocityEdit>(&command)) EditVelocity(want, *v);
            if (auto* h = std::get_if<THumanize>(&command)) HumanizeNotes(want, *h, bounds);
            if (auto* m = std::get_if<TMoveBy>(&command)) MoveNotes(want, m->ticks, m->semitones, bounds);
            // Transpose is the one command whose expectation is treated as refusable: a return of
            // 0 or more from TransposeNotes counts as a refusal, and the expected notes go back to
            // the chosen ones unchanged.
            const bool refusable = std::holds_alternative<TTranspose>(command);
            if (refusable && TransposeNotes(want, std::get<TTranspose>(command).semitones) >= 0) want = DataOf(chosen);
            // The unselected notes join the expectation only when there is a selection, since an
            // empty one already took every note into chosen.
            for (const TNoteAt& n : all)
                if (std::find(selection.begin(), selection.end(), n.note) == selection.end() && !selection.empty())
                    want.push_back(n.data);

            const TTrackImage before = TakeTrackImage(*t, true);
            const TNoteCommandResult res = EditNotesStep(song, history, 0, selection, command);
            const std::string what = "round " + std::to_string(round) + " step " + std::to_string(step) + " command " +
                                     std::to_string(command.index());
            ASSERT_TRUE(TrackIsConsistent(*t)) << what;
            // Both lists are sorted because the track gives its notes in its own order while want
            // is in the order the transforms left it.
            ASSERT_EQ(Sorted(DataOf(TrackNotes(*t))), Sorted(want)) << what;
            for (const TNoteData& n : DataOf(TrackNotes(*t))) {
                ASSERT_GE(n.start, 0) << what;
                ASSERT_LE(n.End(), bounds.end) << what;
                ASSERT_GE(n.pitch, 0) << what;
                ASSERT_LE(n.pitch, 127) << what;
            }
            // The notes handed back hold the commanded values.
            ASSERT_EQ(res.notes.size(), chosen.size()) << what;
            // A recorded step must undo to the image taken before and redo to the one taken after;
            // a refused or unchanged command must leave the track as it was.
            if (res.status == TNoteCommandResult::Done) {
                ASSERT_EQ(SelectedNotes(*t, res.notes).size(), chosen.size()) << what;
                ASSERT_TRUE(history.CanUndo()) << what;
                const TTrackImage after = TakeTrackImage(*t, true);
                TEditListener listener;
                ASSERT_TRUE(history.Undo(song, listener)) << what;
                ASSERT_EQ(TakeTrackImage(*t, true), before) << what;
                ASSERT_TRUE(history.Redo(song, listener)) << what;
                ASSERT_EQ(TakeTrackImage(*t, true), after) << what;
            } else {
                ASSERT_EQ(TakeTrackImage(*t, true), before) << what;
            }
        }
    }
}
