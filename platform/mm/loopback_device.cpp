// "Loopback": what is sent to the output arrives at the input. Senders (the timer thread, say)
// push into a preallocated ring and signal an eventfd: no lock, no allocation. The input has
// its own thread that delivers, so its callback never runs on the sender's thread (and a
// callback that echoes to the loopback output does not recurse).
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "core/mpsc_ring.h"
#include "internal/backends.h"
#include "mm/clock.h"

namespace mm::detail {

namespace {

// Room for a whole system-exclusive message of the usual kinds (resets, volumes, parameter
// changes); longer ones are not looped.
struct LoopMessage {
    std::uint32_t millis;
    std::uint8_t size;
    std::uint8_t bytes[123];
};

// Shared by the output device, the input device and every open output.
struct LoopHub {
    LoopHub() : ring(4096), fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~LoopHub()
    {
        if (fd >= 0) ::close(fd);
    }
    void Signal() noexcept
    {
        const std::uint64_t one = 1;
        while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }

    zcore::MpscRing<LoopMessage> ring;
    int fd;
    std::atomic<bool> inputOpen{false};
    std::atomic<bool> delivering{false}; // an input is open and started
};

class LoopOutput final : public MidiOut {
public:
    explicit LoopOutput(std::shared_ptr<LoopHub> hub) : hub_(std::move(hub)) {}
    void Send(const std::uint8_t* bytes, std::size_t size) noexcept override
    {
        if (!hub_->delivering.load(std::memory_order_acquire)) return;
        LoopMessage m{NowMillis(), 0, {}};
        if (size == 0 || size > sizeof m.bytes) return; // long system-exclusive messages are not looped
        m.size = std::uint8_t(size);
        std::memcpy(m.bytes, bytes, size);
        if (hub_->ring.TryPush(m)) hub_->Signal();
    }

private:
    std::shared_ptr<LoopHub> hub_;
};

class LoopInput final : public MidiIn {
public:
    LoopInput(std::shared_ptr<LoopHub> hub, MidiInCallback callback, void* context)
        : hub_(std::move(hub)), callback_(callback), context_(context)
    {
        LoopMessage stale;
        while (hub_->ring.TryPop(stale)) {
        }
        thread_ = std::thread([this] { Run(); });
    }
    ~LoopInput() override
    {
        hub_->delivering.store(false);
        quit_.store(true);
        hub_->Signal();
        thread_.join();
        hub_->inputOpen.store(false);
    }
    bool Start() override
    {
        hub_->delivering.store(true, std::memory_order_release);
        return true;
    }
    void Stop() override { hub_->delivering.store(false, std::memory_order_release); }

private:
    void Run()
    {
        while (!quit_.load()) {
            pollfd p{hub_->fd, POLLIN, 0};
            if (::poll(&p, 1, -1) < 0 && errno != EINTR) return;
            std::uint64_t n;
            while (::read(hub_->fd, &n, sizeof n) < 0 && errno == EINTR) {
            }
            LoopMessage m;
            while (!quit_.load() && hub_->ring.TryPop(m))
                if (hub_->delivering.load(std::memory_order_acquire)) callback_(context_, m.bytes, m.size, m.millis);
        }
    }

    std::shared_ptr<LoopHub> hub_;
    MidiInCallback callback_;
    void* context_;
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

class LoopOutputDevice final : public OutputDevice {
public:
    explicit LoopOutputDevice(std::shared_ptr<LoopHub> hub) : OutputDevice("Loopback"), hub_(std::move(hub)) {}
    std::unique_ptr<MidiOut> Open(int& error) override
    {
        error = kMidiOk;
        return std::make_unique<LoopOutput>(hub_);
    }

private:
    std::shared_ptr<LoopHub> hub_;
};

class LoopInputDevice final : public InputDevice {
public:
    explicit LoopInputDevice(std::shared_ptr<LoopHub> hub) : InputDevice("Loopback"), hub_(std::move(hub)) {}
    std::unique_ptr<MidiIn> Open(MidiInCallback callback, void* context, int& error) override
    {
        if (callback == nullptr) {
            error = kMidiNoCallback;
            return nullptr;
        }
        if (hub_->inputOpen.exchange(true)) {
            error = kMidiAllocated;
            return nullptr;
        }
        error = kMidiOk;
        return std::make_unique<LoopInput>(hub_, callback, context);
    }

private:
    std::shared_ptr<LoopHub> hub_;
};

} // namespace

void MakeLoopbackPair(std::unique_ptr<OutputDevice>& output, std::unique_ptr<InputDevice>& input)
{
    auto hub = std::make_shared<LoopHub>();
    output = std::make_unique<LoopOutputDevice>(hub);
    input = std::make_unique<LoopInputDevice>(hub);
}

} // namespace mm::detail
