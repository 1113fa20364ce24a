// The real clock and the installed clock (see mm/clock.h).
#include "mm/clock.h"

#include <atomic>
#include <chrono>

namespace mm {

namespace {
// Null until SetClock installs a clock, which is not owned and must outlive its use; GetClock then
// falls back to the steady clock.
std::atomic<Clock*> g_clock{nullptr};
}

Clock::~Clock() = default;

std::uint64_t SteadyClock::NowMicros() const noexcept
{
    using namespace std::chrono;
    // Counted from the steady clock's unspecified epoch, so only differences between readings mean
    // anything.
    return static_cast<std::uint64_t>(
        duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

SteadyClock& RealClock()
{
    static SteadyClock clock;
    return clock;
}

Clock& GetClock()
{
    Clock* c = g_clock.load(std::memory_order_acquire);
    return c ? *c : RealClock();
}

void SetClock(Clock* clock)
{
    g_clock.store(clock, std::memory_order_release);
}

std::uint32_t NowMillis() noexcept
{
    return GetClock().NowMillis();
}

std::uint64_t NowMicros() noexcept
{
    return GetClock().NowMicros();
}

} // namespace mm
