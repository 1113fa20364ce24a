// The bar commands across a meter change: each bar keeps its meter (the meter map is edited with
// the bars), the other tracks keep their events in their bars, tempo changes go with cut bars
// and move with the music after them, a paste that would leave notes past their bar's end is
// refused with nothing changed, and undo and redo through the edit history give back exactly the
// song before and after.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "invariants.h"
#include "songcore/bar_edits.h"
#include "songcore/edit_history.h"
#include "songcore/song_image.h"
#include "songcore/songcore.h"

namespace {

TMeter M(int n, int d) { return DefaultMeter(n, d); }

// 4/4 at 96 (384 a bar) with a 3/4 bar (288) as bar 3: bars start at 0, 384, 768, 1056, 1440.
// Track 0: a note in each bar; track 1: a note at 10 in each of 6 bars. Tempo changes at 800
// (inside bar 3) and 1500 (inside bar 5).
struct Fixture {
    TSong song{0};
    Fixture()
    {
        song.SetDivision(96);
        song.SetMeter(M(4, 4));
        song.SetMeterChanges({{768, M(3, 4)}, {1056, M(4, 4)}});
        song.SetTempoChanges({{800, 400000}, {1500, 300000}});
        TTrack* a = song.AppNewTrack();
        a->InsertBetween(nullptr, nullptr, 5);
        AddNote(*a, 1, 0, 96, 60);
        AddNote(*a, 2, 100, 96, 62);
        AddNote(*a, 3, 50, 200, 64);
        AddNote(*a, 4, 300, 50, 65);
        AddNote(*a, 5, 0, 96, 67);
        TTrack* b = song.AppNewTrack();
        b->InsertBetween(nullptr, nullptr, 6);
        for (int bar = 1; bar <= 6; ++bar) AddNote(*b, bar, 10, 20, 70 + bar);
        song.SetLength();
    }
    struct State {
        TSongSettings settings;
        std::vector<TTrackImage> tracks;
        bool operator==(const State&) const = default;
    };
    State Take() const
    {
        State s{TakeSongSettings(song), {}};
        for (int i = 0; i < song.GetTracksNum(); ++i) s.tracks.push_back(TakeTrackImage(*song.GetTrack(i), true));
        return s;
    }
    void Consistent() const
    {
        for (int i = 0; i < song.GetTracksNum(); ++i) EXPECT_TRUE(TrackIsConsistent(*song.GetTrack(i))) << i;
    }
};

struct NoListener : TEditListener {};

// Runs edit inside a step of history and checks undo and redo give back the states exactly.
template <class F> std::string Step(Fixture& f, F edit)
{
    TEditHistory history;
    const Fixture::State before = f.Take();
    history.Begin(f.song);
    history.TouchSettings();
    for (int i = 0; i < f.song.GetTracksNum(); ++i) history.TouchTrack(i, true);
    const std::string refusal = edit();
    history.End();
    f.Consistent();
    const Fixture::State after = f.Take();
    if (!refusal.empty()) {
        EXPECT_EQ(after, before) << "a refused command changes nothing";
        EXPECT_FALSE(history.CanUndo());
        return refusal;
    }
    NoListener listener;
    EXPECT_TRUE(history.Undo(f.song, listener));
    EXPECT_EQ(f.Take(), before) << "undo";
    f.Consistent();
    EXPECT_TRUE(history.Redo(f.song, listener));
    EXPECT_EQ(f.Take(), after) << "redo";
    f.Consistent();
    return refusal;
}

TEST(BarEdits, CutTakesTheBarsMeterAndItsTempoChange)
{
    Fixture f;
    TTrack clipboard(&f.song);
    TBarClip clip;
    EXPECT_EQ(Step(f, [&] { return CutSongBars(f.song, 0, 2, 1, clipboard, clip); }), "");
    // The 3/4 bar is gone from the map: 4/4 throughout.
    EXPECT_TRUE(f.song.GetMeterChanges().empty());
    EXPECT_EQ(f.song.GetMeter(), M(4, 4));
    EXPECT_EQ(AllNotes(*f.song.GetTrack(0)),
              (std::vector<std::string>{"1:0+96@60", "2:100+96@62", "3:300+50@65", "4:0+96@67"}));
    // The other track keeps its events in its bars.
    EXPECT_EQ(NotesOf(*f.song.GetTrack(1), 3), (std::vector<std::string>{"10+20@73"}));
    // The change inside the cut bar went with it; the one after moved with the music.
    EXPECT_EQ(f.song.GetTempoChanges(), (std::vector<TTempoChange>{{1500 - 288, 300000}}));
    EXPECT_EQ(clip.meters, (std::vector<TMeter>{M(3, 4)}));
    EXPECT_EQ(clip.lengths, (std::vector<Ticks>{288}));
    EXPECT_EQ(clip.tempi, (std::vector<TTempoChange>{{32, 400000}}));
    EXPECT_EQ(clipboard.GetFirst()->BarLength(), 288);

    // Pasted back in front of bar 1: the 3/4 bar and its tempo change come first.
    EXPECT_EQ(Step(f, [&] { return PasteSongBars(f.song, 0, 0, clipboard, clip, false); }), "");
    EXPECT_EQ(f.song.GetMeter(), M(3, 4));
    EXPECT_EQ(f.song.GetMeterChanges(), (std::vector<TMeterChange>{{288, M(4, 4)}}));
    EXPECT_EQ(f.song.GetTempoChanges(), (std::vector<TTempoChange>{{32, 400000}, {1500, 300000}}));
    EXPECT_EQ(NotesOf(*f.song.GetTrack(0), 1), (std::vector<std::string>{"50+200@64"}));
    EXPECT_EQ(NotesOf(*f.song.GetTrack(0), 2), (std::vector<std::string>{"0+96@60"}));
}

TEST(BarEdits, MergeKeepsTimesFromTheBarStartAndRefusesWhatWouldNotFit)
{
    Fixture f;
    // The 3/4 bar's notes merged into 4/4 bar 2: they fit.
    TTrack three(&f.song);
    three.Copy(BarAt(*f.song.GetTrack(0), 3), 1);
    const TBarClip threeClip = ClipOfBars(f.song, 2, 1);
    EXPECT_EQ(Step(f, [&] { return PasteSongBars(f.song, 0, 1, three, threeClip, true); }), "");
    EXPECT_EQ(NotesOf(*f.song.GetTrack(0), 2), (std::vector<std::string>{"50+200@64", "100+96@62"}));
    EXPECT_EQ(f.song.GetMeterChanges(), (std::vector<TMeterChange>{{768, M(3, 4)}, {1056, M(4, 4)}}));
    // Its tempo change came at its place in bar 2 (384 + 32).
    EXPECT_EQ(f.song.GetTempoChanges(), (std::vector<TTempoChange>{{416, 400000}, {800, 400000}, {1500, 300000}}));

    // 4/4 bar 4 (a note at 300) merged into the 3/4 bar: refused, nothing changed.
    TTrack four(&f.song);
    four.Copy(BarAt(*f.song.GetTrack(0), 4), 1);
    const TBarClip fourClip = ClipOfBars(f.song, 3, 1);
    const std::string refusal = Step(f, [&] { return PasteSongBars(f.song, 0, 2, four, fourClip, true); });
    EXPECT_NE(refusal.find("Bar 3 of track 0"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("3/4"), std::string::npos) << refusal;
}

TEST(BarEdits, InsertEmptyTakesTheMeterOfTheBarItGoesInFrontOf)
{
    Fixture f;
    EXPECT_EQ(Step(f, [&] { return InsertEmptySongBars(f.song, 0, 2, 2); }), "");
    // Bars 3 and 4 are new 3/4 bars, bar 5 the old one, then 4/4 from 384 x 2 + 288 x 3.
    EXPECT_EQ(f.song.GetMeterChanges(), (std::vector<TMeterChange>{{768, M(3, 4)}, {1632, M(4, 4)}}));
    EXPECT_EQ(NotesOf(*f.song.GetTrack(0), 5), (std::vector<std::string>{"50+200@64"}));
    EXPECT_TRUE(NotesOf(*f.song.GetTrack(0), 3).empty());
    // The tempo changes from bar 3 on moved by the two bars.
    EXPECT_EQ(f.song.GetTempoChanges(), (std::vector<TTempoChange>{{800 + 576, 400000}, {1500 + 576, 300000}}));
    // Track 1's bar 4 (a note at 10) is now a 3/4 bar: it fits.
    EXPECT_EQ(NotesOf(*f.song.GetTrack(1), 4), (std::vector<std::string>{"10+20@74"}));

    // A note at 300 in track 1's bar 4 would not fit the 3/4 bar it would become: refused.
    Fixture g;
    AddNote(*g.song.GetTrack(1), 4, 300, 20, 90);
    const std::string refusal = Step(g, [&] { return InsertEmptySongBars(g.song, 0, 2, 2); });
    EXPECT_NE(refusal.find("Bar 4 of track 1"), std::string::npos) << refusal;
}

TEST(BarEdits, ClearLeavesBothMaps)
{
    Fixture f;
    const auto meters = f.song.GetMeterChanges();
    const auto tempi = f.song.GetTempoChanges();
    TTrack* t = f.song.GetTrack(0);
    t->ClearBars(BarAt(*t, 2), BarAt(*t, 4));
    f.Consistent();
    EXPECT_EQ(f.song.GetMeterChanges(), meters);
    EXPECT_EQ(f.song.GetTempoChanges(), tempi);
    EXPECT_TRUE(NotesOf(*t, 3).empty());
}

} // namespace
