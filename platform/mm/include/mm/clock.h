#pragma once
// Clocks: monotonic time in microseconds. The platform reads time through GetClock(), which is
// the real steady clock unless a test installed a fake one (see mm/fake_timer.h).
#include <cstdint>

#include "mm/export.h"

namespace mm {

/// A monotonic time source. Implementations may be read from any thread.
class ZMM_API Clock {
public:
    virtual ~Clock();
    /// Microseconds on this clock's timeline. Any thread; never blocks, never allocates.
    virtual std::uint64_t NowMicros() const noexcept = 0;
    /// Milliseconds on the same timeline, as a 32-bit value that wraps.
    std::uint32_t NowMillis() const noexcept { return static_cast<std::uint32_t>(NowMicros() / 1000); }
};

/// The real clock: std::chrono::steady_clock (CLOCK_MONOTONIC) in microseconds since its epoch.
class ZMM_API SteadyClock final : public Clock {
public:
    std::uint64_t NowMicros() const noexcept override;
};

/// The process's real clock.
ZMM_API SteadyClock& RealClock();
/// The clock the platform uses: the installed one, else the real one. Any thread.
ZMM_API Clock& GetClock();
/// Installs clock for the platform (null: back to the real one). Call while no timer event is
/// pending and no device is open (tests do this in their set-up).
ZMM_API void SetClock(Clock* clock);

/// GetClock().NowMillis(): the millisecond clock the engine reads (32 bits, wrapping).
ZMM_API std::uint32_t NowMillis() noexcept;
/// GetClock().NowMicros().
ZMM_API std::uint64_t NowMicros() noexcept;

} // namespace mm
