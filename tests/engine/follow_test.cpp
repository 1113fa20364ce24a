// The engine following a MIDI clock on the fake clock and timer: the clock's messages are given
// to the follower as its input thread would, at exact times, and the timer runs in between.
// The notes of every beat land within one clock of the clock's beat, also across a tempo
// step (and much closer once the smoothing has taken it); Stop ends the run with every note
// off; a clock that stops coming stops the song two beats later with every note off; a Song
// Position Pointer and Continue play on from the pointer.
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "engine_support.h"
#include "songcore/sync_follow.h"

namespace {

constexpr std::uint8_t kClock[] = {0xF8};
constexpr std::uint8_t kStart[] = {0xFA};
constexpr std::uint8_t kContinue[] = {0xFB};
constexpr std::uint8_t kStop[] = {0xFC};

class Follow : public testing::Test, protected etest::FakeSong {
protected:
    // One track of `bars` bars (4 beats of 120 ticks) with a note on every beat, each
    // `length` ticks long, pitch 40 + the beat's number.
    void BeatNotes(int bars, Ticks length)
    {
        TTrack* t = Track(bars);
        for (int bar = 1; bar <= bars; ++bar)
            for (int beat = 0; beat < 4; ++beat)
                etest::AddNote(*t, bar, beat * 120, length, 40 + ((bar - 1) * 4 + beat) % 80);
        song.SetLength();
    }
    // Runs the timer up to micros, then the clock's message arrives then.
    void Send(std::uint64_t micros, const std::uint8_t* bytes, std::size_t size)
    {
        platform.timer.RunUntil(micros);
        follow.OnMessage(bytes, size, micros);
    }
    // Clocks from `at` on, `count` of them `period` apart; returns the time after the last.
    std::uint64_t Clocks(std::uint64_t at, int count, double period)
    {
        for (int i = 0; i < count; ++i) {
            const auto t = at + std::uint64_t(std::llround(i * period));
            clockTimes.push_back(t);
            Send(t, kClock, 1);
        }
        return at + std::uint64_t(std::llround(count * period));
    }
    // When each note-on (by pitch) and note-off were sent.
    std::map<int, std::uint64_t> NoteOns() const
    {
        std::map<int, std::uint64_t> ons;
        for (const mm::SentMessage& m : platform.out->Messages())
            if ((m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] > 0)
                ons.emplace(m.bytes[1], m.micros);
        return ons;
    }
    // Every note switched on was switched off again.
    bool AllOff() const
    {
        std::map<int, int> sounding;
        for (const mm::SentMessage& m : platform.out->Messages()) {
            const int kind = m.bytes[0] & 0xF0;
            if (kind == 0x90 && m.bytes[2] > 0)
                ++sounding[m.bytes[1]];
            else if (kind == 0x80 || kind == 0x90)
                --sounding[m.bytes[1]];
            else if (kind == 0xB0 && m.bytes[1] == 123)
                sounding.clear(); // all notes off
        }
        for (const auto& [key, n] : sounding)
            if (n > 0)
                return false;
        return true;
    }

