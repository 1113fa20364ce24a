// The bare clock_nanosleep loop (see bare_loop.h).
#include "bare_loop.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// Real-time scheduling as the timer thread asks for it (see platform/mm/thread_timer.cpp).
bool MakeRealTime()
{
    sched_param p{};
    p.sched_priority = std::min(70, sched_get_priority_max(SCHED_FIFO));
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0)
        return true;
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    return false;
}

std::int64_t MonotonicNanos()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Sleeps to start + every deadline in turn (from the first one not yet past) and returns the
// lateness of each in microseconds.
std::vector<std::int64_t> SleepThrough(const std::vector<std::int64_t>& deadlines, std::int64_t startNanos)
{
    std::vector<std::int64_t> late;
    late.reserve(deadlines.size());
    const std::int64_t begun = MonotonicNanos();
    for (const std::int64_t deadline : deadlines) {
        const std::int64_t due = startNanos + deadline * 1000;
        if (due <= begun)
            continue; // past before the loop began: not a wake-up
        timespec ts{static_cast<time_t>(due / 1'000'000'000), static_cast<long>(due % 1'000'000'000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
        }
        late.push_back((MonotonicNanos() - due) / 1000);
    }
    return late;
}

} // namespace

std::vector<std::int64_t> BareRun(const std::vector<std::int64_t>& deadlines, bool& realTime)
{
    std::vector<std::int64_t> late;
    std::thread t([&] {
        realTime = MakeRealTime();
        late = SleepThrough(deadlines, MonotonicNanos() + 5'000'000);
    });
    t.join();
    return late;
}

TBareAlongside::TBareAlongside(std::vector<std::int64_t> deadlines) : deadlines_(std::move(deadlines))
{
    thread_ = std::thread([this] {
        realTime_ = MakeRealTime();
        std::uint64_t anchor;
        while ((anchor = anchor_.load()) == 0) {
            if (abandoned_.load())
                return;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        late_ = SleepThrough(deadlines_, std::int64_t(anchor) * 1000);
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        cpuSeconds_ = double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9;
    });
}

TBareAlongside::~TBareAlongside()
{
    if (thread_.joinable()) {
        abandoned_.store(true);
        thread_.join();
    }
}

std::vector<std::int64_t> TBareAlongside::Finish(bool& realTime, double& cpuSeconds)
{
    abandoned_.store(true);
    thread_.join();
    realTime = realTime_;
    cpuSeconds = cpuSeconds_;
    return late_;
}
