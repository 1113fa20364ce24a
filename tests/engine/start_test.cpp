// Starting in the middle of a song and of notes, looping tracks, the master loop and the limit
// of the clock.
#include "engine_support.h"

using etest::AddCtrl;
using etest::AddNote;
using Strings = std::vector<std::string>;

namespace {

class Start_ : public testing::Test, public etest::FakeSong {};

TEST_F(Start_, InTheMiddleOfANoteSwitchesItOnAtOnceAndOffAtItsEnd)
{
    TTrack* t = Track(3);
    AddNote(*t, 1, 100, 300, 60);   // inside bar 1
    AddNote(*t, 1, 400, 250, 62);   // from bar 1 into bar 2 (ends at 650)
    AddNote(*t, 2, 10, 20, 64);     // over before the start
    ASSERT_EQ(Start(480 + 60), 1); // bar 2, tick 60
    RunMs(700 * 4);
    EXPECT_EQ(Sent(), (Strings{"0: C0 02", "0: 90 3E 64", "110: 90 3E 00"}));
    EXPECT_EQ(platform.PostedOf(PM_NOTE).size(), 1u);
    EXPECT_EQ(platform.PostedOf(PM_NOTE)[0], etest::NoteMessage(0, 62, 400, 250)) << "the note sounding at the start";
}

TEST_F(Start_, InTheMiddleOfTheSongSendsStartingControllersProgramAndSkippedControllers)
{
    TTrack* t = Track(3, 3);
    t->AppStartingCtrl(0, 0xB0, 7, 50);
    AddCtrl(*t, 1, 100, 0xB0, 10, 16);
    AddCtrl(*t, 2, 50, 0xB0, 10, 32);
    AddCtrl(*t, 2, 300, 0xB0, 10, 48);
    AddNote(*t, 2, 250, 100, 60);
    AddCtrl(*t, 3, 0, 0xB0, 64, 127);
    song.SetChannelProgram(3, 5);
    ASSERT_EQ(Start(480 + 200), 1);
    RunMs(4 * 1000);
    // Skipped bar 1 by its controller list, bar 2 up to the start by its events; then in time;
    // the end of the song lifts the sustain pedal the song left down.
    EXPECT_EQ(Sent(), (Strings{"0: B2 07 32", "0: C2 05", "0: B2 0A 10", "0: B2 0A 20", "50: 92 3C 64",
                               "100: B2 0A 30", "150: 92 3C 00", "280: B2 40 7F", "760: B2 40 00"}));
}

TEST_F(Start_, LoopingTrackRestartsWithItsProgramUntilStopped)
{
    TTrack* loop = Track(1, 2);
    AddNote(*loop, 1, 0, 10, 60);
    loop->SetLoop(1);
    TTrack* once = Track(2, 1);
    AddNote(*once, 2, 0, 10, 70);
    ASSERT_EQ(Start(), 1);
    RunMs(1500 * 4); // tick 1500: the song (960) is over, the loop plays on
    Strings loopOns, onceOns;
    for (const std::string& s : Sent()) {
        if (s.size() > 2 && s.substr(s.size() - 2) == "00")
            continue; // note-offs
        if (s.find(": 91") != std::string::npos)
            loopOns.push_back(s);
        if (s.find(": 90") != std::string::npos)
            onceOns.push_back(s);
    }
    EXPECT_EQ(loopOns, (Strings{"0: 91 3C 64", "480: 91 3C 64", "960: 91 3C 64", "1440: 91 3C 64"}));
    EXPECT_EQ(onceOns, (Strings{"480: 90 46 64"}));
    Strings programs;
    for (const std::string& s : Sent())
        if (s.find(": C1") != std::string::npos)
            programs.push_back(s);
    EXPECT_EQ(programs, (Strings{"0: C1 02", "480: C1 02", "960: C1 02", "1440: C1 02"}));
    EXPECT_TRUE(song.IsPlaying());
}

TEST_F(Start_, MasterLoopStopsAtTheSongEndAndAsksForAStartFromZero)
{
    TTrack* t = Track(1);
    AddNote(*t, 1, 400, 80, 60); // ends with the song (480): still sounding at the end
    song.SetMasterLoop(1);
    ASSERT_EQ(Start(), 1);
    RunMs(10'000);
    EXPECT_EQ(Sent(), (Strings{"0: C0 02", "400: 90 3C 64", "480: 90 3C 00"}));
    Strings order;
    for (const PostedMessage& m : platform.Posted())
        if (m.msg == PM_STOP || m.msg == PM_START)
            order.push_back((m.msg == PM_STOP ? "stop " : "start ") + std::to_string(m.lParam));
    EXPECT_EQ(order, (Strings{"stop 0", "start 0"}));
    EXPECT_FALSE(song.IsPlaying());
    EXPECT_EQ(platform.timer.PendingCount(), 0u);
    song.CloseDevices();
    EXPECT_EQ(platform.out->OpenCount(), 0);
}

TEST_F(Start_, ClockNearItsLimitStopsAndReportsToTheProgram)
{
    TTrack* t = Track(1);
    AddNote(*t, 1, 0, 10, 60);
    t->SetLoop(1);
    const Ticks lastEnd = (kNeverTicks / 480) * 480; // kNever - lastEnd < one song length
    ASSERT_EQ(Start(lastEnd - 120), 1);
    RunMs(10'000);
    ASSERT_EQ(platform.PostedOf(PM_REPORT).size(), 1u);
    const PostedMessage* report = nullptr;
    for (const PostedMessage& m : platform.Posted())
        if (m.msg == PM_REPORT)
            report = &m;
    EXPECT_EQ(report->wParam, REPORT_TIMELIMIT);
    const auto* r = reinterpret_cast<const TEngineReport*>(report->lParam);
    EXPECT_STREQ(r->text, "Too much time");
    EXPECT_STREQ(r->caption, "Cant Play");
    EXPECT_EQ(platform.PostedOf(PM_STOP), (Strings{"0,0"}));
    EXPECT_FALSE(song.IsPlaying());
}

TEST_F(Start_, PlayWithNothingToPlayClosesTheOutputAndStartsNoTimer)
{
    Track(2);
    song.SetUpPlay(0);
    EXPECT_EQ(platform.out->OpenCount(), 1);
    EXPECT_EQ(song.Play(), 0);
    EXPECT_FALSE(song.IsPlaying());
    EXPECT_EQ(platform.out->OpenCount(), 0);
    EXPECT_EQ(platform.timer.PendingCount(), 0u);
}

} // namespace
