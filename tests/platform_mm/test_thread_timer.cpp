// The real timer thread: absolute deadlines, order, kill, re-arming from the callback.
// Bounds on lateness are generous on purpose: precision is measured in bench/, not here.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "mm/timer.h"

namespace {

using namespace std::chrono_literals;

// Records each firing's id and clock time under a mutex, since callbacks run on the timer thread;
// Fire is the static function passed with this object as context.
struct Record {
    std::mutex m;
    std::vector<std::pair<mm::TimerId, std::uint64_t>> fired;
    static void Fire(void* self, mm::TimerId id)
    {
        auto* r = static_cast<Record*>(self);
        std::lock_guard lock(r->m);
        r->fired.emplace_back(id, mm::RealClock().NowMicros());
    }
    std::size_t Count()
    {
        std::lock_guard lock(m);
        return fired.size();
    }
};

// Polls every 1 ms and returns false once the limit has passed, so a test fails instead of
// hanging.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(ThreadTimer, FiresAtAbsoluteDeadlinesInOrderAndKillCancels)
{
    auto timer = mm::MakeThreadTimer(false);
    Record rec;
    const std::uint64_t now = timer->GetClock().NowMicros();
    // Deadlines 30, 10 and 20 ms ahead and one 5 ms in the past, so the expected firing order is
    // indexes 3, 1, 2, 0.
    const std::uint64_t deadlines[] = {now + 30'000, now + 10'000, now + 20'000, now - 5'000};
    mm::TimerId ids[4];
    for (int i = 0; i < 4; ++i) ids[i] = timer->SetEventAt(deadlines[i], &Record::Fire, &rec);
    // The killed event's deadline of 15 ms lies between the others, so it would have fired before
    // the 20 ms one.
    const mm::TimerId killed = timer->SetEventAt(now + 15'000, &Record::Fire, &rec);
    EXPECT_TRUE(timer->Kill(killed));

    ASSERT_TRUE(WaitFor([&] { return rec.Count() == 4; }));
    // Events fire in deadline order: once a later one fired, the killed one would have too.
    const mm::TimerId marker = timer->SetEventAt(now + 40'000, &Record::Fire, &rec);
    ASSERT_TRUE(WaitFor([&] { return rec.Count() == 5; }));
    std::lock_guard lock(rec.m);
    ASSERT_EQ(rec.fired.size(), 5u);
    EXPECT_EQ(rec.fired[4].first, marker) << "the killed one never fired";
    const int order[] = {3, 1, 2, 0}; // the past deadline first, then by deadline
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(rec.fired[k].first, ids[order[k]]);
        EXPECT_GE(rec.fired[k].second, deadlines[order[k]]) << "never early";
    }
    // Kill returns false for an event that has already fired.
    EXPECT_FALSE(timer->Kill(ids[0])) << "already fired";
}

// Each callback schedules the next from the fixed anchor (anchor + step × 2 ms), not from the
// current time, so one late step does not push back the rest.
struct Chain {
    mm::Timer* timer;
    std::uint64_t anchor;
    std::atomic<int> step{0};
    int last;
    std::vector<std::uint64_t> late; // written by the timer thread only, read after the end
    static void Fire(void* self, mm::TimerId)
    {
        auto* c = static_cast<Chain*>(self);
        const int s = c->step.load();
        // late[s] is the delay past deadline anchor + s × 2000 µs.
        c->late.push_back(c->timer->GetClock().NowMicros() - (c->anchor + s * 2000u));
        if (s + 1 < c->last) c->timer->SetEventAt(c->anchor + (s + 1) * 2000u, &Chain::Fire, c);
        // step is stored after late is updated, so when the test sees step == last, all 100
        // entries are there.
        c->step.store(s + 1);
    }
};

TEST(ThreadTimer, CallbackReArmsFromAnAnchorWithoutDrift)
{
    auto timer = mm::MakeThreadTimer(true);
    // 100 steps, each 2 ms apart, the first 2 ms from now.
    Chain chain{timer.get(), timer->GetClock().NowMicros() + 2000, {}, 100, {}};
    chain.late.reserve(100);
    timer->SetEventAt(chain.anchor, &Chain::Fire, &chain);
    ASSERT_TRUE(WaitFor([&] { return chain.step.load() == chain.last; }));
    ASSERT_EQ(chain.late.size(), 100u);
    // Each step is measured from the anchor, so lateness does not add up over the chain: the
    // last step is as close to its deadline as any (loose bound, for loaded machines).
    EXPECT_LT(chain.late.back(), 200'000u);
}

struct Slow {
    std::atomic<bool> entered{false}, finished{false};
    static void Fire(void* self, mm::TimerId)
    {
        auto* s = static_cast<Slow*>(self);
        s->entered.store(true);
        std::this_thread::sleep_for(50ms);
        s->finished.store(true);
    }
};

TEST(ThreadTimer, KillWaitsForARunningCallback)
{
    auto timer = mm::MakeThreadTimer(false);
    Slow slow;
    // Deadline 0 is already past, so the callback fires at once.
    const auto id = timer->SetEventAt(0, &Slow::Fire, &slow);
    ASSERT_TRUE(WaitFor([&] { return slow.entered.load(); }));
    // The event is running, so Kill reports it as not pending, yet it must wait for the callback
    // to end.
    EXPECT_FALSE(timer->Kill(id)) << "it is no longer pending";
    EXPECT_TRUE(slow.finished.load()) << "Kill returned only after the callback";
}

TEST(ThreadTimer, ProcessTimerAndRelativeEvents)
{
    mm::Timer& t = mm::GetTimer();
    Record rec;
    const std::uint64_t before = t.GetClock().NowMicros();
    // The callback must come at least 3000 µs after before, so the first argument is a delay in
    // milliseconds.
    const auto id = t.SetEvent(3, 1, &Record::Fire, &rec);
    EXPECT_NE(id, 0u);
    ASSERT_TRUE(WaitFor([&] { return rec.Count() == 1; }));
    std::lock_guard lock(rec.m);
    EXPECT_GE(rec.fired[0].second, before + 3000);
}

} // namespace

// What a callback sees of its thread's scheduling.
struct Scheduling {
    // Every field starts at −1, so one the callback did not set is visible; all are atomic because
    // the timer thread writes them.
    std::atomic<int> policy{-1}, priority{-1};
    std::atomic<long> slack{-1};
    std::atomic<bool> done{false};
    static void Fire(void* self, mm::TimerId)
    {
        auto* s = static_cast<Scheduling*>(self);
        int policy = 0;
        sched_param param{};
        // Reads the policy and priority of the thread running the callback; PR_GET_TIMERSLACK
        // below returns its timer slack in nanoseconds.
        pthread_getschedparam(pthread_self(), &policy, &param);
        s->policy = policy;
        s->priority = param.sched_priority;
        s->slack = ::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
        s->done = true;
    }
};

TEST(ThreadTimer, CallbacksRunAboveTheSynthsAudioThreadOrElseWithTheFinestTimerSlack)
{
    auto timer = mm::MakeThreadTimer(true);
    Scheduling seen;
    ASSERT_NE(timer->SetEventAt(timer->GetClock().NowMicros(), &Scheduling::Fire, &seen), 0u);
    ASSERT_TRUE(WaitFor([&] { return seen.done.load(); }));
    // A real-time request may be refused, so IsRealTime decides which of the two expectations
    // applies.
    if (timer->IsRealTime()) {
        EXPECT_EQ(seen.policy.load(), SCHED_FIFO);
        EXPECT_GT(seen.priority.load(), 60) << "above FluidSynth's audio thread";
    } else {
        EXPECT_EQ(seen.slack.load(), 1) << "real-time scheduling refused: 1 ns timer slack";
    }
    auto plain = mm::MakeThreadTimer(false);
    Scheduling normal;
    ASSERT_NE(plain->SetEventAt(plain->GetClock().NowMicros(), &Scheduling::Fire, &normal), 0u);
    ASSERT_TRUE(WaitFor([&] { return normal.done.load(); }));
    // The plain timer runs under the normal policy, but it still has a 1 ns timer slack.
    EXPECT_EQ(normal.policy.load(), SCHED_OTHER);
    EXPECT_EQ(normal.slack.load(), 1);
}
