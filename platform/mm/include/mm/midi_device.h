#pragma once
// MIDI outputs and inputs behind one interface, whatever drives them (the built-in synth,
// RtMidi ports, the virtual devices, or a test's own device).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "mm/export.h"

namespace mm {

/// Device id of the MIDI mapper (the built-in synth) in OpenOutput and OutputName.
constexpr int kMidiMapper = -1;

/// Error numbers of the open operations (0 is success).
enum MidiError : int {
    kMidiOk = 0,
    kMidiBadDeviceId = 2,   ///< no device has this id
    kMidiAllocated = 4,     ///< the device is already open and cannot be opened twice
    kMidiNoCallback = 5,    ///< an input was opened without a callback
    kMidiOpenFailed = 6,    ///< the device or its driver refused to open
};

/// An open MIDI output. Destroying it closes it.
class ZMM_API MidiOut {
public:
    virtual ~MidiOut();
    /// Sends one complete message, status byte first; it reaches the device at once.
    /// Called by one thread at a time (the timer thread during playback); never allocates.
    virtual void Send(const std::uint8_t* bytes, std::size_t size) noexcept = 0;
    /// Releases every sounding note: sustain off and all notes off on all 16 channels.
    virtual void Reset() noexcept;
    /// Sends a packed short message (see mm/midi_message.h); invalid status bytes are ignored.
    void ShortMsg(std::uint32_t packed) noexcept;
};

/// Receives input messages on the input's thread: the bytes of one complete message and the
/// time it arrived, in milliseconds of the platform clock (mm::NowMillis's timeline).
/// Must not block; it is never called twice at once for one input.
using MidiInCallback = void (*)(void* context, const std::uint8_t* bytes, std::size_t size,
                                std::uint32_t millis);

/// An open MIDI input. Messages reach the callback only between Start and Stop; destroying
/// the input closes it, and once the destructor returned the callback is not running and
/// never runs again for it. Start, Stop, Reset and the destructor are called from a program
/// thread (never from the input's own callback).
class ZMM_API MidiIn {
public:
    virtual ~MidiIn();
    /// Begins delivering messages. False when the device cannot start.
    virtual bool Start() = 0;
    /// Stops delivering; messages arriving meanwhile are dropped.
    virtual void Stop() = 0;
    /// Stops and drops anything pending.
    virtual void Reset() { Stop(); }
};

/// A named output that can be opened.
class ZMM_API OutputDevice {
public:
    explicit OutputDevice(std::string name) : name_(std::move(name)) {}
    virtual ~OutputDevice();
    const std::string& Name() const { return name_; }
    /// Opens it; on failure returns null and sets error to a MidiError. Program thread.
    virtual std::unique_ptr<MidiOut> Open(int& error) = 0;
    /// Why it does not open, when it knows: a phrase for a person; empty otherwise.
    virtual std::string Problem() const;

private:
    std::string name_;
};

/// A named input that can be opened with a callback.
class ZMM_API InputDevice {
public:
    explicit InputDevice(std::string name) : name_(std::move(name)) {}
    virtual ~InputDevice();
    const std::string& Name() const { return name_; }
    /// Opens it with callback and context (not started yet); on failure returns null and sets
    /// error to a MidiError. Program thread.
    virtual std::unique_ptr<MidiIn> Open(MidiInCallback callback, void* context, int& error) = 0;

private:
    std::string name_;
};

/// Something that can sound the metronome click on an audio output (the built-in synth).
class ZMM_API ClickSink {
public:
    virtual ~ClickSink();
    /// Starts a short audible click. Any thread; never blocks, never allocates.
    virtual void Click() noexcept = 0;
    /// Starts the accented click of a bar's first beat (the plain one where there is none).
    virtual void ClickAccent() noexcept { Click(); }
};

} // namespace mm
