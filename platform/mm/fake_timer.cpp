// The fake timer (see mm/fake_timer.h).
#include "mm/fake_timer.h"

namespace mm {

TimerId FakeTimer::SetEventAt(std::uint64_t deadline, TimerCallback callback, void* context) noexcept
{
    if (callback == nullptr) return 0;
    std::lock_guard lock(mutex_);
    for (Slot& s : slots_) {
        if (s.id != 0) continue;
        if (++lastId_ == 0) ++lastId_;
        s = Slot{lastId_, deadline, callback, context};
        return lastId_;
    }
    return 0;
}

bool FakeTimer::Kill(TimerId id) noexcept
{
    if (id == 0) return false;
    std::lock_guard lock(mutex_);
    for (Slot& s : slots_) {
        if (s.id == id) {
            s = Slot{};
            return true;
        }
    }
    return false;
}

int FakeTimer::EarliestLocked() const
{
    int best = -1;
    for (int i = 0; i < kMaxPending; ++i) {
        const Slot& s = slots_[i];
        if (s.id == 0) continue;
        if (best < 0 || s.deadline < slots_[best].deadline ||
            (s.deadline == slots_[best].deadline && s.id < slots_[best].id))
            best = i;
    }
    return best;
}

std::size_t FakeTimer::PendingCount() const
{
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const Slot& s : slots_) n += s.id != 0;
    return n;
}

bool FakeTimer::NextDeadline(std::uint64_t& deadline) const
{
    std::lock_guard lock(mutex_);
    const int i = EarliestLocked();
    if (i < 0) return false;
    deadline = slots_[i].deadline;
    return true;
}

bool FakeTimer::FireNext(std::uint64_t lateMicros)
{
    Slot due;
    {
        std::lock_guard lock(mutex_);
        const int i = EarliestLocked();
        if (i < 0) return false;
        due = slots_[i];
        slots_[i] = Slot{};
        ++fired_;
    }
    const std::uint64_t at = due.deadline + lateMicros;
    if (at > clock_.NowMicros()) clock_.Set(at);
    due.callback(due.context, due.id);
    return true;
}

std::size_t FakeTimer::RunUntil(std::uint64_t untilMicros)
{
    std::size_t n = 0;
    std::uint64_t next;
    while (NextDeadline(next) && next <= untilMicros) {
        FireNext();
        ++n;
    }
    if (untilMicros > clock_.NowMicros()) clock_.Set(untilMicros);
    return n;
}

std::size_t FakeTimer::RunAll(std::size_t maxEvents)
{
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
