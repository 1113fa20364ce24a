// The fake timer (see mm/fake_timer.h).
#include "mm/fake_timer.h"

namespace mm {

TimerId FakeTimer::SetEventAt(std::uint64_t deadline, TimerCallback callback, void* context) noexcept
{
    // A null callback yields 0, the same id Add returns when the table is full, so callers cannot
    // tell these failures apart.
    if (callback == nullptr) return 0;
    std::lock_guard lock(mutex_);
    return pending_.Add(deadline, callback, context);
}

bool FakeTimer::Kill(TimerId id) noexcept
{
    std::lock_guard lock(mutex_);
    return pending_.Remove(id);
}

std::size_t FakeTimer::PendingCount() const
{
    std::lock_guard lock(mutex_);
    return pending_.Count();
}

bool FakeTimer::NextDeadline(std::uint64_t& deadline) const
{
    std::lock_guard lock(mutex_);
    const PendingEvents::Event* next = pending_.Earliest();
    if (next == nullptr) return false;
    deadline = next->deadline;
    return true;
}

bool FakeTimer::FireNext(std::uint64_t lateMicros)
{
    PendingEvents::Event due;
    {
        // The event is taken under the lock, but the callback runs after the lock is released, so
        // it can arm or kill events without deadlocking on the non-recursive mutex.
        std::lock_guard lock(mutex_);
        due = pending_.TakeEarliest();
        if (due.id == 0) return false;
        ++fired_;
    }
    const std::uint64_t at = due.deadline + lateMicros;
    // The clock never moves backwards: with deadline 1000, lateMicros 50 and the clock at 2000, it
    // stays at 2000.
    if (at > clock_.NowMicros()) clock_.Set(at);
    due.callback(due.context, due.id);
    return true;
}

std::size_t FakeTimer::RunUntil(std::uint64_t untilMicros)
{
    std::size_t n = 0;
    std::uint64_t next;
    // The deadline is read again each pass, so events that callbacks arm at or before untilMicros
    // also fire.
    while (NextDeadline(next) && next <= untilMicros) {
        FireNext();
        ++n;
    }
    if (untilMicros > clock_.NowMicros()) clock_.Set(untilMicros);
    return n;
}

std::size_t FakeTimer::RunAll(std::size_t maxEvents)
{
    // maxEvents bounds the loop when callbacks keep re-arming events.
    std::size_t n = 0;
    while (n < maxEvents && FireNext()) ++n;
    return n;
}

std::size_t FakeTimer::FiredCount() const
{
    std::lock_guard lock(mutex_);
    return fired_;
}

} // namespace mm
