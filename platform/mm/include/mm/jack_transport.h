#pragma once
// The JACK transport: a JACK client of its own that follows the server's transport (start,
// stop, locate) or serves as its timebase master (bar, beat and tick for the other clients).
// libjack is loaded when a client is opened, never before; no server is ever started.
#include <cstdint>
#include <memory>
#include <string>

#include "mm/export.h"

namespace mm {

/// A position as the timebase master gives it (JACK's BBT fields): bar and beat from 1, tick
/// from 0 within the beat.
struct JackBbt {
    std::int32_t bar = 1;
    std::int32_t beat = 1;
    std::int32_t tick = 0;
    double barStartTick = 0;   ///< ticks from the start to the bar's first beat
    float beatsPerBar = 4;
    float beatType = 4;
    double ticksPerBeat = 96;
    double beatsPerMinute = 120; ///< of beatType notes
};

/// Called on JACK's process thread when the transport starts rolling, stops, or moves to
/// another frame (a locate): rolling, and the frame it is at. Must not block or allocate.
using JackTransportListener = void (*)(void* context, bool rolling, std::uint64_t frame);
/// Called on JACK's process thread for the position of frame: fills bbt, false when it has
/// none. Must not block or allocate.
using JackBbtSource = bool (*)(void* context, std::uint64_t frame, std::uint32_t rate, JackBbt& bbt);

/// The transport's state now.
struct JackTransportState {
    bool rolling = false;
    std::uint64_t frame = 0;
    std::uint32_t rate = 0;
    bool bbtValid = false;
    JackBbt bbt;
};

class ZMM_API JackTransport {
public:
    /// A client named name of the running JACK server (the one of JACK_DEFAULT_SERVER); null
    /// with a phrase for a person in problem when there is no server or libjack. Program thread.
    static std::unique_ptr<JackTransport> Open(const std::string& name, std::string& problem);
    virtual ~JackTransport();

    /// Calls listener (JACK's process thread) from now on with the transport's changes. Call
    /// once, before Activate.
    virtual void SetListener(JackTransportListener listener, void* context) = 0;
    /// Becomes the timebase master with source giving the positions; false (problem set) when
    /// another client is master already. Call after Activate.
    virtual bool BecomeMaster(JackBbtSource source, void* context, std::string& problem) = 0;
    /// Starts the client's processing; false (problem set) when the server refuses.
    virtual bool Activate(std::string& problem) = 0;
    /// The transport's state and position now. Any thread.
    virtual JackTransportState Query() const = 0;
    /// Rolls, stops, or moves the transport to frame. Any thread.
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void Locate(std::uint64_t frame) = 0;
    /// The server's sample rate.
    virtual std::uint32_t Rate() const = 0;
};

} // namespace mm
