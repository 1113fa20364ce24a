#pragma once
// The table of armed one-shot events that both timers (the real one and the fake one) keep:
// a fixed array, so arming and killing never allocate. Not locked: its timer holds its lock.
#include <cstddef>
#include <cstdint>

#include "mm/timer.h"

namespace mm {

class PendingEvents {
public:
    struct Event {
        TimerId id = 0; ///< 0: a free place
        std::uint64_t deadline = 0;
        TimerCallback callback = nullptr;
        void* context = nullptr;
    };

    /// Arms an event; returns its id (never 0, never one in use), or 0 when the table is full.
    TimerId Add(std::uint64_t deadline, TimerCallback callback, void* context) noexcept
    {
        for (Event& e : events_) {
            if (e.id != 0) continue;
            if (++lastId_ == 0) ++lastId_;
            e = Event{lastId_, deadline, callback, context};
            return lastId_;
        }
        return 0;
    }

    /// Removes the event id; false when it is not pending.
    bool Remove(TimerId id) noexcept
    {
        for (Event& e : events_) {
            if (e.id != 0 && e.id == id) {
                e = Event{};
                return true;
            }
        }
        return false;
    }

    /// The earliest pending event (ties: the one armed first), or null.
    const Event* Earliest() const noexcept
    {
        const Event* best = nullptr;
        for (const Event& e : events_) {
            if (e.id == 0) continue;
            if (best == nullptr || e.deadline < best->deadline || (e.deadline == best->deadline && e.id < best->id))
                best = &e;
        }
        return best;
    }

    /// Removes and returns the earliest pending event; its id is 0 when none is pending.
    Event TakeEarliest() noexcept
    {
        const Event* next = Earliest();
        if (next == nullptr) return Event{};
        const Event due = *next;
        Remove(due.id);
        return due;
    }

    std::size_t Count() const noexcept
    {
        std::size_t n = 0;
        for (const Event& e : events_) n += e.id != 0;
        return n;
    }

private:
    Event events_[Timer::kMaxPending];
    TimerId lastId_ = 0;
};

} // namespace mm
