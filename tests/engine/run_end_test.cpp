// How a run of the timer begins and ends: a second start while playing changes nothing, a stop
// asked for while a pause is being taken is not lost and no run ends twice, a timer that
// refuses to arm ends the run with every note off and PM_STOP, and a stop or pause lifts the
// sustain pedal the song held down (a resume puts it down again).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "engine_support.h"
#include "mm/midi_device.h"

using etest::AddCtrl;
using etest::AddNote;
using Strings = std::vector<std::string>;

namespace {

class RunEnd : public testing::Test, public etest::FakeSong {
protected:
    void SetUp() override
    {
        TTrack* t = Track(4);
        AddNote(*t, 1, 100, 200, 60); // 100 .. 300
        AddNote(*t, 2, 0, 10, 62);    // 480 .. 490
    }
};

TEST_F(RunEnd, SecondStartWhilePlayingChangesNothing)
{
    ASSERT_EQ(Start(), 1);
    RunMs(150 * 4); // the note at 100 sounds
    // What a master-loop restart and a Play click arriving together do.
    EXPECT_EQ(song.SetUpPlay(0), 0);
    EXPECT_EQ(song.Play(), 1);
    EXPECT_EQ(platform.out->OpenCount(), 1) << "the output was neither closed nor opened again";
    EXPECT_EQ(song.GetOffNum(), 1) << "the sounding-note table was kept";
    RunMs(100'000);
    EXPECT_EQ(Sent(), (Strings{"0: C0 02", "100: 90 3C 64", "300: 90 3C 00", "480: 90 3E 64", "490: 90 3E 00"}));
    EXPECT_EQ(platform.PostedOf(PM_STOP), (Strings{"0,0"}));
    song.CloseDevices();
    EXPECT_EQ(platform.out->OpenCount(), 0);
}

// A timer that refuses to arm when told to.
class RefusingTimer final : public mm::Timer {
public:
    explicit RefusingTimer(mm::FakeTimer& timer) : timer_(timer) {}
    bool refuse = false;
    mm::TimerId SetEventAt(std::uint64_t deadline, mm::TimerCallback callback, void* context) noexcept override
    {
        return refuse ? 0 : timer_.SetEventAt(deadline, callback, context);
    }
    bool Kill(mm::TimerId id) noexcept override { return timer_.Kill(id); }
    mm::Clock& GetClock() const noexcept override { return timer_.GetClock(); }

private:
    mm::FakeTimer& timer_;
};

TEST_F(RunEnd, TimerThatCannotBeArmedEndsTheRunWithEveryNoteOff)
{
    RefusingTimer timer(platform.timer);
    mm::SetTimer(&timer);
    ASSERT_EQ(Start(), 1);
    RunMs(100 * 4); // the note at 100 is switched on; the step then cannot re-arm
    timer.refuse = true;
    RunMs(100 * 4 + 1); // (nothing is due: the re-arm happened in the step at 100)
    EXPECT_TRUE(song.IsPlaying());
    platform.timer.FireNext(); // the beat at 120: its re-arm is refused
    EXPECT_FALSE(song.IsPlaying());
    EXPECT_FALSE(song.IsTimerRunning());
    EXPECT_EQ(Sent(), (Strings{"0: C0 02", "100: 90 3C 64", "120: 90 3C 00"}));
    EXPECT_EQ(platform.PostedOf(PM_STOP), (Strings{"0,120"}));

    // A start from the middle of the note: Resume switches it on, then cannot arm.
    song.SetTime(200);
    song.SetUpPlay(0);
    EXPECT_EQ(song.Play(), 1);
    EXPECT_FALSE(song.IsPlaying());
    const Strings sent = Sent();
    EXPECT_EQ(Strings(sent.end() - 3, sent.end()), (Strings{"120: C0 02", "120: 90 3C 64", "120: 90 3C 00"}));
    EXPECT_EQ(platform.PostedOf(PM_STOP), (Strings{"0,120", "0,200"}));
    song.CloseDevices();
    EXPECT_EQ(platform.out->OpenCount(), 0);
    mm::SetTimer(&platform.timer);
}

TEST_F(RunEnd, StopOrPauseLiftsTheSustainPedalAndResumePutsItDownAgain)
{
    AddCtrl(*song.GetTrack(0), 1, 50, 0xB0, 64, 127);
    ASSERT_EQ(Start(), 1);
    RunMs(110 * 4);
    song.Pause();
    RunMs(10'000);
    ASSERT_TRUE(song.IsPausing());
    song.Pause();
    RunMs(platform.clock.NowMicros() / 1000 + 130 * 4); // to tick 250 and a little more
    song.Stop();
    RunMs(100'000);
    Strings sent = Sent();
    for (std::string& s : sent)
        s = s.substr(s.find(':') + 2);
    EXPECT_EQ(sent, (Strings{"C0 02", "B0 40 7F", "90 3C 64", "90 3C 00", "B0 40 00", // paused at 120
                             "B0 40 7F", "90 3C 64",                                    // resumed
                             "90 3C 00", "B0 40 00"}));                                 // off at 300, stopped at 360
    EXPECT_EQ(platform.PostedOf(PM_STOP).size(), 1u);
}

TEST_F(RunEnd, PedalLiftedByTheSongItselfIsNotSentAgain)
{
    AddCtrl(*song.GetTrack(0), 1, 50, 0xB0, 64, 127);
    AddCtrl(*song.GetTrack(0), 1, 60, 0xB0, 64, 0);
    ASSERT_EQ(Start(), 1);
    RunMs(100'000);
    const Strings sent = Sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "60: B0 40 00"), 1);
    EXPECT_EQ(sent.back(), "490: 90 3E 00") << "nothing after the song's end";
}

// A pause and then a stop from the program's thread while another thread steps the timer as
// fast as it can: whenever the stop comes (before, while or after the pause is taken), the song
// ends stopped, with one PM_STOP, and every note-on is answered once.
TEST(RunEndRace, StopRightAfterAPauseIsNeverLostNorDoubled)
{
    for (int round = 0; round < 200; ++round) {
        etest::FakeSong s;
        TTrack* t = s.Track(64);
        for (int bar = 1; bar <= 64; ++bar)
            AddNote(*t, bar, 0, 400, 60);
        t->SetLoop(1); // plays until stopped
        ASSERT_EQ(s.Start(), 1);
        std::atomic<bool> quit{false};
        std::thread timer([&] {
            while (!quit) {
                s.platform.timer.FireNext();
                std::this_thread::sleep_for(std::chrono::microseconds(10));
            }
        });
        std::this_thread::sleep_for(std::chrono::microseconds(50 * (round % 7)));
        s.song.Pause();
        if (round % 2)
            std::this_thread::sleep_for(std::chrono::microseconds(10 * (round % 13)));
        s.song.Stop();
        // The program's thread takes the posted messages meanwhile, so the ring never fills.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (s.song.IsPlaying() && std::chrono::steady_clock::now() < limit) {
            s.platform.Posted();
            std::this_thread::yield();
        }
        quit = true;
        timer.join();
        ASSERT_FALSE(s.song.IsPlaying()) << "round " << round << ": the stop was lost";
        ASSERT_EQ(s.platform.PostedOf(PM_STOP).size(), 1u) << "round " << round;
        int on = 0, off = 0;
        for (const std::string& m : s.Sent()) {
            on += m.find("90 3C 64") != std::string::npos;
            off += m.find("90 3C 00") != std::string::npos;
        }
        ASSERT_EQ(on, off) << "round " << round;
        s.song.CloseDevices();
        ASSERT_EQ(s.platform.out->OpenCount(), 0) << "round " << round;
    }
}

} // namespace
