// The order of what the scheduler sends and posts, with the times it sends at.
#include "engine_support.h"

using etest::AddCtrl;
using etest::AddNote;
using Strings = std::vector<std::string>;

namespace {

class Order : public testing::Test, public etest::FakeSong {};

TEST_F(Order, NoteOffGoesBeforeNoteOnOfTheSameKeyAtOneTick)
{
    TTrack* a = Track(1);
    TTrack* b = Track(1);
    AddNote(*b, 1, 120, 120, 60);
    AddNote(*a, 1, 0, 120, 60);
    ASSERT_EQ(Start(), 1);
    RunMs(10'000);
    EXPECT_EQ(Sent(), (Strings{"0: C0 02", "0: C0 02", "0: 90 3C 64", "120: 90 3C 00", "120: 90 3C 64",
                               "240: 90 3C 00"}));
    EXPECT_FALSE(song.IsPlaying());
}

TEST_F(Order, ControllerGoesBeforeNoteAtOneTickWhateverTheTrackOrder)
{
    TTrack* notes = Track(1, 1);
    TTrack* ctrls = Track(1, 2);
    AddNote(*notes, 1, 240, 10, 64);
    AddCtrl(*ctrls, 1, 240, 0xB0, 7, 90);
    ASSERT_EQ(Start(), 1);
    RunMs(10'000);
    EXPECT_EQ(Sent(), (Strings{"0: C0 02", "0: C1 02", "240: B1 07 5A", "240: 90 40 64", "250: 90 40 00"}));
}

TEST_F(Order, PostsTimeAtEveryBeatNotesAsTheyStartAndStopAtTheEnd)
{
    TTrack* t = Track(2);
    AddNote(*t, 1, 0, 100, 60);
    AddNote(*t, 2, 0, 40, 62);
    ASSERT_EQ(Start(), 1);
    RunMs(10'000);
    EXPECT_EQ(platform.PostedOf(PM_TIME),
              (Strings{"0,120", "0,240", "0,360", "0,480", "0,600", "0,720", "0,840", "0,960"}));
    // Each note by value: track, pitch, absolute start and duration.
    EXPECT_EQ(platform.PostedOf(PM_NOTE), (Strings{etest::NoteMessage(0, 60, 0, 100), etest::NoteMessage(0, 62, 480, 40)}));
    EXPECT_EQ(platform.PostedOf(PM_STOP), (Strings{"0,0"}));
    EXPECT_EQ(song.GetTime(), 0);
    // PM_TIME comes before anything else due at its tick: the note at 480 follows the beat.
    const auto& all = platform.Posted();
    ASSERT_GE(all.size(), 6u);
    EXPECT_EQ(all[0].msg, PM_NOTE);
    EXPECT_EQ(all[4].msg, PM_TIME);
    EXPECT_EQ(all[4].lParam, 480);
    EXPECT_EQ(all[5].msg, PM_NOTE);
    EXPECT_EQ(platform.out->OpenCount(), 1) << "the timer step hands the output over";
    song.CloseDevices();
    EXPECT_EQ(platform.out->OpenCount(), 0);
}

TEST_F(Order, NoteAtTheStartTickIsSwitchedOnByPlayNotBySetUp)
{
    TTrack* t = Track(1);
    AddNote(*t, 1, 0, 50, 60);
    song.SetUpPlay(0);
    EXPECT_EQ(song.GetOffNum(), 1);
    EXPECT_EQ(Sent(), (Strings{"0: C0 02"}));
    EXPECT_TRUE(platform.PostedOf(PM_NOTE).empty());
    song.Play();
    EXPECT_EQ(Sent(), (Strings{"0: C0 02", "0: 90 3C 64"}));
    EXPECT_EQ(platform.PostedOf(PM_NOTE).size(), 1u);
}

TEST_F(Order, LateStepHandlesItsTickAtOnceAndTheScheduleDoesNotMove)
{
    TTrack* t = Track(1);
    for (int i = 0; i < 4; ++i)
        AddNote(*t, 1, 100 * i + 50, 10, 60 + i);
    ASSERT_EQ(Start(), 1);
    platform.timer.FireNext(); // tick 50
    platform.timer.FireNext(3'700); // tick 60, 3.7 ms late
    std::uint64_t next = 0;
    ASSERT_TRUE(platform.timer.NextDeadline(next));
    EXPECT_EQ(next, 120u * 4000); // the beat at 120, on time
    RunMs(10'000);
    const auto sent = platform.out->Messages();
    ASSERT_EQ(sent.size(), 9u);
    EXPECT_EQ(sent[2].micros, 60u * 4000 + 3'700);
    for (int i = 3; i < 9; ++i)
        EXPECT_EQ(sent[i].micros % 4000, 0u) << i;
}

TEST_F(Order, TempoChangeReanchorsAtTheNextStep)
{
    TTrack* t = Track(1);
    for (int i = 1; i <= 3; ++i)
        AddNote(*t, 1, 120 * i, 1, 60);
    ASSERT_EQ(Start(), 1);
    RunMs(480); // up to tick 120 at 4 ms a tick
    song.SetTempo(250); // 2 ms a tick from the next step on
    RunMs(10'000);
    std::vector<std::uint64_t> ons;
    for (const auto& m : platform.out->Messages())
        if (m.bytes[0] == 0x90 && m.bytes[2] != 0)
            ons.push_back(m.micros / 1000);
    // The note-off at tick 121 was armed on the old tempo (484 ms); from there 2 ms a tick.
    EXPECT_EQ(ons, (std::vector<std::uint64_t>{480, 484 + 119 * 2, 484 + 239 * 2}));
}

TEST_F(Order, MetronomeBeepsAtEveryBeat)
{
    static int beeps;
    beeps = 0;
    SetBeepHook([] { ++beeps; });
    TTrack* t = Track(1);
    AddNote(*t, 1, 0, 10, 60);
    song.SetMetronom(1);
    ASSERT_EQ(Start(), 1);
    RunMs(10'000);
    SetBeepHook(nullptr);
    EXPECT_EQ(beeps, 4); // beats at 120, 240, 360, 480
}

// The beats follow the meter map: six eighths in a 6/8 bar, three quarters in a 3/4 bar; the
// metronome clicks on each, the first of each bar accented.
TEST_F(Order, BeatsAndMetronomeFollowTheMeterMap)
{
    static int plain, accent;
    plain = accent = 0;
    SetBeepHook([] { ++plain; });
    SetAccentBeepHook([] { ++accent; });
    ASSERT_TRUE(song.SetMeter(DefaultMeter(6, 8)));          // 360 ticks a bar at 120
    ASSERT_TRUE(song.SetMeterChanges({{720, DefaultMeter(3, 4)}})); // bar 3 in 3/4
    TTrack* t = Track(3);
    ASSERT_EQ(t->GetLast()->BarEnd(), 1080);
    AddNote(*t, 3, 300, 10, 60);
    song.SetMetronom(1);
    ASSERT_EQ(Start(), 1);
    RunMs(10'000);
    SetBeepHook(nullptr);
    SetAccentBeepHook(nullptr);
    Strings beats;
    for (Ticks b : {60, 120, 180, 240, 300, 360, 420, 480, 540, 600, 660, 720, 840, 960, 1080})
        beats.push_back("0," + std::to_string(b));
    EXPECT_EQ(platform.PostedOf(PM_TIME), beats);
    EXPECT_EQ(accent, 3); // 360, 720 and 1080
    EXPECT_EQ(plain, 12);
    EXPECT_EQ(Sent(), (Strings{"0: C0 02", "1020: 90 3C 64", "1030: 90 3C 00"}));
}

} // namespace
