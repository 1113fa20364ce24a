// A song's bars are its meter map's: tracks built by the append path, notes across bar lines
// of different lengths, a new meter map keeping every event at its tick, and the traversal the
// scheduler and the writer use giving every event its absolute tick, for a table of maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "invariants.h"
#include "songcore/rebar.h"
#include "songcore/songcore.h"

namespace {

TMeter M(int n, int d) { return DefaultMeter(n, d); }

// The maps every test here runs on, at 96 ticks a quarter.
struct MapCase {
    const char* name;
    TMeter first;
    std::vector<TMeterChange> changes;
};
const std::vector<MapCase> kMaps = {
    // 4/4 (384) with one 3/4 bar (288) as bar 3.
    {"4/4 with a 3/4 bar", M(4, 4), {{768, M(3, 4)}, {1056, M(4, 4)}}},
    // 6/8 throughout: bars of 288, beats of 48.
    {"6/8", M(6, 8), {}},
    // 7/8 (336) for two bars, then 5/4 (480).
    {"7/8 then 5/4", M(7, 8), {{672, M(5, 4)}}},
    // A change inside a bar (as a file may have it): 4/4, then 3/4 at 500, inside bar 2.
    {"a change mid-bar", M(4, 4), {{500, M(3, 4)}}},
};

// Notes as (absolute tick, duration, pitch): some inside bars, some across one or more bar lines
// of different lengths, one ending exactly on a bar line.
struct AbsNote {
    Ticks at, duration;
    int pitch;
};
const std::vector<AbsNote> kNotes = {
    {0, 100, 60}, {300, 500, 62}, {380, 1200, 64}, {700, 68, 65}, {1000, 96, 67}, {1500, 30, 69},
};

// Builds t by the append path: the note-ons in time order with their note-offs.
void BuildNotes(TTrack& t, const std::vector<AbsNote>& notes)
{
    struct Step {
        Ticks tick;
        int on;  // index of the note switched on, or -1 - index for its note-off
    };
    std::vector<Step> steps;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        steps.push_back({notes[i].at, int(i)});
        steps.push_back({notes[i].at + notes[i].duration, -1 - int(i)});
    }
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.tick < b.tick; });
    std::vector<TNote*> made(notes.size(), nullptr);
    Ticks now = 0;
    for (const Step& s : steps) {
        const Ticks delta = s.tick - now;
        now = s.tick;
        if (s.on >= 0)
            made[std::size_t(s.on)] = t.AppNewNote(delta, notes[std::size_t(s.on)].pitch, 90);
        else
            t.InsertNoteOff(delta, made[std::size_t(-1 - s.on)]);
    }
}

// Every note of t as "tick+duration@pitch" from an independent walk: bar i starts at the sum of
// the lengths of the map's bars before it, the map built afresh from the song's settings.
std::vector<std::string> NotesAt(const TSong& song, const TTrack& t)
{
    const TMeterMap map(song.GetDivision(), song.GetMeter(), song.GetMeterChanges());
    std::vector<std::string> out;
    std::int64_t start = 0;
    std::int32_t bar = 0;
    for (const TBar* b = t.GetFirst(); b; b = b->Next(), ++bar) {
        for (const TEvent* e = b->GetFirst(); e; e = e->Next())
            if (e->GetType() == EventType::Note) {
                const auto* n = static_cast<const TNote*>(e);
                out.push_back(std::to_string(start + n->GetStart()) + "+" + std::to_string(n->GetDuration()) + "@" +
                              std::to_string(n->GetPitch()));
            }
        start += map.Bar(bar).length;
    }
    return out;
}

std::vector<std::string> Expected(const std::vector<AbsNote>& notes)
{
    std::vector<std::string> out;
    for (const AbsNote& n : notes)
        out.push_back(std::to_string(n.at) + "+" + std::to_string(n.duration) + "@" + std::to_string(n.pitch));
    return out;
}

void SetUpSong(TSong& song, const MapCase& c)
{
    song.SetDivision(96);
    ASSERT_TRUE(song.SetMeter(c.first));
    ASSERT_TRUE(song.SetMeterChanges(c.changes));
}

