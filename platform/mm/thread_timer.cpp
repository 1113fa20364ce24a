// The real timer: one thread waits (condition_variable::wait_until on steady_clock) for the
// earliest pending deadline and runs its callback. Arming and killing take a short lock; the
// waiting thread holds it only while choosing the next event, never while a callback runs.
// Nothing here allocates after construction.
#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "mm/pending_events.h"
#include "mm/timer.h"

namespace mm {

namespace {

class ThreadTimer final : public Timer {
public:
    explicit ThreadTimer(bool tryRealTime) : tryRealTime_(tryRealTime)
    {
        thread_ = std::thread([this] { Run(); });
    }

    ~ThreadTimer() override
    {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    TimerId SetEventAt(std::uint64_t deadline, TimerCallback callback, void* context) noexcept override
    {
        if (callback == nullptr) return 0;
        std::unique_lock lock(mutex_);
        const TimerId id = pending_.Add(deadline, callback, context);
        if (id == 0) return 0;
        const bool fromTimerThread = std::this_thread::get_id() == threadId_;
        lock.unlock();
        // From the timer thread itself (the usual re-arm) nobody waits: no wake-up needed.
        if (!fromTimerThread) wake_.notify_one();
        return id;
    }

    bool Kill(TimerId id) noexcept override
    {
        if (id == 0) return false;
        std::unique_lock lock(mutex_);
        if (pending_.Remove(id)) return true;
        if (firing_ == id && std::this_thread::get_id() != threadId_)
            done_.wait(lock, [&] { return firing_ != id; });
        return false;
    }

    Clock& GetClock() const noexcept override { return RealClock(); }
    bool IsRealTime() const noexcept override { return realTime_.load(); }

private:
    void TryRealTime()
    {
        if (!tryRealTime_) return;
        sched_param p{};
        p.sched_priority = 60;
        if (p.sched_priority > sched_get_priority_max(SCHED_FIFO))
            p.sched_priority = sched_get_priority_max(SCHED_FIFO);
        realTime_.store(pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0);
    }

    void Run()
    {
        TryRealTime();
        using namespace std::chrono;
        std::unique_lock lock(mutex_);
        threadId_ = std::this_thread::get_id();
        while (!quit_) {
            const PendingEvents::Event* next = pending_.Earliest();
            if (next == nullptr) {
                wake_.wait(lock);
                continue;
            }
            const std::uint64_t now = RealClock().NowMicros();
            if (next->deadline > now) {
                wake_.wait_until(lock, steady_clock::time_point(microseconds(next->deadline)));
                continue; // re-check: the wait may end early, or events may have changed
            }
            const PendingEvents::Event due = pending_.TakeEarliest();
            firing_ = due.id;
            lock.unlock();
            due.callback(due.context, due.id);
            lock.lock();
            firing_ = 0;
            done_.notify_all();
        }
    }

    const bool tryRealTime_;
    std::atomic<bool> realTime_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    PendingEvents pending_;
    TimerId firing_ = 0;
    bool quit_ = false;
    std::thread::id threadId_;
    std::thread thread_;
};

} // namespace

std::unique_ptr<Timer> MakeThreadTimer(bool tryRealTime)
{
    return std::make_unique<ThreadTimer>(tryRealTime);
}

} // namespace mm
