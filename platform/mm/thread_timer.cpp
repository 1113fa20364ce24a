// The real timer: one thread sleeps until the earliest pending deadline on a timerfd armed
// with an absolute CLOCK_MONOTONIC time (the clock of RealClock), and runs its callback. A
// callback that re-arms (the engine's every step) costs no wake-up of another thread: the
// thread arms the timerfd for the new deadline and sleeps in poll. Arming from another thread
// writes an eventfd that the same poll watches, so an earlier deadline or the end is seen at
// once. The table of events is behind a short lock, never held while sleeping or while a
// callback runs; nothing allocates after construction.
//
// Scheduling: SCHED_FIFO at a priority above the built-in synth's audio thread (FluidSynth's
// default is 60), when the system allows it; otherwise normal scheduling with a timer slack of
// 1 ns so that the kernel does not round the deadlines. The thread's stack is pre-faulted and
// locked where allowed, so that a step never waits for a page.
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "mm/pending_events.h"
#include "mm/timer.h"

namespace mm {

namespace {

// Above FluidSynth's audio thread (60), below the kernel's own real-time work (99).
constexpr int kRealTimePriority = 70;
// Stack the steps may use, faulted in and locked before the first event.
constexpr std::size_t kPrefaultStack = 256 * 1024;

void WriteWake(int fd)
{
    const std::uint64_t one = 1;
    while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void Drain(int fd)
{
    std::uint64_t count;
    while (::read(fd, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

class ThreadTimer final : public Timer {
public:
    explicit ThreadTimer(bool tryRealTime) : tryRealTime_(tryRealTime)
    {
        timerFd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
        wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        thread_ = std::thread([this] { Run(); });
    }

    ~ThreadTimer() override
    {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        WriteWake(wakeFd_);
        thread_.join();
        ::close(timerFd_);
        ::close(wakeFd_);
    }

    TimerId SetEventAt(std::uint64_t deadline, TimerCallback callback, void* context) noexcept override
    {
        if (callback == nullptr) return 0;
        std::unique_lock lock(mutex_);
        const TimerId id = pending_.Add(deadline, callback, context);
        if (id == 0) return 0;
        const bool fromTimerThread = std::this_thread::get_id() == threadId_;
        lock.unlock();
        // From the timer thread itself (the usual re-arm) it is not sleeping: no wake-up.
        if (!fromTimerThread) WriteWake(wakeFd_);
        return id;
    }

    bool Kill(TimerId id) noexcept override
    {
        if (id == 0) return false;
        std::unique_lock lock(mutex_);
        if (pending_.Remove(id)) return true; // its deadline may still wake the thread: harmless
        if (firing_ == id && std::this_thread::get_id() != threadId_)
            done_.wait(lock, [&] { return firing_ != id; });
        return false;
    }

    Clock& GetClock() const noexcept override { return RealClock(); }
    bool IsRealTime() const noexcept override { return realTime_.load(); }

private:
    void SetUpThread()
    {
        if (tryRealTime_) {
            sched_param p{};
            p.sched_priority = kRealTimePriority;
            const int highest = sched_get_priority_max(SCHED_FIFO);
            if (p.sched_priority > highest) p.sched_priority = highest;
            realTime_.store(pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0);
        }
        // Without real-time scheduling the kernel may delay a wake-up by the timer slack
        // (50 us by default): ask for the smallest.
        if (!realTime_.load()) ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        PrefaultStack();
    }

    // Touches (and locks, where the limits allow) the part of the stack the steps use.
    static void __attribute__((noinline)) PrefaultStack()
    {
        volatile unsigned char stack[kPrefaultStack];
        for (std::size_t i = 0; i < sizeof stack; i += 4096) stack[i] = 0;
        ::mlock(const_cast<unsigned char*>(stack), sizeof stack); // refused without the right: fine
    }

    // Sleeps until the absolute deadline (0: none) or a wake-up from another thread. Setting
    // the timerfd clears its count of expirations, so an expiry is never read: a step costs
    // two system calls here (set, poll), not three.
    void Sleep(std::uint64_t deadline)
    {
        itimerspec expiry{};
        if (deadline != 0) {
            expiry.it_value.tv_sec = static_cast<time_t>(deadline / 1'000'000);
            expiry.it_value.tv_nsec = static_cast<long>(deadline % 1'000'000) * 1000;
        }
        ::timerfd_settime(timerFd_, deadline != 0 ? TFD_TIMER_ABSTIME : 0, &expiry, nullptr);
        pollfd fds[2] = {{timerFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) <= 0) return; // EINTR: look again
        if (fds[1].revents & POLLIN) Drain(wakeFd_);
    }

    void Run()
    {
        SetUpThread();
        std::unique_lock lock(mutex_);
        threadId_ = std::this_thread::get_id();
        while (!quit_) {
            const PendingEvents::Event* next = pending_.Earliest();
            std::uint64_t deadline = 0;
            if (next != nullptr) {
                deadline = next->deadline;
                if (deadline <= RealClock().NowMicros()) {
                    const PendingEvents::Event due = pending_.TakeEarliest();
                    firing_ = due.id;
                    lock.unlock();
                    due.callback(due.context, due.id);
                    lock.lock();
                    firing_ = 0;
                    done_.notify_all();
                    continue;
                }
                if (deadline == 0) deadline = 1; // 0 means "none" to Sleep
            }
            lock.unlock();
            Sleep(deadline);
            lock.lock(); // then look again: the wait may end early, or events may have changed
        }
    }

    const bool tryRealTime_;
    std::atomic<bool> realTime_{false};
    int timerFd_ = -1;
    int wakeFd_ = -1;
    std::mutex mutex_;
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
