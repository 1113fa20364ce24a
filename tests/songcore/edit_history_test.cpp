// The edit history: copies of tracks and settings put back exactly, each kind of change undone
// and redone, steps that join, the saved mark, and the memory bound.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

#include "invariants.h"
#include "songcore/edit_history.h"

namespace {
// Everything an edit may change, as values: every track whole and the settings.
struct SongState {
    // Compared with the defaulted ==, so any difference in a track image, in the settings or in
    // the solo index makes two states unequal.
    std::vector<TTrackImage> tracks;
    TSongSettings settings;
    int solo = -1;
    bool operator==(const SongState&) const = default;
};

// Captures the song as plain values, so it can be compared after the live objects have changed.
// Tracks are taken in index order, so inserting or removing a track shifts every later entry.
SongState StateOf(const TSong& s)
{
    SongState st;
    for (int i = 0; i < s.GetTracksNum(); ++i) st.tracks.push_back(TakeTrackImage(*s.GetTrack(i), true));
    st.settings = TakeSongSettings(s);
    st.solo = s.GetSoloNum();
    return st;
}

// Stops at the first inconsistent track and adds that track's index to the message.
testing::AssertionResult SongIsConsistent(const TSong& s)
{
    for (int i = 0; i < s.GetTracksNum(); ++i)
        if (testing::AssertionResult r = TrackIsConsistent(*s.GetTrack(i)); !r) return r << " (track " << i << ")";
    return testing::AssertionSuccess();
}

// Records what Undo and Redo report.
struct Log : TEditListener {
    // The lines are kept in the order the callbacks arrive; that order is what the test of undo
    // and redo order checks.
    std::vector<std::string> lines;
    void RemovingTrack(int i) override { lines.push_back("removing " + std::to_string(i)); }
    void TrackRemoved(int i) override { lines.push_back("removed " + std::to_string(i)); }
    void TrackInserted(int i) override { lines.push_back("inserted " + std::to_string(i)); }
    void TrackChanged(int i, bool p, bool c) override
    {
        // For example, a content-only change to track 1 is logged as "changed 1 content".
        lines.push_back("changed " + std::to_string(i) + (p ? " properties" : "") + (c ? " content" : ""));
    }
    void SettingsChanged(const TSongSettings&, const TSongSettings& to) override
    {
        lines.push_back("settings tempo " + std::to_string(to.tempo));
    }
};

class EditHistoryTest : public testing::Test {
protected:
    // SetUp runs once per test, so every case in a loop shares this song and has to leave it as it
    // found it.
    void SetUp() override
    {
        song.SetTempo(120);
        for (int k = 0; k < 3; ++k) {
            TTrack* t = song.AppNewTrack();
            // Creates five empty bars on an empty track; the cases use bars 1 through 5.
            t->InsertBetween(nullptr, nullptr, 5);
            t->SetName(("track " + std::to_string(k)).c_str());
            t->SetChannel(k + 1);
            // The volume is 100 minus the index, so the three tracks' starting controllers differ.
            t->AppStartingCtrl(0, 0xB0, 7, 100 - k);
            t->AppStartingCtrl(0, 0xB0, 10, 64);
            AddNote(*t, 1, 100, 1500, 60 + k);  // reaches bars 2, 3 and 4
            AddNote(*t, 2, 0, 900, 64);         // reaches bar 3
            AddNote(*t, 2, 10, 100, 67);
            BarAt(*t, 3)->InsertCtrl(new TCtrl(20, 0xB0, 1, 5));
            BarAt(*t, 3)->InsertCtrl(new TCtrl(20, 0xE0, 0, 64));
        }
        song.SetLength();
    }
    TSong song{0};
    TEditHistory history;
};

// One edit: what it touches, then what it does.
struct EditCase {
    const char* name;
    std::function<void(TSong&, TEditHistory&)> edit;
};

const EditCase kCases[] = {
    {"insert a note across bars",
     [](TSong& s, TEditHistory& h) {
         h.TouchTrack(1, true);
         AddNote(*s.GetTrack(1), 3, 400, 700, 72);
     }},
    {"insert a note that joins another",
     [](TSong& s, TEditHistory& h) {
         h.TouchTrack(0, true);
         // Overlaps the pitch-64 note in bar 2 that runs from 0 to 900.
         AddNote(*s.GetTrack(0), 2, 850, 400, 64);
     }},
    {"erase a long note",
     [](TSong& s, TEditHistory& h) {
         h.TouchTrack(2, true);
         TBar* b = BarAt(*s.GetTrack(2), 1);
         b->ClearNote(static_cast<TNote*>(b->GetFirst()));
     }},
    {"cut bars",
     [](TSong& s, TEditHistory& h) {
         h.TouchTrack(0, true);
         // The clipboard track is local to this edit, so only track 0, which loses its bars, is
         // touched.
         TTrack clip(&s);
         clip.Cut(BarAt(*s.GetTrack(0), 2), 2);
     }},
    {"paste insert",
     [](TSong& s, TEditHistory& h) {
         TTrack clip(&s);
         // Copy leaves the source track unchanged, so only the track being pasted into is touched.
         clip.Copy(BarAt(*s.GetTrack(0), 1), 3);
         h.TouchTrack(1, true);
         clip.PasteInsert(s.GetTrack(1), BarAt(*s.GetTrack(1), 2));
     }},
    {"paste merge",
     [](TSong& s, TEditHistory& h) {
         TTrack clip(&s);
         clip.Copy(BarAt(*s.GetTrack(0), 1), 3);
         h.TouchTrack(2, true);
         clip.PasteMerge(s.GetTrack(2), BarAt(*s.GetTrack(2), 3));
     }},
    {"clear bars",
     [](TSong& s, TEditHistory& h) {
         h.TouchTrack(1, true);
         s.GetTrack(1)->ClearBars(BarAt(*s.GetTrack(1), 1), BarAt(*s.GetTrack(1), 2));
     }},
    {"insert empty bars",
     [](TSong& s, TEditHistory& h) {
         h.TouchTrack(1, true);
         s.GetTrack(1)->InsertEmpty(BarAt(*s.GetTrack(1), 3), 2);
     }},
    {"add a bar",
     [](TSong& s, TEditHistory& h) {
         h.TouchTrack(2, true);
         s.GetTrack(2)->InsertBetween(s.GetTrack(2)->GetLast(), nullptr, 1);
     }},
    {"append a track",
     [](TSong& s, TEditHistory& h) {
         s.InsertNewTrack(s.GetTracksNum());
         // Only the insertion is reported, yet redo is expected to bring back channel 2 as well.
         s.GetTrack(3)->SetChannel(2);
         h.TrackInserted(3);
     }},
    {"insert a track",
     [](TSong& s, TEditHistory& h) {
         s.InsertNewTrack(1);
         h.TrackInserted(1);
     }},
    {"delete a track",
     [](TSong& s, TEditHistory& h) {
         h.RemovingTrack(1);
         s.DeleteTrack(1);
     }},
    {"merge a later track into an earlier one",
     [](TSong& s, TEditHistory& h) {
         // The merge target is touched and the source reported as removed, both in the same step,
         // before either changes.
         h.TouchTrack(0, true);
         h.RemovingTrack(2);
         s.GetTrack(2)->PasteMerge(s.GetTrack(0), s.GetTrack(0)->GetFirst());
         s.DeleteTrack(2);
     }},
    {"merge an earlier track into a later one",
     [](TSong& s, TEditHistory& h) {
         h.TouchTrack(2, true);
         h.RemovingTrack(0);
         s.GetTrack(0)->PasteMerge(s.GetTrack(2), s.GetTrack(2)->GetFirst());
         s.DeleteTrack(0);
     }},
    {"change a track and then delete it",
     [](TSong& s, TEditHistory& h) {
         // The track is changed and then deleted within one step, so undo has to bring it back
         // with its content from before the change.
         h.TouchTrack(1, true);
         s.GetTrack(1)->ClearBars(BarAt(*s.GetTrack(1), 1), BarAt(*s.GetTrack(1), 5));
         h.RemovingTrack(1);
         s.DeleteTrack(1);
     }},
    {"rename a track",
     [](TSong& s, TEditHistory& h) {
         // The second argument is false here because only the name changes, not the bars.
         h.TouchTrack(0, false);
         s.GetTrack(0)->SetName("lead");
     }},
    {"change channel and program",
     [](TSong& s, TEditHistory& h) {
         h.TouchTrack(0, false);
         h.TouchSettings();
         s.GetTrack(0)->SetChannel(9);
         s.GetTrack(0)->SetProgram(33);
         s.GetTrack(0)->SetInstrument("Bass");
     }},
    {"song title, tempo, volume, transposition",
     [](TSong& s, TEditHistory& h) {
         h.TouchSettings();
         s.SetName("Song");
         s.SetTempo(90);
         s.SetVolume(80);
         s.SetTranspose(-3);
     }},
};
}  // namespace