TEST(MeterBars, EachBarHasItsMapsLengthAndNotesKeepTheirTicks)
{
    for (const MapCase& c : kMaps) {
        SCOPED_TRACE(c.name);
        TSong song(0);
        SetUpSong(song, c);
        TTrack* t = song.AppNewTrack();
        BuildNotes(*t, kNotes);
        song.SetLength();
        EXPECT_TRUE(TrackIsConsistent(*t));
        EXPECT_EQ(NotesAt(song, *t), Expected(kNotes));
        EXPECT_EQ(song.GetLength(), t->GetLast()->BarEnd());
    }
    // The mid-bar change: bar 2 runs 384 .. 500 and keeps 4/4; bar 3 is the first 3/4 bar.
    TSong song(0);
    SetUpSong(song, kMaps[3]);
    TTrack* t = song.AppNewTrack();
    BuildNotes(*t, kNotes);
    ASSERT_GE(t->GetBarsNum(), 3);
    EXPECT_EQ(BarAt(*t, 2)->BarStart(), 384);
    EXPECT_EQ(BarAt(*t, 2)->BarLength(), 116);
    EXPECT_EQ(BarAt(*t, 3)->BarStart(), 500);
    EXPECT_EQ(BarAt(*t, 3)->BarLength(), 288);
    // The note from 380 for 1200 ticks: bar 1, reaching bars 2 .. 6 (500 + 4 x 288 = 1652 > 1580).
    EXPECT_EQ(UnfinishedOf(*t, 6), (std::vector<std::string>{"380+1200@64"}));
    EXPECT_EQ(UnfinishedOf(*t, 5), (std::vector<std::string>{"212+96@67", "380+1200@64"}));
}

TEST(MeterBars, ANewMeterMapKeepsEveryEventAtItsTick)
{
    for (const MapCase& from : kMaps)
        for (const MapCase& to : kMaps) {
            SCOPED_TRACE(std::string(from.name) + " to " + to.name);
            TSong song(0);
            SetUpSong(song, from);
            TTrack* t = song.AppNewTrack();
            BuildNotes(*t, kNotes);
            song.SetLength();
            ASSERT_TRUE(song.SetMeterMap(to.first, to.changes, true));
            EXPECT_TRUE(TrackIsConsistent(*t));
            EXPECT_EQ(NotesAt(song, *t), Expected(kNotes));
            // The song's settings put back leave the bars alone (the history puts the tracks
            // back itself): a track put back from its image is the same track.
            const TTrackImage image = TakeTrackImage(*t, true);
            PutTrackImage(*t, image, false);
            EXPECT_TRUE(TrackIsConsistent(*t));
            EXPECT_EQ(TakeTrackImage(*t, true), image);
        }
}

// The traversal of the scheduler and the writer: every event's real start is its absolute
// tick; a looping track's second round starts at the track's length.
TEST(MeterBars, TheTraversalGivesEveryEventItsTick)
{
    for (const MapCase& c : kMaps) {
        SCOPED_TRACE(c.name);
        TSong song(0);
        SetUpSong(song, c);
        TTrack* t = song.AppNewTrack();
        BuildNotes(*t, kNotes);
        song.SetLength();
        t->SetLoop(1);
        std::vector<Ticks> starts;
        TEvent* e = t->StartTrack(0, 1);
        const Ticks length = t->TrackLength();
        while (e && e->GetRealStart() < 2 * length && starts.size() < 100) {
            if (e->GetType() == EventType::Note)
                starts.push_back(e->GetRealStart());
            e = t->GetNextEvent();
        }
        std::vector<Ticks> want;
        for (int round = 0; round < 2; ++round)
            for (const AbsNote& n : kNotes)
                want.push_back(round * length + n.at);
        EXPECT_EQ(starts, want);
        // Started in the middle: the first note from tick 1000 on is the one at 1000.
        TEvent* mid = t->StartTrack(1000, 1);
        while (mid && mid->GetType() != EventType::Note)
            mid = t->GetNextEvent();
        ASSERT_NE(mid, nullptr);
        EXPECT_EQ(mid->GetRealStart(), 1000);
    }
}

} // namespace
