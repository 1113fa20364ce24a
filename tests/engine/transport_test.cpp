// Pause, resume, stop and program-change requests, taken at the next beat and in order; and
// requests while the timer does not run, which act at once.
#include <atomic>
#include <chrono>
#include <thread>

#include "engine_support.h"

using etest::AddNote;
using Strings = std::vector<std::string>;

namespace {

class Transport : public testing::Test, public etest::FakeSong {
protected:
    void SetUp() override
    {
        TTrack* t = Track(4);
        AddNote(*t, 1, 100, 200, 60); // 100 .. 300
        AddNote(*t, 2, 0, 10, 62);    // 480 .. 490
    }
};

TEST_F(Transport, PauseAtTheNextBeatKeepsSoundingNotesAndResumeSwitchesThemOnAgain)
{
    ASSERT_EQ(Start(), 1);
    RunMs(110 * 4);
    song.Pause(); // requested; taken at the beat at 120
    RunMs(10'000);
    EXPECT_TRUE(song.IsPausing());
    EXPECT_TRUE(song.IsPlaying());
    EXPECT_EQ(song.GetOffNum(), 1);
    EXPECT_EQ(platform.timer.PendingCount(), 0u);
    EXPECT_TRUE(platform.PostedOf(PM_STOP).empty());
    EXPECT_EQ(song.GetTime(), 120);
    const std::uint64_t pausedAt = platform.clock.NowMicros();

    song.Pause(); // continues from the same tick
    EXPECT_FALSE(song.IsPausing());
    RunMs(pausedAt / 1000 + 10'000);
    Strings sent = Sent();
    for (std::string& s : sent)
        s = s.substr(s.find(':') + 2);
    EXPECT_EQ(sent, (Strings{"C0 02", "90 3C 64", "90 3C 00", "90 3C 64", "90 3C 00", "90 3E 64", "90 3E 00"}));
    const auto messages = platform.out->Messages();
    // After the pause the schedule is anchored at the resume: the off at 300 is 180 ticks later.
    EXPECT_EQ(messages[4].micros - messages[3].micros, 180u * 4000);
    EXPECT_EQ(platform.PostedOf(PM_NOTE).size(), 3u);
    EXPECT_EQ(platform.PostedOf(PM_STOP), (Strings{"0,0"}));
}

TEST_F(Transport, StopAtTheNextBeatSwitchesOffAndPostsTheTime)
{
    ASSERT_EQ(Start(), 1);
    RunMs(200 * 4);
    song.Stop();
    EXPECT_TRUE(song.IsPlaying()) << "taken at the next beat";
    RunMs(10'000);
    EXPECT_FALSE(song.IsPlaying());
    EXPECT_EQ(Sent(), (Strings{"0: C0 02", "100: 90 3C 64", "240: 90 3C 00"}));
    EXPECT_EQ(platform.PostedOf(PM_STOP), (Strings{"0,240"}));
    song.CloseDevices();
    EXPECT_EQ(platform.out->OpenCount(), 0);
}

TEST_F(Transport, StopWhilePausedStopsAtOnce)
{
    ASSERT_EQ(Start(), 1);
    song.Pause();
    RunMs(10'000);
    ASSERT_TRUE(song.IsPausing());
    song.Stop();
    EXPECT_FALSE(song.IsPlaying());
    EXPECT_EQ(platform.PostedOf(PM_STOP), (Strings{"0,120"}));
    EXPECT_EQ(platform.out->OpenCount(), 0);
}

TEST_F(Transport, ProgramChangeRequestGoesOutAtTheNextBeat)
{
    ASSERT_EQ(Start(), 1);
    RunMs(130 * 4);
    song.SetChannelProgram(1, 40);
    EXPECT_EQ(song.GetChannelProgram(1), 40);
    RunMs(250 * 4);
    EXPECT_EQ(Sent(), (Strings{"0: C0 02", "100: 90 3C 64", "240: C0 28"}));
}

TEST_F(Transport, ProgramChangeWhilePausedFirstGoesOutAtTheTrackStart)
{
    ASSERT_EQ(Start(), 1);
    song.Pause();
    RunMs(10'000);
    song.SetChannelProgram(1, 40);
    song.Pause();
    RunMs(100'000);
    Strings programs;
    for (const std::string& s : Sent())
        if (s.find("C0") != std::string::npos)
            programs.push_back(s.substr(s.find(':') + 2));
    EXPECT_EQ(programs, (Strings{"C0 02"}));
}

TEST_F(Transport, RequestsWithoutARunningTimerActAtOnce)
{
    song.SetUpPlay(0); // set up, timer not started
    song.Stop();
    EXPECT_FALSE(song.IsPlaying());
    EXPECT_EQ(platform.PostedOf(PM_STOP), (Strings{"0,0"}));

    song.SetUpPlay(0);
    song.Pause();
    EXPECT_TRUE(song.IsPausing());
    song.Pause();
    EXPECT_TRUE(song.IsTimerRunning());
    song.Stop();
    // The first is pending and no step comes (nobody fires the fake timer): the second gives
    // up after its bounded wait instead of hanging.
    const auto before = std::chrono::steady_clock::now();
    song.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    EXPECT_TRUE(song.IsPlaying());
    RunMs(10'000);
    EXPECT_FALSE(song.IsPlaying()) << "the first request was taken at the next beat";
}

TEST_F(Transport, RequestsFromAnotherThreadAreTakenInOrder)
{
    song.GetTrack(0)->InsertEmpty(nullptr, 96); // 100 bars: time enough for three requests
    ASSERT_EQ(Start(), 1);
    std::atomic<bool> done{false};
    std::thread program([&] {
        song.SetChannelProgram(1, 40);
        song.SetChannelProgram(1, 41); // waits until the first was taken
        song.Stop();
        done = true;
    });
    // The timer side: a step per millisecond of real time until the song stopped.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((song.IsPlaying() || !done) && std::chrono::steady_clock::now() < limit) {
        platform.timer.FireNext();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    program.join();
    Strings programs;
    for (const std::string& s : Sent())
        if (s.find(": C0") != std::string::npos)
            programs.push_back(s.substr(s.find(':') + 2));
    EXPECT_EQ(programs, (Strings{"C0 02", "C0 28", "C0 29"}));
    EXPECT_FALSE(song.IsPlaying());
    EXPECT_EQ(platform.PostedOf(PM_STOP).size(), 1u);
}

} // namespace