TEST_F(EditHistoryTest, EachEditIsUndoneAndRedoneExactly)
{
    // Each case starts from a cleared history. It must undo back to the state from before the
    // edit, redo to the state after it, then undo again so the shared song is back to its start
    // for the next case.
    for (const EditCase& c : kCases) {
        SCOPED_TRACE(c.name);
        history.Clear();
        const SongState before = StateOf(song);
        history.Begin(song);
        c.edit(song, history);
        song.SetLength();
        ASSERT_TRUE(history.End()) << "the edit changed nothing";
        const SongState after = StateOf(song);
        ASSERT_NE(before, after);
        ASSERT_TRUE(SongIsConsistent(song));
        Log log;
        ASSERT_TRUE(history.Undo(song, log));
        EXPECT_EQ(StateOf(song), before);
        EXPECT_TRUE(SongIsConsistent(song));
        // After Clear this is the only step, so once it is undone nothing is left to undo.
        EXPECT_FALSE(history.CanUndo());
        ASSERT_TRUE(history.Redo(song, log));
        EXPECT_EQ(StateOf(song), after);
        EXPECT_TRUE(SongIsConsistent(song));
        // Back to the start for the next case.
        ASSERT_TRUE(history.Undo(song, log));
        ASSERT_EQ(StateOf(song), before);
    }
}

