// MIDI clock out on the fake timer and clock: 24 clocks a quarter note, each at its exact time
// through a tempo change and a meter change (also when the division is not a multiple of 24);
// Start, Stop, Continue and the Song Position Pointer at the transport's moments; the clock on
// the song's own output; refused selections.
#include <cmath>

#include "engine_support.h"

using etest::AddNote;
using etest::Bytes;

namespace {

using Strings = std::vector<std::string>;

// The clock output: output selection 1 ("Monitor"); the song plays to selection 0 ("Out").
constexpr std::uint16_t kClockOut = 1;

class ClockOut : public testing::Test, public etest::FakeSong {
protected:
    // The messages the clock output got, as "microseconds: bytes".
    Strings ClockSent(std::size_t first = 0)
    {
        Strings result;
        const auto all = platform.monitor->Messages();
        for (std::size_t i = first; i < all.size(); ++i)
            result.push_back(std::to_string(all[i].micros) + ": " + Bytes(all[i]));
        return result;
    }
    // The times of the timing clocks the clock output got.
    std::vector<std::uint64_t> ClockTimes()
    {
        std::vector<std::uint64_t> times;
        for (const mm::SentMessage& m : platform.monitor->Messages())
            if (m.size == 1 && m.bytes[0] == 0xF8)
                times.push_back(m.micros);
        return times;
    }
};

} // namespace

