// The engine while the program's thread is busy or slow to answer: a dense song that ends while
// the program handles no message still reports its end (after everything it posted before),
// and transport requests made while one is pending return at once and are never lost.
#include <chrono>
#include <thread>

#include "core/message_stats.h"
#include "engine_support.h"
#include "mm/midi_device.h"

using etest::AddNote;
using Strings = std::vector<std::string>;

namespace {

class BusyProgram : public testing::Test, public etest::FakeSong {
protected:
    // Fires the timer on a thread of its own, as the real timer does, until the run ends (the
    // test's thread, which dispatches the messages, is busy meanwhile).
    void PlayToTheEndOnTheTimersThread()
    {
        std::thread timer([this] {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
            while (song.IsTimerRunning() && std::chrono::steady_clock::now() < limit)
                platform.timer.FireNext();
        });
        timer.join();
    }
};

TEST_F(BusyProgram, ADenseSongThatEndsWhileTheProgramIsBusyStillReportsItsEndLast)
{
    // More notes than the message ring holds: 16 tracks of 10 bars, a note on every tick.
    for (int k = 0; k < 16; ++k) {
        TTrack* t = Track(10, k + 1);
        for (int bar = 1; bar <= 10; ++bar)
            for (Ticks start = 0; start < 480; ++start)
                AddNote(*t, bar, start, 1, 20 + int(start % 96));
    }
    ASSERT_GT(16 * 10 * 480, int(MessageRingCapacity()));
    ASSERT_EQ(Start(), 1);
    PlayToTheEndOnTheTimersThread();
    ASSERT_FALSE(song.IsPlaying());

    const std::vector<PostedMessage>& all = platform.Posted();
    ASSERT_FALSE(all.empty());
    EXPECT_LT(platform.PostedOf(PM_NOTE).size(), std::size_t(16 * 10 * 480)) << "the ring was full";
    EXPECT_EQ(platform.PostedOf(PM_STOP), (Strings{"0,0"})) << "the end of the run arrived once";
    EXPECT_EQ(all.back().msg, PM_STOP) << "after everything posted before it";
    // What arrived of the positions came in the order it was posted.
    Ticks last = 0;
    for (const PostedMessage& m : all) {
        if (m.msg != PM_TIME) continue;
        EXPECT_GE(static_cast<Ticks>(m.lParam), last);
        last = static_cast<Ticks>(m.lParam);
    }
}

// A request made while another is pending returns at once, and the song ends up as the two
// requests in turn leave it.
TEST(BusyRequests, ARequestWhileOneIsPendingReturnsAtOnceAndIsNotLost)
{
    enum Request { Pause, Stop, Program };
    struct Case {
        const char* name;
        Request first, second;
        bool playing, pausing;
        Strings programs; // the program changes sent after the song's own
    };
    const Case cases[] = {
        {"pause, stop", Pause, Stop, false, false, {}},
        {"stop, pause", Stop, Pause, false, false, {}},
        {"pause, pause", Pause, Pause, true, false, {}},
        {"program, stop", Program, Stop, false, false, {"C0 28"}},
        {"pause, program", Pause, Program, true, true, {}},
        {"program, program", Program, Program, true, false, {"C0 28", "C0 28"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        etest::FakeSong f;
        TTrack* t = f.Track(100);
        AddNote(*t, 1, 100, 200, 60);
        ASSERT_EQ(f.Start(), 1);
        f.RunMs(130 * 4); // between two beats
        const auto ask = [&](Request r) {
            const auto before = std::chrono::steady_clock::now();
            switch (r) {
            case Pause: f.song.Pause(); break;
            case Stop: f.song.Stop(); break;
            case Program: f.song.SetChannelProgram(1, 40); break;
            }
            // No step runs meanwhile (this thread fires the timer): the request cannot wait
            // for its beat.
            EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
        };
        ask(c.first);
        ask(c.second);
        EXPECT_TRUE(f.song.IsPlaying() && !f.song.IsPausing()) << "both wait for the beat";
        f.RunMs(f.platform.clock.NowMicros() / 1000 + 2000);
        EXPECT_EQ(f.song.IsPlaying(), c.playing);
        EXPECT_EQ(f.song.IsPausing(), c.pausing);
        EXPECT_EQ(f.platform.PostedOf(PM_STOP).size(), c.playing ? 0u : 1u);
        Strings programs;
        for (const std::string& s : f.Sent())
            if (s.find(": C0") != std::string::npos) programs.push_back(s.substr(s.find(':') + 2));
        ASSERT_FALSE(programs.empty());
        programs.erase(programs.begin()); // the track's own at its start
        EXPECT_EQ(programs, c.programs);
        if (f.song.IsPlaying()) {
            f.song.Stop();
            f.RunMs(f.platform.clock.NowMicros() / 1000 + 10'000);
        }
    }
}

} // namespace