TEST_F(EditHistoryTest, UndoTellsTheChangesInTheOrderTheyHappen)
{
    // Track 0 is merged into track 2 and then deleted, so the target becomes index 1. Undo reports
    // "changed 1 content" before "inserted 0", the reverse of redo, so each index is valid when it
    // is reported.
    history.Begin(song);
    history.TouchTrack(2, true);
    history.RemovingTrack(0);
    song.GetTrack(0)->PasteMerge(song.GetTrack(2), song.GetTrack(2)->GetFirst());
    song.DeleteTrack(0);
    history.End();
    Log undo, redo;
    history.Undo(song, undo);
    EXPECT_EQ(undo.lines, (std::vector<std::string>{"changed 1 content", "inserted 0"}));
    history.Redo(song, redo);
    EXPECT_EQ(redo.lines, (std::vector<std::string>{"removing 0", "removed 0", "changed 1 content"}));
}

TEST_F(EditHistoryTest, AnEditThatChangesNothingIsNoStep)
{
    // Touching without changing anything, including setting the tempo back to its current 120,
    // makes End report false and records no step.
    history.Begin(song);
    history.TouchTrack(0, true);
    history.TouchSettings();
    song.SetTempo(120);
    EXPECT_FALSE(history.End());
    EXPECT_FALSE(history.CanUndo());
}

TEST_F(EditHistoryTest, NestedStepsMakeOneStep)
{
    // An inner End returns false while the outer step is still open. The outer End closes a single
    // step that holds both changes, so one undo restores the tempo and the name together.
    history.Begin(song);
    history.TouchSettings();
    song.SetTempo(100);
    history.Begin(song);
    history.TouchTrack(0, false);
    song.GetTrack(0)->SetName("inner");
    EXPECT_FALSE(history.End());
    EXPECT_TRUE(history.IsOpen());
    EXPECT_TRUE(history.End());
    EXPECT_EQ(history.UndoSteps(), 1u);
    Log log;
    history.Undo(song, log);
    EXPECT_EQ(song.GetTempo(), 120);
    EXPECT_STREQ(song.GetTrack(0)->GetName(), "track 0");
}

TEST_F(EditHistoryTest, ListeningSettingsStayWhenATrackIsPutBack)
{
    // Mute and own volume set after the step are not undone. Undo puts back the track's content
    // while keeping those values.
    history.Begin(song);
    history.TouchTrack(0, true);
    AddNote(*song.GetTrack(0), 4, 0, 10, 50);
    history.End();
    song.GetTrack(0)->SetMute(1);
    song.GetTrack(0)->SetVolume(7);
    Log log;
    history.Undo(song, log);
    EXPECT_EQ(song.GetTrack(0)->GetMute(), 1);
    EXPECT_EQ(song.GetTrack(0)->GetOwnVolume(), 7);
    // A deleted track comes back with its own.
    history.Begin(song);
    history.RemovingTrack(0);
    song.DeleteTrack(0);
    history.End();
    history.Undo(song, log);
    EXPECT_EQ(song.GetTrack(0)->GetMute(), 1);
    EXPECT_EQ(song.GetTrack(0)->GetOwnVolume(), 7);
}

