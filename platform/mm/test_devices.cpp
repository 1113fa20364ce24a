// Devices for tests (see mm/test_devices.h).
#include "mm/test_devices.h"

#include <cstring>

#include "mm/clock.h"

namespace mm {

// Each output appends the messages it sends into the device's one shared buffer. The device counts
// the outputs that are alive in open_.
class MemoryOutputDevice::Output final : public MidiOut {
public:
    explicit Output(MemoryOutputDevice& d) : d_(d) { d_.open_.fetch_add(1); }
    ~Output() override { d_.open_.fetch_sub(1); }
    void Send(const std::uint8_t* bytes, std::size_t size) noexcept override
    {
        // Send never allocates. The release store of i + 1 below publishes the filled slot, and
        // the acquire load in Messages then sees complete bytes for every index under the count.
        const std::size_t i = d_.count_.load(std::memory_order_relaxed);
        // A full buffer or an empty message is counted in lost_ rather than stored, so count_
        // never passes capacity_.
        if (i >= d_.capacity_ || size == 0) {
            d_.lost_.fetch_add(1);
            return;
        }
        SentMessage& m = d_.buffer_[i];
        m.micros = NowMicros();
        // Only the first three bytes are kept: a six-byte message is stored with size 3. The
        // memset first clears the whole array, so a shorter message leaves zeros after its bytes.
        m.size = std::uint8_t(size < 3 ? size : 3);
        std::memset(m.bytes, 0, sizeof m.bytes);
        std::memcpy(m.bytes, bytes, m.size);
        d_.count_.store(i + 1, std::memory_order_release);
    }
    void Reset() noexcept override
    {
        d_.resets_.fetch_add(1);
        MidiOut::Reset();
    }

private:
    MemoryOutputDevice& d_;
};

MemoryOutputDevice::MemoryOutputDevice(std::string name, std::size_t capacity)
    : OutputDevice(std::move(name)), buffer_(new SentMessage[capacity]), capacity_(capacity) {}
MemoryOutputDevice::~MemoryOutputDevice() = default;

// Open never fails and may be called again while outputs are open; every output writes into the
// same buffer.
std::unique_ptr<MidiOut> MemoryOutputDevice::Open(int& error)
{
    error = kMidiOk;
    return std::make_unique<Output>(*this);
}

std::vector<SentMessage> MemoryOutputDevice::Messages() const
{
    const std::size_t n = count_.load(std::memory_order_acquire);
    return std::vector<SentMessage>(buffer_.get(), buffer_.get() + n);
}

// At most one Input is open per device, through the device's open_. Its started_ flag decides
// whether Deliver reaches the callback.
class ManualInputDevice::Input final : public MidiIn {
public:
    Input(ManualInputDevice& d, MidiInCallback callback, void* context)
        : d_(d), callback_(callback), context_(context) {}
    // Clearing open_ under the lock makes later deliveries return false. Because Deliver holds the
    // lock during the callback, this destructor waits for a callback that is running.
    ~Input() override
    {
        std::lock_guard lock(d_.mutex_);
        d_.open_ = nullptr;
    }
    bool Start() override
    {
        std::lock_guard lock(d_.mutex_);
        started_ = true;
        return true;
    }
    void Stop() override
    {
        std::lock_guard lock(d_.mutex_);
        started_ = false;
    }

    ManualInputDevice& d_;
    MidiInCallback callback_;
    void* context_;
    bool started_ = false; // guarded by the device's mutex
};

ManualInputDevice::~ManualInputDevice() = default;

std::unique_ptr<MidiIn> ManualInputDevice::Open(MidiInCallback callback, void* context, int& error)
{
    if (callback == nullptr) {
        error = kMidiNoCallback;
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    // A second Open while an input exists fails with kMidiAllocated. A null callback is rejected
    // earlier, before the lock is taken.
    if (open_) {
        error = kMidiAllocated;
        return nullptr;
    }
    auto in = std::make_unique<Input>(*this, callback, context);
    open_ = in.get();
    error = kMidiOk;
    return in;
}

bool ManualInputDevice::Deliver(const std::uint8_t* bytes, std::size_t size, std::uint32_t millis)
{
    // The lock is held during the callback, so closing waits for a delivery in progress.
    std::lock_guard lock(mutex_);
    // The return value tells a test whether the callback actually ran: there must be an open input
    // that has been started.
    if (!open_ || !open_->started_) return false;
    open_->callback_(open_->context_, bytes, size, millis);
    return true;
}

bool ManualInputDevice::DeliverShort(std::uint32_t packed, std::uint32_t millis)
{
    // The low byte is the status byte, followed by two data bytes: 0x00403C90 gives {0x90, 0x3C,
    // 0x40}.
    const std::uint8_t bytes[3] = {std::uint8_t(packed), std::uint8_t(packed >> 8), std::uint8_t(packed >> 16)};
    std::size_t n = 3;
    const std::uint8_t s = bytes[0];
    // Program change, channel pressure, 0xF1 and 0xF3 carry one data byte, and status 0xF6 or
    // above carries none. For example, 0x000005C2 is delivered as two bytes, 0xC2 0x05.
    if ((s & 0xF0) == 0xC0 || (s & 0xF0) == 0xD0 || s == 0xF1 || s == 0xF3) n = 2;
    else if (s >= 0xF6) n = 1;
    return Deliver(bytes, n, millis);
}

bool ManualInputDevice::IsOpen() const
{
    std::lock_guard lock(mutex_);
    return open_ != nullptr;
}

bool ManualInputDevice::IsStarted() const
{
    std::lock_guard lock(mutex_);
    return open_ && open_->started_;
}

} // namespace mm
