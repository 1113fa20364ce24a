#pragma once
// Devices for tests of code that sends and receives MIDI: an output that keeps what it gets in
// memory (preallocated, so sending from the timer thread allocates nothing) and an input the
// test feeds by hand.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "mm/export.h"
#include "mm/midi_device.h"

namespace mm {

/// One message an output received: up to three bytes (longer messages keep their first three)
/// and the platform clock's time of sending in microseconds.
struct SentMessage {
    std::uint64_t micros;
    std::uint8_t size;
    std::uint8_t bytes[3];
    /// The message packed as status | data1 << 8 | data2 << 16.
    std::uint32_t Packed() const
    {
        return std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) |
               (std::uint32_t(bytes[2]) << 16);
    }
};

/// An output device that records messages in a buffer of fixed capacity. Every open output
/// writes to the same buffer; opening never fails. Messages past the capacity are counted
/// as lost. Read the messages only while no thread sends.
class ZMM_API MemoryOutputDevice final : public OutputDevice {
public:
    explicit MemoryOutputDevice(std::string name = "Memory", std::size_t capacity = 1 << 16);
    ~MemoryOutputDevice() override;
    std::unique_ptr<MidiOut> Open(int& error) override;

    /// The messages recorded so far, in order.
    std::vector<SentMessage> Messages() const;
    std::size_t Count() const { return count_.load(); }
    std::size_t Lost() const { return lost_.load(); }
    /// Number of outputs opened and not yet closed, and of Reset calls.
    int OpenCount() const { return open_.load(); }
    int ResetCount() const { return resets_.load(); }
    void Clear() { count_.store(0); lost_.store(0); }

private:
    class Output;
    std::unique_ptr<SentMessage[]> buffer_;
    std::size_t capacity_;
    std::atomic<std::size_t> count_{0};
    std::atomic<std::size_t> lost_{0};
    std::atomic<int> open_{0};
    std::atomic<int> resets_{0};
};

/// An input device the test drives: Deliver calls the open input's callback on the caller's
/// thread when it is started. One input may be open at a time (a second open fails with
/// kMidiAllocated).
class ZMM_API ManualInputDevice final : public InputDevice {
public:
    explicit ManualInputDevice(std::string name = "Manual") : InputDevice(std::move(name)) {}
    ~ManualInputDevice() override;
    std::unique_ptr<MidiIn> Open(MidiInCallback callback, void* context, int& error) override;

    /// Delivers one message with the given time; false when no input is open and started.
    bool Deliver(const std::uint8_t* bytes, std::size_t size, std::uint32_t millis);
    /// Delivers a packed short message.
    bool DeliverShort(std::uint32_t packed, std::uint32_t millis);
    bool IsOpen() const;
    bool IsStarted() const;

private:
    class Input;
    friend class Input;
    mutable std::mutex mutex_;
    Input* open_ = nullptr;
};

} // namespace mm