    TSyncFollow follow{true, platform.hwnd};
    std::vector<std::uint64_t> clockTimes; // the clocks since Start, in order
};

TEST_F(Follow, NotesLandOnTheClocksBeatsAcrossATempoStepAndStopEndsWithEveryNoteOff)
{
    BeatNotes(8, 60);
    song.SetFollow(&follow);
    ASSERT_TRUE(Start(0));
    // Nothing plays before the master's Start and first clock.
    platform.timer.RunUntil(50'000);
    EXPECT_TRUE(NoteOns().empty());
    Send(60'000, kStart, 1);
    const double slow = 60e6 / (100.0 * 24); // 100 beats a minute
    const double fast = 60e6 / (150.0 * 24); // then 150
    std::uint64_t t = Clocks(70'000, 8 * 24, slow);
    t = Clocks(t, 12 * 24, fast);
    // Every beat's note within one clock of its clock (clock 24k is beat k), in the clock's
    // period at that moment; from 8 clocks after the step on within a tenth of a clock.
    const auto ons = NoteOns();
    ASSERT_EQ(ons.size(), 20u) << "the 20 beats the clock gave";
    for (int beat = 0; beat < 20; ++beat) {
        const std::uint64_t clock = clockTimes[std::size_t(beat) * 24];
        const double period = beat <= 8 ? slow : fast;
        const double error = std::fabs(double(ons.at(40 + beat)) - double(clock));
        EXPECT_LE(error, period) << "beat " << beat;
        if (beat > 8) {
            EXPECT_LE(error, period / 10) << "beat " << beat << ", the step taken";
        }
    }
    EXPECT_NEAR(follow.TempoBpm(), 150.0, 1.0);
    // Stop: the run ends within a few milliseconds, every note off, PM_STOP posted.
    Send(t, kStop, 1);
    platform.timer.RunUntil(t + 10'000);
    EXPECT_FALSE(song.IsTimerRunning());
    EXPECT_FALSE(song.IsPlaying());
    EXPECT_TRUE(AllOff());
    EXPECT_FALSE(platform.PostedOf(PM_STOP).empty());
    EXPECT_EQ(platform.PostedOf(PM_SYNC).front(), std::to_string(SYNC_START) + ",0");
}

TEST_F(Follow, AClockThatStopsComingStopsTheSongTwoBeatsLaterWithEveryNoteOff)
{
    BeatNotes(8, 240); // half notes: one always sounds
    song.SetFollow(&follow);
    ASSERT_TRUE(Start(0));
    Send(10'000, kStart, 1);
    const double period = 60e6 / (120.0 * 24);
    const std::uint64_t end = Clocks(20'000, 4 * 24 + 10, period);
    const std::uint64_t last = clockTimes.back();
    const auto sentBefore = NoteOns().size();
    // Still playing one beat after the last clock, stopped two beats and a little after it.
    platform.timer.RunUntil(last + std::uint64_t(24 * period));
    EXPECT_TRUE(song.IsTimerRunning());
    platform.timer.RunUntil(last + std::uint64_t(48 * period) + 5'000);
    EXPECT_FALSE(song.IsTimerRunning());
    EXPECT_FALSE(song.IsPlaying());
    EXPECT_TRUE(AllOff());
    // Nothing ran ahead of the clock: no beat after the one the last clock reached.
    EXPECT_EQ(NoteOns().size(), sentBefore);
    EXPECT_EQ(sentBefore, 5u) << "beats 0 .. 4";
    const auto lost = platform.PostedOf(PM_SYNC);
    ASSERT_FALSE(lost.empty());
    EXPECT_EQ(lost.back().substr(0, lost.back().find(',')), std::to_string(SYNC_LOST));
    (void)end;
}

TEST_F(Follow, SongPositionPointerAndContinuePlayOnFromThePointer)
{
    BeatNotes(8, 60);
    song.SetFollow(&follow);
    const std::uint8_t pointer[] = {0xF2, 32, 0}; // 32 sixteenths: bar 3
    follow.OnMessage(pointer, 3, 1'000);
    const auto located = platform.PostedOf(PM_SYNC);
    ASSERT_EQ(located.size(), 1u);
    EXPECT_EQ(located[0], std::to_string(SYNC_LOCATE) + "," + std::to_string(32 * 6)) << "in clocks";
    ASSERT_TRUE(Start(32 * 30)); // the program moves there and plays, as for PM_SYNC
    Send(10'000, kContinue, 1);
    const double period = 60e6 / (120.0 * 24);
    Clocks(20'000, 24 + 1, period);
    const auto ons = NoteOns();
    ASSERT_EQ(ons.size(), 2u);
    EXPECT_TRUE(ons.count(40 + 8) && ons.count(40 + 9)) << "bar 3's first two beats";
    EXPECT_NEAR(double(ons.at(40 + 8)), double(clockTimes[0]), period);
    EXPECT_NEAR(double(ons.at(40 + 9)), double(clockTimes[24]), period);
}

} // namespace