TEST_F(EditHistoryTest, StepsWithTheSameKeyJoinUntilSomethingComesBetween)
{
    // Three steps with key 7 join into one step from tempo 120 to 123. The keyless volume step and
    // the later key-7 step then stand alone, making 3 steps. Tracing the undos gives 130 back to
    // 123, then the volume undone with the tempo still 123, then 120.
    for (int tempo : {121, 122, 123}) {
        history.Begin(song);
        history.TouchSettings();
        song.SetTempo(tempo);
        history.End(7);
    }
    EXPECT_EQ(history.UndoSteps(), 1u);
    history.Begin(song);
    history.TouchSettings();
    song.SetVolume(50);
    history.End();  // no key: a step of its own
    history.Begin(song);
    history.TouchSettings();
    song.SetTempo(130);
    history.End(7);  // another step came between
    EXPECT_EQ(history.UndoSteps(), 3u);
    Log log;
    history.Undo(song, log);
    history.Undo(song, log);
    EXPECT_EQ(song.GetTempo(), 123);
    history.Undo(song, log);
    EXPECT_EQ(song.GetTempo(), 120);
}

TEST_F(EditHistoryTest, TheSavedMarkFollowsTheSteps)
{
    // The mark starts at the cleared history. After "a" it is moved one step on, and undoing to
    // the start then leaves the saved state.
    history.Clear();
    EXPECT_TRUE(history.IsAtSaved());
    Log log;
    const auto rename = [&](const char* n) {
        history.Begin(song);
        history.TouchTrack(0, false);
        song.GetTrack(0)->SetName(n);
        history.End();
    };
    rename("a");
    EXPECT_FALSE(history.IsAtSaved());
    history.MarkSaved();
    rename("b");
    EXPECT_FALSE(history.IsAtSaved());
    history.Undo(song, log);
    EXPECT_TRUE(history.IsAtSaved());
    history.Undo(song, log);
    EXPECT_FALSE(history.IsAtSaved());
    history.Redo(song, log);
    EXPECT_TRUE(history.IsAtSaved());
    // A new edit after an undo: the saved state can no longer be reached by redo.
    history.Undo(song, log);
    // The new edit drops the redo step that led to the saved state, so no position is at the saved
    // mark any more.
    rename("c");
    EXPECT_FALSE(history.IsAtSaved());
    history.Undo(song, log);
    EXPECT_FALSE(history.IsAtSaved());
    EXPECT_FALSE(history.CanUndo());
}

TEST_F(EditHistoryTest, MemoryAndStepsAreBounded)
{
    // The limits are a 200 KiB budget and 1000 steps. The history may exceed the budget only while
    // it holds a single step, and the oldest steps are dropped, leaving between 10 and 200.
    TEditHistory small(200 * 1024, 1000);
    for (int k = 0; k < 200; ++k) {
        small.Begin(song);
        small.TouchTrack(k % 3, true);
        AddNote(*song.GetTrack(k % 3), 1 + k % 5, k, 30, 40 + k % 40);
        small.End();
        ASSERT_TRUE(small.Bytes() <= 200 * 1024 || small.UndoSteps() == 1);
    }
    EXPECT_LT(small.UndoSteps(), 200u);
    EXPECT_GT(small.UndoSteps(), 10u);
    // Nine steps set the tempo from 60 to 68 and only the last five are kept. Undoing all of them
    // stops at 63, the tempo before the oldest kept step, which is not the state counted as saved.
    TEditHistory few(std::size_t(1) << 30, 5);
    for (int k = 0; k < 9; ++k) {
        few.Begin(song);
        few.TouchSettings();
        song.SetTempo(60 + k);
        few.End();
    }
    EXPECT_EQ(few.UndoSteps(), 5u);
    Log log;
    while (few.Undo(song, log)) {}
    EXPECT_EQ(song.GetTempo(), 63);
    EXPECT_FALSE(few.IsAtSaved());
}

