// The fake clock and timer that engine tests drive, and installing them for the platform.
#include <gtest/gtest.h>

#include <vector>

#include "mm/clock.h"
#include "mm/fake_timer.h"

namespace {

// Records the id of each firing and the fake clock's time when the callback runs.
struct Log {
    mm::FakeClock* clock;
    std::vector<std::pair<mm::TimerId, std::uint64_t>> fired; // id, clock at the callback
    static void Fire(void* self, mm::TimerId id)
    {
        auto* l = static_cast<Log*>(self);
        l->fired.emplace_back(id, l->clock->NowMicros());
    }
};

TEST(FakeClock, MovesOnlyWhenTold)
{
    mm::FakeClock clock(5000);
    EXPECT_EQ(clock.NowMicros(), 5000u);
    EXPECT_EQ(clock.NowMillis(), 5u);
    clock.Advance(1500);
    clock.AdvanceMillis(2);
    EXPECT_EQ(clock.NowMicros(), 8500u);
    // The clock is set to 2^32 ms plus 7 ms, in microseconds; the millisecond reading keeps only
    // the low 32 bits, so it shows 7.
    clock.Set(std::uint64_t(0x100000000ull) * 1000 + 7000); // past 2^32 ms: the millis wrap
    EXPECT_EQ(clock.NowMillis(), 7u);
}

TEST(FakeTimer, FiresInDeadlineOrderWithClockAtEachDeadline)
{
    mm::FakeClock clock;
    mm::FakeTimer timer(clock);
    Log log{&clock, {}};
    const auto a = timer.SetEventAt(3000, &Log::Fire, &log);
    const auto b = timer.SetEventAt(1000, &Log::Fire, &log);
    // Kill on d removes it, so RunUntil fires b at 1000, then a and c at 3000; a fires first
    // because it was armed earlier.
    const auto c = timer.SetEventAt(3000, &Log::Fire, &log); // tie with a: armed later, fires later
    const auto d = timer.SetEventAt(2000, &Log::Fire, &log);
    EXPECT_EQ(timer.PendingCount(), 4u);
    EXPECT_TRUE(timer.Kill(d));
    EXPECT_FALSE(timer.Kill(d)) << "already killed";
    std::uint64_t next = 0;
    ASSERT_TRUE(timer.NextDeadline(next));
    EXPECT_EQ(next, 1000u);

    // RunUntil returns how many callbacks fired and moves the clock to its limit, 10000, after the
    // last one.
    EXPECT_EQ(timer.RunUntil(10000), 3u);
    ASSERT_EQ(log.fired.size(), 3u);
    EXPECT_EQ(log.fired[0], std::make_pair(b, std::uint64_t(1000)));
    EXPECT_EQ(log.fired[1], std::make_pair(a, std::uint64_t(3000)));
    EXPECT_EQ(log.fired[2], std::make_pair(c, std::uint64_t(3000)));
    EXPECT_EQ(clock.NowMicros(), 10000u);
    EXPECT_FALSE(timer.FireNext());
    EXPECT_EQ(timer.FiredCount(), 3u);
}

// A callback that re-arms at absolute deadlines from an anchor, as the engine does.
struct Chain {
    mm::Timer* timer;
    std::uint64_t anchor;
    int step = 0;
    int last = 0;
    std::vector<std::uint64_t> at;
    static void Fire(void* self, mm::TimerId)
    {
        auto* c = static_cast<Chain*>(self);
        c->at.push_back(c->timer->GetClock().NowMicros());
        // Re-arms at an absolute deadline, anchor plus step times 2500 µs, so a late wake-up
        // delays only the callback it hits.
        if (++c->step < c->last) c->timer->SetEventAt(c->anchor + c->step * 2500u, &Chain::Fire, c);
    }
};

TEST(FakeTimer, ReArmingCallbacksAndLateWakeUps)
{
    mm::FakeClock clock(1'000'000);
    mm::FakeTimer timer(clock);
    Chain chain{&timer, clock.NowMicros(), 0, 10, {}};
    timer.SetEventAt(chain.anchor, &Chain::Fire, &chain);

    ASSERT_TRUE(timer.FireNext());
    // FireNext(700) runs the step 1 callback with the clock 700 µs past its deadline, anchor +
    // 2500.
    ASSERT_TRUE(timer.FireNext(700)); // wakes 0.7 ms late
    EXPECT_EQ(chain.at[1], chain.anchor + 2500 + 700);
    // Steps 2 to 4 are due at anchor + 5000, 7500 and 10000; RunAll then fires steps 5 to 9, and
    // re-arming ends when step reaches last, 10.
    EXPECT_EQ(timer.RunUntil(chain.anchor + 10'000), 3u) << "steps 2..4, unaffected by the late one";
    EXPECT_EQ(timer.RunAll(100), 5u);
    ASSERT_EQ(chain.at.size(), 10u);
    EXPECT_EQ(chain.at.back(), chain.anchor + 9 * 2500);
    EXPECT_EQ(timer.PendingCount(), 0u);
}

TEST(FakeTimer, LimitsNullCallbacksAndPeriods)
{
    mm::FakeClock clock;
    mm::FakeTimer timer(clock);
    Log log{&clock, {}};
    // A null callback is refused with id 0, as is any arming once kMaxPending events are pending.
    EXPECT_EQ(timer.SetEventAt(1, nullptr, nullptr), 0u);
    for (int i = 0; i < mm::Timer::kMaxPending; ++i) EXPECT_NE(timer.SetEventAt(100 + i, &Log::Fire, &log), 0u);
    EXPECT_EQ(timer.SetEventAt(1, &Log::Fire, &log), 0u) << "every slot taken";

    const mm::TimerCaps caps = timer.Caps();
    EXPECT_EQ(caps.minPeriodMs, 1u);
    // A period of 0 is below minPeriodMs, and EndPeriod fails while nothing is begun; two begins
    // need two ends, and a third end fails.
    EXPECT_FALSE(timer.BeginPeriod(0));
    EXPECT_FALSE(timer.EndPeriod(1)) << "nothing begun";
    EXPECT_TRUE(timer.BeginPeriod(caps.minPeriodMs));
    EXPECT_TRUE(timer.BeginPeriod(caps.maxPeriodMs));
    EXPECT_EQ(timer.ActivePeriods(), 2);
    EXPECT_TRUE(timer.EndPeriod(1));
    EXPECT_TRUE(timer.EndPeriod(1));
    EXPECT_FALSE(timer.EndPeriod(1));
}

TEST(Install, FakesReplaceThePlatformClockAndTimer)
{
    mm::FakeClock clock(42'000);
    mm::FakeTimer timer(clock);
    mm::SetClock(&clock);
    mm::SetTimer(&timer);
    EXPECT_EQ(mm::NowMillis(), 42u);
    EXPECT_EQ(&mm::GetTimer(), &timer);
    Log log{&clock, {}};
    // The 5 ms delay is relative to the fake clock's 42000 µs, so the callback sees 47000.
    const auto id = mm::GetTimer().SetEvent(5, 1, &Log::Fire, &log); // relative: 5 ms after now
    timer.FireNext();
    ASSERT_EQ(log.fired.size(), 1u);
    EXPECT_EQ(log.fired[0], std::make_pair(id, std::uint64_t(47'000)));
    // Passing null restores the defaults: GetClock returns RealClock again and GetTimer no longer
    // returns the fake.
    mm::SetTimer(nullptr);
    mm::SetClock(nullptr);
    EXPECT_EQ(&mm::GetClock(), &mm::RealClock());
    EXPECT_NE(&mm::GetTimer(), &timer);
}

} // namespace
