// Window handles and the posted-message ring (see core/message.h).
#include "core/message.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "core/message_stats.h"
#include "core/mpsc_ring.h"

namespace {

constexpr std::size_t kRingCapacity = 65536;
// Cells ordinary posts leave free for the messages that must arrive (PostMessageSure). Their
// senders post a handful per run of the engine (an end, a restart, a report), and a run starts
// only from the user-interface thread, so this many are never all waiting.
constexpr std::size_t kReservedCells = 1024;

// A message the dispatching thread posted while the ring refused it. key is the ring position
// the message belongs before (the count of messages pushed when it was refused), serial its
// place among these.
struct Overflowed {
    std::size_t key;
    std::uint64_t serial;
    PostedMessage message;
};

// Process-wide state, created on first use (from whichever thread comes first; creating it
// allocates once, never again afterwards).
struct MessageState {
    zcore::MpscRing<PostedMessage> ring{kRingCapacity};
    int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // True while a wake-up is signalled and not yet consumed, so that a burst of posts costs
    // one eventfd write instead of one per message.
    std::atomic<bool> wakePending{false};
    std::atomic<std::uint64_t> dropped{0};

    std::atomic<HWND> nextHandle{1};
    std::mutex liveMutex;
    std::unordered_set<HWND> live;

    std::mutex receiverMutex;
    MessageReceiver receiver = nullptr;
    void* receiverContext = nullptr;

    // The thread that dispatches (the user-interface thread): its posts never fail, a full
    // ring sends them to the overflow list, which only that thread fills, so it may allocate.
    std::atomic<std::thread::id> dispatchThread{};
    std::mutex overflowMutex;
    std::deque<Overflowed> overflow;
    std::uint64_t overflowSerial = 0;

    ~MessageState()
    {
        if (wakeFd >= 0) ::close(wakeFd);
    }
};

MessageState& State()
{
    static MessageState state;
    return state;
}

void SignalWakeup(MessageState& s)
{
    // The exchange pairs with the one in DispatchPending: either the consumer sees this
    // message, or this thread sees the flag cleared and signals again.
    if (!s.wakePending.exchange(true, std::memory_order_acq_rel) && s.wakeFd >= 0) {
        const std::uint64_t one = 1;
        ssize_t r;
        do {
            r = ::write(s.wakeFd, &one, sizeof one);
        } while (r < 0 && errno == EINTR);
    }
}

} // namespace

HWND RegisterWindow()
{
    MessageState& s = State();
    const HWND h = s.nextHandle.fetch_add(1, std::memory_order_relaxed);
    if (h == 0) return 0; // the handle space is exhausted: never hand one out twice
    std::lock_guard lock(s.liveMutex);
    s.live.insert(h);
    return h;
}

void UnregisterWindow(HWND hwnd)
{
    MessageState& s = State();
    std::lock_guard lock(s.liveMutex);
    s.live.erase(hwnd);
}

bool IsWindowAlive(HWND hwnd)
{
    if (hwnd == 0) return false;
    MessageState& s = State();
    std::lock_guard lock(s.liveMutex);
    return s.live.count(hwnd) != 0;
}

namespace {

// Posts m, keeping keepFree cells of the ring free. On the dispatching thread a refused message
// goes to the overflow list and is delivered in its place; elsewhere it is counted and lost.
bool Post(const PostedMessage& m, std::size_t keepFree)
{
    if (m.hwnd == 0) return false;
    MessageState& s = State();
    if (s.ring.TryPush(m, keepFree)) {
        SignalWakeup(s);
        return true;
    }
    if (std::this_thread::get_id() == s.dispatchThread.load(std::memory_order_relaxed)) {
        {
            std::lock_guard lock(s.overflowMutex);
            s.overflow.push_back(Overflowed{s.ring.PushCount(), s.overflowSerial++, m});
        }
        SignalWakeup(s);
        return true;
    }
    s.dropped.fetch_add(1, std::memory_order_relaxed);
    SignalWakeup(s); // make sure the consumer drains what is there
    return false;
}

} // namespace

bool PostMessage(HWND hwnd, unsigned msg, WPARAM wParam, LPARAM lParam)
{
    return Post(PostedMessage{hwnd, msg, wParam, lParam}, kReservedCells);
}

bool PostMessageSure(HWND hwnd, unsigned msg, WPARAM wParam, LPARAM lParam)
{
    return Post(PostedMessage{hwnd, msg, wParam, lParam}, 0);
}

void SetMessageReceiver(MessageReceiver receiver, void* context)
{
    MessageState& s = State();
    if (receiver != nullptr) s.dispatchThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    std::lock_guard lock(s.receiverMutex);
    s.receiver = receiver;
    s.receiverContext = context;
}

int MessageWakeupFd()
{
    return State().wakeFd;
}

std::size_t DispatchPending()
{
    MessageState& s = State();
    // A receiver may run a nested event loop (a modal box opened from a message handler); the
    // loop calls this again. The nested call drains as any other: it consumes the wake-up, so
    // a watched descriptor does not stay readable (the loop would spin) and the messages
    // posted meanwhile keep flowing while the box is open. Per-receiver order holds, since
    // every call takes messages off the one ring in order; the outer call goes on afterwards.

    // Consume the wake-up first, then clear the flag: a post that lands after this point
    // signals again, so nothing posted is left without a wake-up.
    if (s.wakeFd >= 0) {
        std::uint64_t count;
        while (::read(s.wakeFd, &count, sizeof count) < 0 && errno == EINTR) {
        }
    }
    s.wakePending.exchange(false, std::memory_order_acq_rel);

    MessageReceiver receiver;
    void* context;
    {
        std::lock_guard lock(s.receiverMutex);
        receiver = s.receiver;
        context = s.receiverContext;
    }

    s.dispatchThread.store(std::this_thread::get_id(), std::memory_order_relaxed);

    // Deliver only what was queued when this call began, so that messages a receiver posts
    // (to itself, say) wait for the next round instead of starving the event loop. A message
    // of the overflow list goes out just before the ring message it was refused in front of.
    const std::size_t limit = s.ring.PushCount();
    std::uint64_t serialLimit;
    {
        std::lock_guard lock(s.overflowMutex);
        serialLimit = s.overflowSerial;
    }
    std::size_t delivered = 0;
    const auto deliver = [&](const PostedMessage& m) {
        if (receiver == nullptr || !IsWindowAlive(m.hwnd)) return;
        receiver(context, m);
        ++delivered;
    };
    for (;;) {
        for (;;) {
            PostedMessage due;
            {
                std::lock_guard lock(s.overflowMutex);
                if (s.overflow.empty() || s.overflow.front().key > s.ring.PopCount() ||
                    s.overflow.front().serial >= serialLimit)
                    break;
                due = s.overflow.front().message;
                s.overflow.pop_front();
            }
            deliver(due);
        }
        PostedMessage m;
        if (s.ring.PopCount() >= limit || !s.ring.TryPop(m)) break;
        deliver(m);
    }
    return delivered;
}

std::size_t MessageRingCapacity()
{
    return State().ring.Capacity();
}

std::size_t MessageRingReserve()
{
    return kReservedCells;
}

std::uint64_t DroppedMessageCount()
{
    return State().dropped.load(std::memory_order_relaxed);
}
