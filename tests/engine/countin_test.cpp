// The count-in before a recording and the metronome's notes, on the fake timer and clock: the
// clicks at their times in the meter and tempo of the recording's start, nothing recorded
// during it, the recording's time after it, the MIDI metronome's notes always ended.
#include "engine_support.h"

using etest::AddNote;
using Strings = std::vector<std::string>;

namespace {

class CountIn : public testing::Test, public etest::FakeSong {
protected:
    void TearDown() override
    {
        SetBeepHook(nullptr);
        SetAccentBeepHook(nullptr);
    }
    // SetUpRecord and Record, then what the program does on PM_START (SetUpPlay and Play)
    // from tick start.
    TTrack* Begin(Ticks start = 0)
    {
        index = song.SetUpRecord(0, 0, 0);
        EXPECT_EQ(song.Record(), 1);
        song.SetTime(start);
        song.SetUpPlay(0);
        EXPECT_EQ(song.Play(), 1);
        return song.GetTrack(index);
    }
    void Send(std::uint32_t packed, std::uint32_t ms) { platform.in->DeliverShort(packed, ms); }
    // What went out on channel 10, as "tick: bytes" (4 ms a tick).
    Strings Metronome()
    {
        Strings got;
        for (const std::string& s : Sent())
            if (s.find(": 99 ") != std::string::npos || s.find(": 89 ") != std::string::npos)
                got.push_back(s);
        return got;
    }
    // The notes of the take as "tick+duration@key", bars placed by the song's meter map.
    Strings Notes(const TTrack* t)
    {
        Strings got;
        int i = 0;
        for (const TBar* bar = t->GetFirst(); bar; bar = bar->Next(), ++i)
            for (const TEvent* e = bar->GetFirst(); e; e = e->Next())
                if (e->GetType() == EventType::Note) {
                    const auto* n = static_cast<const TNote*>(e);
                    got.push_back(std::to_string(song.MeterMap().BarStart(i) + n->GetStart()) + "+" + std::to_string(n->GetDuration()) + "@" +
                                  std::to_string(n->GetPitch()));
                }
        return got;
    }
    int index = -1;
};

TEST_F(CountIn, OneBarOfMidiClicksThenTheRecordingsTimeStarts)
{
    Track(2);
    song.SetCountIn(1);
    song.SetMidiMetronome(true); // accent 76, beat 77
    TTrack* take = Begin();
    RunMs(1000);
    EXPECT_TRUE(song.IsCountingIn());
    EXPECT_EQ(song.GetTime(), 0) << "the position stays at the start during the count-in";
    Send(0x643C90, 1000); // played during the count-in: not recorded
    Send(0x003C80, 1100);
    RunMs(1919);
    EXPECT_TRUE(song.IsCountingIn());
    RunMs(1920); // 480 ticks of 4 ms: the count-in's end
    EXPECT_FALSE(song.IsCountingIn());
    Send(0x643E90, 1920 + 400); // tick 100 of the song
    Send(0x003E80, 1920 + 600); // tick 150
    RunMs(2500);
    // Four quarter-note clicks, the first accented, each ended a 32nd note (15 ticks) later.
    EXPECT_EQ(Metronome(), (Strings{"0: 99 4C 7F", "15: 89 4C 00", "120: 99 4D 5A", "135: 89 4D 00", "240: 99 4D 5A",
                                    "255: 89 4D 00", "360: 99 4D 5A", "375: 89 4D 00"}));
    EXPECT_EQ(Notes(take), (Strings{"100+50@62"}));
    // No position is shown before the recording's time starts: the first is its first beat.
    ASSERT_FALSE(platform.PostedOf(PM_TIME).empty());
    EXPECT_EQ(platform.PostedOf(PM_TIME).front(), "0,120");
    song.Stop();
    RunMs(10'000);
    EXPECT_FALSE(song.IsPlaying());
}

TEST_F(CountIn, TwoBarsOfSixEightClickTwelveEighthsAccentedOnEachBarsFirst)
{
    static Strings clicks;
    clicks.clear();
    SetBeepHook([] { clicks.push_back("beat"); });
    SetAccentBeepHook([] { clicks.push_back("ACCENT"); });
    ASSERT_TRUE(song.SetMeter(DefaultMeter(6, 8))); // 360 ticks a bar, an eighth 60
    Track(2);
    song.SetCountIn(2);
    TTrack* take = Begin();
    RunMs(2879);
    EXPECT_TRUE(song.IsCountingIn());
    EXPECT_EQ(clicks, (Strings{"ACCENT", "beat", "beat", "beat", "beat", "beat", "ACCENT", "beat", "beat", "beat", "beat",
                               "beat"}));
    RunMs(2880); // 720 ticks of 4 ms
    EXPECT_FALSE(song.IsCountingIn());
    Send(0x503090, 2880 + 240); // tick 60
    Send(0x003080, 2880 + 480); // tick 120
    EXPECT_EQ(Notes(take), (Strings{"60+60@48"}));
    song.Stop();
    RunMs(10'000);
}

TEST_F(CountIn, FollowsTheMeterAndTempoInForceAtTheStart)
{
    ASSERT_TRUE(song.SetMeterChanges({{480, DefaultMeter(3, 4)}}));
    ASSERT_TRUE(song.SetTempoChanges({{480, 240'000}})); // from tick 480 on, 2 ms a tick
    Track(3);
    song.SetCountIn(1);
    song.SetMidiMetronome(true, 37, 42);
    song.SetMetronom(1); // the metronome goes on from the count-in: the recording's first beat clicks
    TTrack* take = Begin(480);
    RunMs(1000); // one bar of 3/4 at 2 ms a tick lasts 720 ms
    std::vector<std::pair<std::uint64_t, int>> ons;
    for (const auto& m : platform.out->Messages())
        if (m.bytes[0] == 0x99)
            ons.emplace_back(m.micros / 1000, m.bytes[1]);
    ASSERT_GE(ons.size(), 5u);
    EXPECT_EQ(std::vector(ons.begin(), ons.begin() + 5),
              (std::vector<std::pair<std::uint64_t, int>>{{0, 37}, {240, 42}, {480, 42}, {720, 37}, {960, 42}}));
    Send(0x643C90, 720 + 200); // 100 ticks after the start at 480
    Send(0x003C80, 720 + 300);
    EXPECT_EQ(Notes(take), (Strings{"580+50@60"}));
    song.Stop();
    RunMs(10'000);
}

TEST_F(CountIn, NoneWithoutARecordingOrWithZeroBars)
{
    static int beeps;
    beeps = 0;
    SetBeepHook([] { ++beeps; });
    SetAccentBeepHook([] { ++beeps; });
    TTrack* t = Track(1);
    AddNote(*t, 1, 0, 10, 60);
    song.SetCountIn(2);
    ASSERT_EQ(Start(), 1); // plain play: no count-in
    EXPECT_FALSE(song.IsCountingIn());
    RunMs(10'000);
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(Sent(), (Strings{"0: C0 02", "0: 90 3C 64", "10: 90 3C 00"}));
    song.SetCountIn(0);
    Begin();
    EXPECT_FALSE(song.IsCountingIn());
    song.Stop();
    RunMs(10'000);
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(song.GetCountIn(), 0);
    song.SetCountIn(7);
    EXPECT_EQ(song.GetCountIn(), kMaxCountInBars);
}

// A stop or pause during the count-in is taken at its next click; that click's note ends at once, nothing
// is recorded; a resumed recording counts in again.
TEST_F(CountIn, StopAndPauseDuringItLeaveNoNoteSounding)
{
    Track(2);
    song.SetCountIn(1);
    song.SetMidiMetronome(true);
    TTrack* take = Begin();
    RunMs(500); // clicks at 0 and 120
    song.Pause();
    RunMs(10'000);
    EXPECT_TRUE(song.IsPausing());
    EXPECT_FALSE(song.IsCountingIn());
    EXPECT_EQ(Metronome(), (Strings{"0: 99 4C 7F", "15: 89 4C 00", "120: 99 4D 5A", "135: 89 4D 00", "240: 99 4D 5A",
                                    "240: 89 4D 00"}));
    platform.out->Clear();
    platform.clock.Set(10'000'000);
    song.Pause(); // resumed at 10 s (tick 2500 of 4 ms): counts in again from its first click
    EXPECT_TRUE(song.IsCountingIn());
    RunMs(10'100);
    song.Stop();
    RunMs(20'000);
    EXPECT_FALSE(song.IsPlaying());
    EXPECT_EQ(Metronome(), (Strings{"2500: 99 4C 7F", "2515: 89 4C 00", "2620: 99 4D 5A", "2620: 89 4D 00"}));
    int on = 0, off = 0;
    for (const auto& m : platform.out->Messages()) {
        on += m.bytes[0] == 0x99;
        off += m.bytes[0] == 0x89;
    }
    EXPECT_EQ(on, 2);
    EXPECT_EQ(off, 2);
    EXPECT_TRUE(Notes(take).empty());
    EXPECT_EQ(platform.PostedOf(PM_STOP), (Strings{"0,0"}));
}

// The ordinary metronome as notes: a note on each beat, ended a 32nd note later; the song's end
// and a stop at a beat end the last one.
TEST_F(CountIn, MidiMetronomeDuringPlayEndsEveryNote)
{
    TTrack* t = Track(1);
    AddNote(*t, 1, 0, 10, 60);
    song.SetMetronom(1);
    song.SetMidiMetronome(true, 37, 42);
    ASSERT_EQ(Start(), 1);
    RunMs(10'000);
    EXPECT_EQ(Metronome(), (Strings{"120: 99 2A 5A", "135: 89 2A 00", "240: 99 2A 5A", "255: 89 2A 00", "360: 99 2A 5A",
                                    "375: 89 2A 00", "480: 99 25 7F", "480: 89 25 00"}));
    EXPECT_FALSE(song.IsPlaying());
    // A stop taken at a beat ends that beat's note at once.
    platform.out->Clear();
    AddNote(*t, 1, 400, 10, 62);
    platform.clock.Set(4'000'000); // tick 1000 of 4 ms
    ASSERT_EQ(Start(), 1);
    RunMs(5'200);
    song.Stop();
    RunMs(20'000);
    EXPECT_FALSE(song.IsPlaying());
    EXPECT_EQ(Metronome(), (Strings{"1120: 99 2A 5A", "1135: 89 2A 00", "1240: 99 2A 5A", "1255: 89 2A 00",
                                    "1360: 99 2A 5A", "1360: 89 2A 00"}));
}

} // namespace
