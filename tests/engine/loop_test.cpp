// Looping over the loop range on the fake timer and clock: every note of every pass at its
// time, the notes sounding at the right edge ended there, the tracks' controllers and
// programs chased at the left edge, the position posted, the clock neither losing nor gaining
// time; a recording's ticks running on past the seam; without a range, the whole-song loop
// as before.
#include <algorithm>
#include <map>

#include "engine_support.h"
#include "songcore/cycle_takes.h"

using etest::AddNote;
using Strings = std::vector<std::string>;

namespace {

class Loop_ : public testing::Test, public etest::FakeSong {
protected:
    // A song of 4 bars (480 ticks each): a note before the range, notes in bars 2 and 3 (one
    // held over the range's right edge), one after it. The range is bars 2 .. 3 (0-based 1 .. 2),
    // ticks [480, 1440).
    void SetUp() override
    {
        TTrack* t = Track(4);
        AddNote(*t, 1, 0, 100, 59);
        AddNote(*t, 2, 0, 100, 60);
        AddNote(*t, 2, 400, 200, 62);  // into bar 3
        AddNote(*t, 3, 380, 100, 63);  // ends at the right edge
        AddNote(*t, 3, 440, 100, 64);  // held over the right edge
        AddNote(*t, 4, 0, 100, 67);    // after the range
        song.SetMasterLoop(1);
        ASSERT_TRUE(song.SetLoopRange(1, 2));
        ASSERT_EQ(song.LoopTicks(), (TLoopTicks{480, 1440}));
    }
};

TEST_F(Loop_, ThreePassesPlayEveryNoteAtItsTimeWithoutAGap)
{
    ASSERT_EQ(Start(), 1);
    RunMs(4 * (480 + 3 * 960 - 1)); // to just before the third seam
    Strings want = {"0: C0 02", "0: 90 3B 64", "100: 90 3B 00"};
    for (int pass = 0; pass < 3; ++pass) {
        const int o = 480 + pass * 960;
        const auto at = [&](int t, const char* bytes) { want.push_back(std::to_string(o + t) + ": " + bytes); };
        if (pass > 0) {
            // The seam: the note held over the right edge ends, the track starts again at the
            // left edge (its program again, as a start there sends it).
            at(0, "90 3F 00");
            at(0, "90 40 00");
            at(0, "C0 02");
        }
        at(0, "90 3C 64");
        at(100, "90 3C 00");
        at(400, "90 3E 64");
        at(600, "90 3E 00");
        at(860, "90 3F 64");
        at(920, "90 40 64");
    }
    EXPECT_EQ(Sent(), want);
    EXPECT_EQ(song.GetLoopWraps(), 2);
    EXPECT_TRUE(song.IsTimerRunning());
    // The position goes back to the left edge at each seam.
    Strings positions;
    for (const std::string& p : platform.PostedOf(PM_TIME))
        if (p == "0,480") positions.push_back(p);
    EXPECT_EQ(positions.size(), 3u) << "the first pass's start and two seams";
    song.Stop();
    RunMs(20'000);
    EXPECT_FALSE(song.IsPlaying());
    // Nothing hangs: every note-on has its note-off.
    std::map<std::string, int> sounding;
    for (const std::string& s : Sent()) {
        const std::size_t colon = s.find(": 90 ");
        if (colon == std::string::npos) continue;
        const std::string pitch = s.substr(colon + 5, 2);
        sounding[pitch] += s.substr(s.size() - 2) == "00" ? -1 : 1;
    }
    for (const auto& [pitch, n] : sounding) EXPECT_EQ(n, 0) << pitch;
}

TEST_F(Loop_, TheSeamTakesNoTimeOnTheClock)
{
    ASSERT_EQ(Start(), 1);
    RunMs(4 * (1440 + 960 + 100)); // two seams and 100 ticks
    // The anchor of the last seam is the wall time of the right edge on the first schedule.
    std::uint64_t micros = 0;
    Ticks tick = 0;
    song.GetPlayAnchor(micros, tick);
    EXPECT_EQ(tick, 480);
    EXPECT_EQ(micros, std::uint64_t(1440 + 960) * 4000);
    EXPECT_EQ(song.GetTime(), 480 + 120) << "armed for the second beat of the left edge's bar";
    // The program shows the left edge's bar as playing again (the step leaves that to it).
    TTrack* t = song.GetTrack(0);
    t->SetCurrentPlayAt(1440 - 1);
    EXPECT_EQ(t->GetCurrentPlayNum(), 3);
    t->SetCurrentPlayAt(480 + 100);
    EXPECT_EQ(t->GetCurrentPlayNum(), 2);
    EXPECT_EQ(t->GetCurrentPlay(), t->GetFirst()->Next());
}

TEST_F(Loop_, StartedInsideTheRangePlaysToItsEndThenLoops)
{
    ASSERT_EQ(Start(480 + 300), 1);
    RunMs(4 * (1440 - 780 + 100));
    const Strings got = Sent();
    // From 780 (tick on the clock 0): the note of 62 at 880, ... the seam at 660, note 60 at 660.
    EXPECT_NE(std::find(got.begin(), got.end(), "100: 90 3E 64"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "660: 90 3C 64"), got.end());
    EXPECT_EQ(std::find(got.begin(), got.end(), "660: 90 43 64"), got.end()) << "bar 4 is never reached";
}

TEST_F(Loop_, WithoutARangeTheWholeSongLoopStopsAndAsksForARestart)
{
    song.ClearLoopRange();
    EXPECT_TRUE(song.LoopTicks().Empty());
    ASSERT_EQ(Start(), 1);
    RunMs(10'000);
    EXPECT_FALSE(song.IsTimerRunning());
    EXPECT_EQ(platform.PostedOf(PM_START).size(), 1u);
    EXPECT_EQ(song.GetLoopWraps(), 0);
}

TEST_F(Loop_, WithLoopingOffTheRangeIsPlayedThrough)
{
    song.SetMasterLoop(0);
    ASSERT_EQ(Start(), 1);
    RunMs(10'000);
    EXPECT_EQ(song.GetLoopWraps(), 0);
    const Strings got = Sent();
    EXPECT_NE(std::find(got.begin(), got.end(), "1440: 90 43 64"), got.end());
}

TEST_F(Loop_, ARecordingsTicksRunOnPastTheSeam)
{
    const int index = song.SetUpRecord(0, 0, 0);
    song.SetTime(480);
    ASSERT_EQ(song.Record(), 1);
    song.SetUpPlay(0);
    ASSERT_EQ(song.Play(), 1);
    RunMs(4 * (960 + 200)); // one seam (at 960 on the clock), 200 ticks into the second pass
    platform.in->DeliverShort(0x643C90, 4 * (960 + 100)); // 100 ticks into the second pass
    platform.in->DeliverShort(0x003C80, 4 * (960 + 150));
    song.Stop();
    RunMs(20'000);
    song.StoreRecord();
    const TTrack* take = song.GetTrack(index);
    ASSERT_TRUE(take);
    std::vector<TEventValues> notes;
    for (const TEventValues& v : AllTrackEvents(*take))
        if (v.kind == TEventKind::Note) notes.push_back(v);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].start, 1440 + 100) << "unrolled: the second pass starts at 1440";
    EXPECT_EQ(notes[0].duration, 50);
    EXPECT_EQ(song.GetLoopWraps(), 1);
}

} // namespace
