#pragma once
// A JACK client of the test's own with one MIDI input port: keeps every short message that
// arrives (up to 3 bytes) with its time on the server's frame clock, in microseconds. Its
// process callback neither allocates nor locks: a fixed array and an atomic count.
#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace rdtest {

class JackReader {
public:
    struct Message {
        std::uint64_t micros; ///< the frame it arrived on, as microseconds of the server
        std::uint8_t bytes[3];
        int size;
    };
    /// Opens client `name` on `server` with input port "in" and activates it.
    JackReader(const std::string& server, const std::string& name);
    ~JackReader();
    JackReader(const JackReader&) = delete;
    JackReader& operator=(const JackReader&) = delete;

    bool Ok() const { return client_ && port_; }
    /// "name:in", as --devices lists the port.
    std::string PortName() const;
    /// The messages so far, in order.
    std::vector<Message> Messages() const;
    /// One period of the server, in microseconds.
    double PeriodMicros() const;

private:
    static int Process(jack_nframes_t frames, void* self);
    static constexpr std::size_t kCapacity = 1 << 14;
    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    std::string name_;
    Message messages_[kCapacity] = {};
    std::atomic<std::size_t> count_{0};
    double rate_ = 48000;
};

/// A message as "F8" or "F2 04 00".
std::string Hex(const JackReader::Message& m);

} // namespace rdtest