TEST_F(EditHistoryTest, RandomEditsUndosAndRedosEndWhereAPlainReplayEnds)
{
    // The fixed seed makes the 600 rounds repeatable. Each round is an edit six times in ten, an
    // undo twice in ten, and a redo twice in ten.
    std::mt19937 rng(17);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const SongState start = StateOf(song);
    struct Edit {
        int kind, a, b, c;
    };
    std::vector<Edit> done, undone;
    // With a null history this is the plain replay. Tracks are picked by index modulo the current
    // count, so the replay picks the same tracks because it starts from the same state.
    const auto run = [&](TSong& s, TEditHistory* h, const Edit& e) {
        if (h) h->Begin(s);
        const int n = s.GetTracksNum();
        const int t = e.a % n;
        TTrack& track = *s.GetTrack(t);
        const Ticks bars = track.GetBarsNum();
        switch (e.kind) {
        case 0:
            if (h) h->TouchTrack(t, true);
            if (bars) AddNote(track, 1 + e.b % bars, e.c % 480, 1 + e.c % 1400, 50 + e.b % 20);
            break;
        case 1:
            if (h) h->TouchTrack(t, true);
            // A track with a single bar keeps it, since this case removes a bar only when there
            // are more.
            if (bars > 1) track.RemoveBars(BarAt(track, 1 + e.b % bars), BarAt(track, 1 + e.b % bars));
            break;
        case 2:
            if (h) h->TouchTrack(t, true);
            // A track with no bars, such as one added by case 3, gets its bars inserted with no
            // bar to insert before.
            track.InsertEmpty(bars ? BarAt(track, 1 + e.b % bars) : nullptr, 1 + e.c % 2);
            break;
        case 3:
            if (n < 8) {
                s.InsertNewTrack(e.b % (n + 1));
                if (h) h->TrackInserted(e.b % (n + 1));
            }
            break;
        case 4:
            if (n > 1) {
                if (h) h->RemovingTrack(t);
                s.DeleteTrack(t);
            }
            break;
        case 5: {
            const int src = e.b % n;
            // Merging a track into itself is skipped. The step then changes nothing and records
            // nothing.
            if (src == t) break;
            if (h) {
                h->TouchTrack(t, true);
                h->RemovingTrack(src);
            }
            s.GetTrack(src)->PasteMerge(&track, track.GetFirst());
            s.DeleteTrack(src);
            break;
        }
        case 6:
            if (h) h->TouchTrack(t, true);
            if (bars) track.ClearBars(BarAt(track, 1 + e.b % bars), BarAt(track, 1 + e.b % bars));
            break;
        default:
            if (h) {
                h->TouchTrack(t, false);
                h->TouchSettings();
            }
            track.SetName(("n" + std::to_string(e.c)).c_str());
            s.SetTempo(60 + e.c % 100);
            break;
        }
        s.SetLength();
        if (h) h->End();
    };
    Log log;
    for (int k = 0; k < 600; ++k) {
        const int what = pick(0, 9);
        if (what < 6) {
            const Edit e{pick(0, 7), pick(0, 100), pick(0, 100), pick(0, 5000)};
            const SongState before = StateOf(song);
            run(song, &history, e);
            // An edit that changes nothing is neither counted nor allowed to clear the redo list,
            // as End leaves no step for it.
            if (StateOf(song) != before) {
                done.push_back(e);
                undone.clear();
            }
        } else if (what < 8) {
            if (history.Undo(song, log)) {
                undone.push_back(done.back());
                done.pop_back();
            }
        } else if (history.Redo(song, log)) {
            done.push_back(undone.back());
            undone.pop_back();
        }
        ASSERT_TRUE(SongIsConsistent(song)) << "after step " << k;
        // The test's two lists must mirror the history's undo and redo counts after every round.
        ASSERT_EQ(history.UndoSteps(), done.size());
        ASSERT_EQ(history.RedoSteps(), undone.size());
    }
    // The plain replay: the starting song built again from its copies, then the surviving edits.
    TSong fresh{0};
    fresh.SetTempo(120);
    for (int k = 0; k < 3; ++k) {
        TTrack* t = fresh.AppNewTrack();
        PutTrackImage(*t, start.tracks[static_cast<std::size_t>(k)], true);
    }
    fresh.SetLength();
    ASSERT_EQ(StateOf(fresh), start);
    for (const Edit& e : done) run(fresh, nullptr, e);
    EXPECT_EQ(StateOf(fresh), StateOf(song));
    // And every step back leads to the start.
    while (history.Undo(song, log)) {}
    EXPECT_EQ(StateOf(song), start);
}
