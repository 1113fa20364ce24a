#pragma once
// A clock and a timer that move only when a test says, for deterministic tests of code that
// runs on the timer (the playback engine). Typical use:
//
//   mm::FakeClock clock;            // starts at 0 us
//   mm::FakeTimer timer(clock);
//   mm::SetClock(&clock); mm::SetTimer(&timer);
//   ... start playback ...          // the engine arms events on GetTimer()
//   timer.FireNext();               // clock jumps to the earliest deadline; callback runs here
//   timer.RunUntil(2'000'000);      // every event due up to 2 s, in order, clock following
//   mm::SetTimer(nullptr); mm::SetClock(nullptr);
//
// Callbacks run on the thread that calls FireNext/RunUntil/RunAll.
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "mm/clock.h"
#include "mm/export.h"
#include "mm/pending_events.h"
#include "mm/timer.h"

namespace mm {

/// A clock that only moves when told. Reading is safe from any thread.
class ZMM_API FakeClock final : public Clock {
public:
    explicit FakeClock(std::uint64_t startMicros = 0) : now_(startMicros) {}
    std::uint64_t NowMicros() const noexcept override { return now_.load(); }
    /// Moves the clock to micros (also backwards: tests of wrapping and of bad clocks).
    void Set(std::uint64_t micros) noexcept { now_.store(micros); }
    void Advance(std::uint64_t micros) noexcept { now_.fetch_add(micros); }
    void AdvanceMillis(std::uint64_t millis) noexcept { now_.fetch_add(millis * 1000); }

private:
    std::atomic<std::uint64_t> now_;
};

/// A timer whose events fire when the test says, on the test's thread.
class ZMM_API FakeTimer final : public Timer {
public:
    explicit FakeTimer(FakeClock& clock) : clock_(clock) {}

    TimerId SetEventAt(std::uint64_t deadlineMicros, TimerCallback callback,
                       void* context) noexcept override;
    bool Kill(TimerId id) noexcept override;
    Clock& GetClock() const noexcept override { return clock_; }

    /// Events armed and not yet fired or killed.
    std::size_t PendingCount() const;
    /// The earliest pending deadline; false when nothing is pending.
    bool NextDeadline(std::uint64_t& deadlineMicros) const;
    /// Fires the earliest pending event (ties: the one armed first), with the clock first moved
    /// to its deadline plus lateMicros (never backwards). False when nothing is pending.
    bool FireNext(std::uint64_t lateMicros = 0);
    /// Fires, in order, every event due up to untilMicros, including those the callbacks arm;
    /// the clock follows each deadline and ends at untilMicros. Returns how many fired.
    std::size_t RunUntil(std::uint64_t untilMicros);
    /// Fires events in order until none is pending or maxEvents fired. Returns how many fired.
    std::size_t RunAll(std::size_t maxEvents);
    /// Events fired so far.
    std::size_t FiredCount() const;

private:
    FakeClock& clock_;
    mutable std::mutex mutex_;
    PendingEvents pending_;
    std::size_t fired_ = 0;
};

} // namespace mm
