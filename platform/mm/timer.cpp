// The timer interface's shared parts and the installed timer (see mm/timer.h).
#include "mm/timer.h"

namespace mm {

namespace {
std::atomic<Timer*> g_timer{nullptr};
}

Timer::~Timer() = default;

bool Timer::BeginPeriod(unsigned ms) noexcept
{
    // A period outside the timer's capabilities is refused and not counted.
    const TimerCaps caps = Caps();
    if (ms < caps.minPeriodMs || ms > caps.maxPeriodMs) return false;
    periods_.fetch_add(1);
    return true;
}

bool Timer::EndPeriod(unsigned ms) noexcept
{
    const TimerCaps caps = Caps();
    if (ms < caps.minPeriodMs || ms > caps.maxPeriodMs) return false;
    // When the exchange fails it reloads n, so the count never drops below zero. An EndPeriod with
    // no matching BeginPeriod returns false.
    int n = periods_.load();
    while (n > 0) {
        if (periods_.compare_exchange_weak(n, n - 1)) return true;
    }
    return false;
}

TimerId Timer::SetEvent(unsigned delayMs, unsigned, TimerCallback callback, void* context) noexcept
{
    // The delay in milliseconds becomes an absolute deadline in microseconds on the timer's clock:
    // 5 ms at 1,000,000 us gives 1,005,000. The second argument is ignored.
    return SetEventAt(GetClock().NowMicros() + std::uint64_t(delayMs) * 1000, callback, context);
}

Timer& GetTimer()
{
    if (Timer* t = g_timer.load(std::memory_order_acquire)) return *t;
    // This timer is made on the first call that finds no installed timer, and is then reused.
    static std::unique_ptr<Timer> process = MakeThreadTimer(true);
    return *process;
}

void SetTimer(Timer* timer)
{
    g_timer.store(timer, std::memory_order_release);
}

} // namespace mm
