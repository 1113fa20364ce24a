// The arithmetic of playing in time with others, without devices: the clock's smoothing (a
// table of single steps; a tempo step taken within 8 clocks; clocks delivered on a MIDI
// server's periods; a gap), the follower's position from Start, clocks, Stop, Continue and Song
// Position Pointer, and bar:beat:tick of a sample frame through tempo and meter changes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/message.h"
#include "songcore/sync_follow.h"
#include "songcore/sync_position.h"

namespace {

TEST(ClockSmoothing, EachMeasurementMovesTheEstimateHalfwayWithinLimits)
{
    struct Case {
        double estimate, measured, expected;
    } cases[] = {
        {0, 20000, 20000},      // the first measurement is taken as it is
        {0, 0, 0},              // nothing measured yet
        {20000, 0, 20000},      // clocks delivered together measure nothing
        {20000, -3, 20000},
        {20000, 10000, 15000},  // halfway
        {20000, 30000, 25000},
        {20000, 200000, 50000}, // a gap counts as four times the estimate
        {20000, 1000, 12500},   // a burst as a quarter
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SmoothClockPeriod(c.estimate, c.measured), c.expected)
            << c.estimate << " " << c.measured;
}

TEST(ClockSmoothing, ATempoStepIsTakenWithinEightClocks)
{
    const double slow = 60e6 / (100.0 * 24), fast = 60e6 / (150.0 * 24);
    TClockSmoother s;
    double t = 0;
    for (int i = 0; i < 48; ++i, t += slow)
        s.Add(std::uint64_t(t));
    EXPECT_NEAR(s.Period(), slow, 1.0);
    t -= slow;
    for (int i = 1; i <= 12; ++i) {
        // The next clock as the engine predicts it from this one: within one clock always.
        const double predicted = t + s.Period();
        t += fast;
        EXPECT_LE(std::fabs(predicted - t), fast) << "clock " << i << " after the step";
        s.Add(std::uint64_t(t));
        if (i >= 8) {
            EXPECT_NEAR(s.Period(), fast, fast * 0.01) << "clock " << i << " after the step";
        }
    }
    EXPECT_NEAR(ClockPeriodBpm(s.Period()), 150.0, 1.0);
}

TEST(ClockSmoothing, ClocksDeliveredOnAServersPeriodsStillGiveTheTempo)
{
    // 125 beats a minute (20 ms a clock), each clock seen at the end of its 128-frame period.
    const double period = 128.0 / 48000.0 * 1e6;
    TClockSmoother s;
    for (int i = 0; i < 200; ++i) {
        s.Add(std::uint64_t(std::ceil(i * 20000.0 / period) * period));
        if (i >= 48) {
            EXPECT_NEAR(s.Period(), 20000.0, 20000.0 * 0.05) << "clock " << i;
        }
    }
}

TEST(ClockSmoothing, AGapLongerThanTheLossStartsAfresh)
{
    TClockSmoother s;
    for (int i = 0; i < 10; ++i)
        s.Add(std::uint64_t(i) * 20000);
    const std::uint64_t later = 9 * 20000 + 60 * 20000;
    s.Add(later);
    EXPECT_DOUBLE_EQ(s.Period(), 0.0) << "the clock came back: what it was before says nothing";
    s.Add(later + 10000);
    EXPECT_DOUBLE_EQ(s.Period(), 10000.0) << "the first interval after the gap is taken as it is";
}

TEST(ClockSmoothing, TicksOfClocksAtDivisionsThatAreNoMultipleOf24)
{
    EXPECT_DOUBLE_EQ(ClockTicks(24, 96), 96.0);
    EXPECT_DOUBLE_EQ(ClockTicks(1, 96), 4.0);
    EXPECT_DOUBLE_EQ(ClockTicks(1, 100), 100.0 / 24.0);
    EXPECT_DOUBLE_EQ(ClockTicks(48, 100), 200.0);
}

// The follower's state from the clock's messages, as the input thread gives them.
TEST(ClockFollower, StartClocksStopPointerAndContinueGiveThePosition)
{
    const HWND window = RegisterWindow();
    TSyncFollow f(true, window);
    const std::uint8_t clock[] = {0xF8}, start[] = {0xFA}, stop[] = {0xFC}, cont[] = {0xFB};
    // Clocks before Start give the tempo only.
    f.OnMessage(clock, 1, 0);
    f.OnMessage(clock, 1, 20000);
    EXPECT_FALSE(f.Read().running);
    EXPECT_NEAR(f.TempoBpm(), 125.0, 0.01);
    f.OnMessage(start, 1, 30000);
    TSyncFollow::TSnapshot s = f.Read();
    EXPECT_TRUE(s.running);
    EXPECT_FALSE(s.haveClock);
    EXPECT_EQ(s.nextPos, 0);
    f.OnMessage(clock, 1, 40000); // the first clock after Start is position 0
    s = f.Read();
    EXPECT_TRUE(s.haveClock);
    EXPECT_EQ(s.lastPos, 0);
    EXPECT_EQ(s.stampUs, 40000u);
    for (int i = 1; i <= 30; ++i)
        f.OnMessage(clock, 1, 40000 + std::uint64_t(i) * 20000);
    EXPECT_EQ(f.Read().lastPos, 30);
    f.OnMessage(stop, 1, 700000);
    s = f.Read();
    EXPECT_FALSE(s.running);
    EXPECT_TRUE(s.stopWanted);
    EXPECT_EQ(s.nextPos, 31);
    // A pointer while stopped moves the position (6 clocks a sixteenth); Continue plays on
    // from it at the next clock.
    const std::uint8_t pointer[] = {0xF2, 0x10, 0x01}; // 144 sixteenths
    f.OnMessage(pointer, 3, 710000);
    EXPECT_EQ(f.Read().nextPos, 144 * 6);
    f.OnMessage(cont, 1, 720000);
    s = f.Read();
    EXPECT_TRUE(s.running);
    EXPECT_FALSE(s.stopWanted);
    f.OnMessage(clock, 1, 730000);
    EXPECT_EQ(f.Read().lastPos, 144 * 6);
    // A pointer while running is not taken.
    f.OnMessage(pointer + 0, 1, 740000); // too short: ignored
    const std::uint8_t zero[] = {0xF2, 0, 0};
    f.OnMessage(zero, 3, 750000);
    EXPECT_EQ(f.Read().nextPos, 144 * 6 + 1);

    // What the program was told (positions in clocks): start, stop at 31, locate to 144
    // sixteenths, continue from there.
    std::vector<std::pair<unsigned, long>> told;
    SetMessageReceiver(
        [](void* to, const PostedMessage& m) {
            if (m.msg == PM_SYNC)
                static_cast<std::vector<std::pair<unsigned, long>>*>(to)->emplace_back(m.wParam, long(m.lParam));
        },
        &told);
    DispatchPending();
    SetMessageReceiver(nullptr, nullptr);
    UnregisterWindow(window);
    const std::vector<std::pair<unsigned, long>> expected = {
        {SYNC_START, 0}, {SYNC_STOP, 31}, {SYNC_LOCATE, 144 * 6}, {SYNC_CONTINUE, 144 * 6}};
    EXPECT_EQ(told, expected);
}

// A song of division 96: 4/4 for two bars, then 6/8 (beats of 48 ticks); 120 beats a minute,
// then 60 from bar 2 on.
TSyncMap Map()
{
    TSyncMap m;
    m.division = 96;
    m.meters = TMeterMap(96, DefaultMeter(4, 4), {TMeterChange{768, DefaultMeter(6, 8)}});
    m.tickTime = TempoTickTime(500000, 96);
    m.tempoChanges = {TTempoChange{384, 1000000}};
    return m;
}

TEST(SyncPosition, BarBeatTickOfAFrameThroughTempoAndMeterChanges)
{
    const TSyncMap map = Map();
    struct Case {
        double seconds;
        TBbt expected;
    } cases[] = {
        // bar 1 at 120: half a second a beat
        {0.0, {1, 1, 0, 0, 4, 4, 96, 120}},
        {0.25, {1, 1, 48, 0, 4, 4, 96, 120}},
        {1.75, {1, 4, 48, 0, 4, 4, 96, 120}},
        // bar 2 at 60: a second a beat
        {2.0, {2, 1, 0, 384, 4, 4, 96, 60}},
        {3.5, {2, 2, 48, 384, 4, 4, 96, 60}},
        // bar 3 in 6/8 at 60 quarters (120 eighths) a minute: half a second an eighth
        {6.0, {3, 1, 0, 768, 6, 8, 48, 120}},
        {6.75, {3, 2, 24, 768, 6, 8, 48, 120}},
        {9.0, {4, 1, 0, 1056, 6, 8, 48, 120}},
    };
    for (const Case& c : cases) {
        const auto frame = std::uint64_t(std::llround(c.seconds * 48000));
        EXPECT_EQ(SyncBbtAtFrame(map, frame, 48000), c.expected) << c.seconds << " s";
    }
    EXPECT_DOUBLE_EQ(SyncMsAtTick(map, 768), 6000.0);
    EXPECT_EQ(SyncTickAtMs(map, 6000.0), 768);
}

} // namespace