TEST(ClockOutTimes, TwentyFourClocksAQuarterAtExactTimesThroughATempoAndAMeterChange)
{
    // 480 000 us a quarter (20 000 us a clock) until the tempo change at the third quarter,
    // 1 000 000 us (41 666.7 us a clock) after it; bar 2 in 6/8 (the step's beats become
    // eighths). Division 1000 puts two clocks of three between ticks.
    for (const Ticks division : {120, 96, 1000}) {
        SCOPED_TRACE("division " + std::to_string(division));
        etest::FakeSong s;
        s.song.SetDivision(division);
        s.song.SetTempo(125);
        ASSERT_TRUE(s.song.SetMeterChanges({{4 * division, DefaultMeter(6, 8)}}));
        ASSERT_TRUE(s.song.SetTempoChange(2 * division, 1'000'000));
        TTrack* t = s.Track(3);
        AddNote(*t, 1, 0, division / 2, 60);
        AddNote(*t, 3, 0, 3 * division / 2, 62); // bar 3 starts at quarter 4 + 3
        const std::uint16_t outs[] = {kClockOut};
        ASSERT_TRUE(s.song.SetClockOutputs(outs, 1));
        ASSERT_EQ(s.Start(), 1);
        s.RunMs(60'000);
        ASSERT_FALSE(s.song.IsPlaying());
        std::vector<std::uint64_t> times;
        for (const mm::SentMessage& m : s.platform.monitor->Messages())
            if (m.size == 1 && m.bytes[0] == 0xF8)
                times.push_back(m.micros);
        // Clocks 0 .. 240: the song's ten quarters (its three bars), the last at its end.
        ASSERT_EQ(times.size(), 241u);
        for (std::size_t k = 0; k < times.size(); ++k) {
            const double ideal = k < 48 ? double(k) * 20'000.0 : 960'000.0 + double(k - 48) * 1'000'000.0 / 24.0;
            EXPECT_LE(std::fabs(double(times[k]) - ideal), 1.0) << "clock " << k;
        }
        const auto all = s.platform.monitor->Messages();
        EXPECT_EQ(Bytes(all.front()), "FA");
        EXPECT_EQ(Bytes(all.back()), "FC");
        EXPECT_EQ(all.size(), times.size() + 2);
    }
}

TEST_F(ClockOut, StartPauseContinueStopAndLocate)
{
    TTrack* t = Track(4);
    AddNote(*t, 1, 100, 200, 60);
    AddNote(*t, 4, 0, 10, 62);
    const std::uint16_t outs[] = {kClockOut};
    ASSERT_TRUE(song.SetClockOutputs(outs, 1));
    ASSERT_EQ(Start(), 1);
    RunMs(110 * 4);
    song.Pause(); // taken at the beat at tick 120 (480 ms)
    RunMs(10'000);
    ASSERT_TRUE(song.IsPausing());
    Strings sent = ClockSent();
    // Start, then the clocks of ticks 0 .. 115 (one each 5 ticks = 20 ms), then Stop at the
    // beat: its own clock goes out with Continue.
    ASSERT_EQ(sent.size(), 26u);
    EXPECT_EQ(sent[0], "0: FA");
    EXPECT_EQ(sent[1], "0: F8");
    EXPECT_EQ(sent[24], "460000: F8");
    EXPECT_EQ(sent[25], "480000: FC");

    platform.clock.Advance(1'000'000); // paused for a second
    const std::uint64_t resumed = platform.clock.NowMicros();
    song.Pause(); // continues from tick 120: sixteenth 4
    RunMs(resumed / 1000 + 100);
    sent = ClockSent(26);
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(sent[0], std::to_string(resumed) + ": F2 04 00");
    EXPECT_EQ(sent[1], std::to_string(resumed) + ": FB");
    EXPECT_EQ(sent[2], std::to_string(resumed) + ": F8");
    EXPECT_EQ(sent[3], std::to_string(resumed + 20'000) + ": F8");

    song.Stop(); // taken at the next beat (tick 240)
    RunMs(100'000);
    ASSERT_FALSE(song.IsPlaying());
    sent = ClockSent();
    EXPECT_EQ(sent.back(), std::to_string(resumed + 480'000) + ": FC");

    // A locate while stopped: the position, in sixteenths (30 ticks each at division 120).
    const std::size_t before = platform.monitor->Count();
    song.SetTime(300);
    sent = ClockSent(before);
    EXPECT_EQ(sent, (Strings{std::to_string(platform.clock.NowMicros()) + ": F2 0A 00"}));
    song.SetTime(300);
    EXPECT_EQ(platform.monitor->Count(), before + 1) << "no move, nothing sent";

    // A play from tick 100: the clocks begin on the sixteenth at or after it (tick 120).
    const std::uint64_t started = platform.clock.NowMicros();
    ASSERT_EQ(Start(100), 1);
    const std::size_t atStart = platform.monitor->Count();
    RunMs(started / 1000 + 100);
    sent = ClockSent(atStart - 2);
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], std::to_string(started) + ": F2 04 00");
    EXPECT_EQ(sent[1], std::to_string(started) + ": FB");
    EXPECT_EQ(sent[2], std::to_string(started + 20 * 4000) + ": F8");
}

TEST_F(ClockOut, TheSongsOwnOutputCarriesTheClockWithoutASecondOpen)
{
    TTrack* t = Track(1);
    AddNote(*t, 1, 0, 10, 60);
    const std::uint16_t outs[] = {kClockOut};
    ASSERT_TRUE(song.SetClockOutputs(outs, 1));
    song.SetTime(0);
    song.SetUpPlay(kClockOut);
    EXPECT_EQ(platform.monitor->OpenCount(), 1);
    ASSERT_EQ(song.Play(), 1);
    RunMs(5'000);
    Strings sent;
    for (const mm::SentMessage& m : platform.monitor->Messages())
        sent.push_back(std::to_string(m.micros / 4000) + ": " + Bytes(m));
    // The set-up sends the track's start (its program, the note sounding at the start tick);
    // Start comes as the play begins, then the clock before the notes of its tick; Stop at the
    // song's end (its one bar).
    ASSERT_GE(sent.size(), 8u);
    EXPECT_EQ(sent[0], "0: C0 02");
    EXPECT_EQ(sent[1], "0: 90 3C 64");
    EXPECT_EQ(sent[2], "0: FA");
    EXPECT_EQ(sent[3], "0: F8");
    EXPECT_EQ(sent[4], "5: F8");
    EXPECT_EQ(sent[5], "10: F8");
    EXPECT_EQ(sent[6], "10: 90 3C 00");
    EXPECT_EQ(sent.back(), "480: FC");
    EXPECT_EQ(sent.size(), 3u + 97 + 1 + 1) << "clocks 0 .. 96, the note-off, Stop";
}

TEST_F(ClockOut, SelectionsRefused)
{
    const std::uint16_t synth[] = {1, 0};
    EXPECT_FALSE(song.SetClockOutputs(synth, 2)) << "the built-in synth has no use for a clock";
    std::uint16_t many[TSong::kMaxClockOuts + 1] = {};
    for (std::uint16_t& m : many)
        m = 1;
    EXPECT_FALSE(song.SetClockOutputs(many, TSong::kMaxClockOuts + 1));
    EXPECT_EQ(song.GetClockOutputCount(), 0);
    const std::uint16_t twice[] = {1, 1};
    EXPECT_TRUE(song.SetClockOutputs(twice, 2));
    EXPECT_EQ(song.GetClockOutputCount(), 1);
    // A device that is not there: the song plays, the failure is told.
    const std::uint16_t missing[] = {7};
    ASSERT_TRUE(song.SetClockOutputs(missing, 1));
    song.SetUpPlay(0);
    EXPECT_EQ(song.GetClockOutFailed(), 7);
    EXPECT_NE(song.GetClockOutError(), 0);
    song.Stop();
}
