// "Computer keyboard": the program pushes short messages into a preallocated ring and signals
// an eventfd (no lock, no allocation); the open input's own thread delivers them to its
// callback with the time they were pushed, as a port's thread delivers what arrives.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "core/mpsc_ring.h"
#include "mm/clock.h"
#include "mm/keyboard_input.h"

namespace mm {

namespace {

struct KeyMessage {
    std::uint32_t millis;
    std::uint8_t size;
    std::uint8_t bytes[3];
};

// The one queue of the process, shared by every "Computer keyboard" device and input.
struct KeyHub {
    KeyHub() : ring(1024), fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    void Signal() noexcept
    {
        const std::uint64_t one = 1;
        while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }
    zcore::MpscRing<KeyMessage> ring;
    int fd;
    std::atomic<bool> inputOpen{false};
    std::atomic<bool> delivering{false};
};

KeyHub& Hub()
{
    static KeyHub* hub = new KeyHub; // lives as long as the process (inputs may outlive statics)
    return *hub;
}

class KeyInput final : public MidiIn {
public:
    KeyInput(MidiInCallback callback, void* context) : callback_(callback), context_(context)
    {
        KeyMessage stale;
        while (Hub().ring.TryPop(stale)) {
        }
        thread_ = std::thread([this] { Run(); });
    }
    ~KeyInput() override
    {
        Hub().delivering.store(false);
        quit_.store(true);
        Hub().Signal();
        thread_.join();
        Hub().inputOpen.store(false);
    }
    bool Start() override
    {
        Hub().delivering.store(true, std::memory_order_release);
        return true;
    }
    void Stop() override { Hub().delivering.store(false, std::memory_order_release); }

private:
    void Run()
    {
        KeyHub& hub = Hub();
        while (!quit_.load()) {
            pollfd p{hub.fd, POLLIN, 0};
            if (::poll(&p, 1, -1) < 0 && errno != EINTR) return;
            std::uint64_t n;
            while (::read(hub.fd, &n, sizeof n) < 0 && errno == EINTR) {
            }
            KeyMessage m;
            while (!quit_.load() && hub.ring.TryPop(m))
                if (hub.delivering.load(std::memory_order_acquire)) callback_(context_, m.bytes, m.size, m.millis);
        }
    }

    MidiInCallback callback_;
    void* context_;
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

class KeyInputDevice final : public InputDevice {
public:
    KeyInputDevice() : InputDevice(kComputerKeyboardName) {}
    std::unique_ptr<MidiIn> Open(MidiInCallback callback, void* context, int& error) override
    {
        if (callback == nullptr) {
            error = kMidiNoCallback;
            return nullptr;
        }
        if (Hub().inputOpen.exchange(true)) {
            error = kMidiAllocated;
            return nullptr;
        }
        error = kMidiOk;
        return std::make_unique<KeyInput>(callback, context);
    }
};

} // namespace

std::unique_ptr<InputDevice> MakeComputerKeyboardInput() { return std::make_unique<KeyInputDevice>(); }

bool PushComputerKeyboard(const std::uint8_t* bytes, std::size_t size) noexcept
{
    KeyHub& hub = Hub();
    if (size == 0 || size > 3 || !hub.delivering.load(std::memory_order_acquire)) return false;
    KeyMessage m{NowMillis(), std::uint8_t(size), {}};
    std::memcpy(m.bytes, bytes, size);
    if (!hub.ring.TryPush(m)) return false;
    hub.Signal();
    return true;
}

bool ComputerKeyboardListening() noexcept { return Hub().delivering.load(std::memory_order_acquire); }

} // namespace mm
