#pragma once
// One-shot timer events with a callback. Deadlines are absolute, on the timer's clock in
// microseconds, so a caller re-arming from an anchor never accumulates rounding or lateness.
// The platform's timer is reached through GetTimer(); tests install a FakeTimer instead.
#include <atomic>
#include <cstdint>
#include <memory>

#include "mm/clock.h"
#include "mm/export.h"

namespace mm {

/// Identifies an armed event; 0 is "none".
using TimerId = std::uint32_t;
/// Called once when an event falls due, on the timer's thread (one callback at a time).
/// It may arm the next event, kill events, post messages and send MIDI output.
using TimerCallback = void (*)(void* context, TimerId id);

/// The range of periods (resolutions) the timer accepts, in milliseconds.
struct TimerCaps {
    unsigned minPeriodMs;
    unsigned maxPeriodMs;
};

class ZMM_API Timer {
public:
    /// At most this many events are pending at once; arming more fails (returns 0).
    static constexpr int kMaxPending = 8;

    virtual ~Timer();

    /// The accepted periods: 1 .. 1000000 ms.
    TimerCaps Caps() const noexcept { return TimerCaps{1, 1000000}; }
    /// Begins using a period (resolution); false when outside Caps(). Any thread.
    bool BeginPeriod(unsigned ms) noexcept;
    /// Ends a period begun with BeginPeriod; false when none was begun. Any thread.
    bool EndPeriod(unsigned ms) noexcept;
    /// Periods begun and not yet ended.
    int ActivePeriods() const noexcept { return periods_.load(); }

    /// Arms a one-shot event at deadlineMicros on GetClock()'s timeline; a deadline already
    /// past fires as soon as possible. Returns its id, or 0 when callback is null or
    /// kMaxPending events are pending. Any thread, the callback included; never allocates.
    virtual TimerId SetEventAt(std::uint64_t deadlineMicros, TimerCallback callback,
                               void* context) noexcept = 0;
    /// Arms a one-shot event delayMs after now (resolution accepted, not needed here).
    TimerId SetEvent(unsigned delayMs, unsigned resolutionMs, TimerCallback callback,
                     void* context) noexcept;
    /// Cancels a pending event: true when it was pending and now will not run. When its
    /// callback is running on another thread, waits until it returned (so after Kill the
    /// callback of id is not running), and returns false. Any thread.
    virtual bool Kill(TimerId id) noexcept = 0;
    /// The clock the deadlines are on.
    virtual Clock& GetClock() const noexcept = 0;
    /// True when the callbacks run with real-time scheduling (SCHED_FIFO).
    virtual bool IsRealTime() const noexcept { return false; }

private:
    std::atomic<int> periods_{0};
};

/// A timer with its own thread, on the real clock. It asks for SCHED_FIFO when tryRealTime is
/// set and carries on with normal scheduling when refused.
ZMM_API std::unique_ptr<Timer> MakeThreadTimer(bool tryRealTime = true);

/// The timer the platform uses: the installed one, else the process's thread timer (created
/// on first use). Any thread.
ZMM_API Timer& GetTimer();
/// Installs timer (null: back to the process's thread timer). Call while no event is pending.
ZMM_API void SetTimer(Timer* timer);

} // namespace mm
