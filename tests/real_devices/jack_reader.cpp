/*
 * Wraps a JACK client whose realtime process callback copies each incoming MIDI event of one to
 * three bytes into a fixed array and then publishes it by a release store of the count. Messages,
 * on another thread, reads that count and copies only the filled prefix.
 */
#include "jack_reader.h"

#include <jack/midiport.h>

#include <cstdio>

namespace rdtest {

JackReader::JackReader(const std::string& server, const std::string& name) : name_(name)
{
    jack_status_t status;
    client_ = jack_client_open(name.c_str(), jack_options_t(JackNoStartServer | JackServerName | JackUseExactName),
                               &status, server.c_str());
    if (!client_)
        return;
    rate_ = double(jack_get_sample_rate(client_));
    port_ = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client_, &JackReader::Process, this);
    // A failed registration or activation clears port_, so Ok reports false even though the client
    // stays open and is closed by the destructor.
    if (!port_ || jack_activate(client_) != 0)
        port_ = nullptr;
}

JackReader::~JackReader()
{
    if (client_) {
        jack_deactivate(client_);
        jack_client_close(client_);
    }
}

std::string JackReader::PortName() const { return name_ + ":in"; }

std::vector<JackReader::Message> JackReader::Messages() const
{
    // This load pairs with the release store in Process, so every entry below n is fully written
    // before it is copied.
    const std::size_t n = count_.load();
    return std::vector<Message>(messages_, messages_ + n);
}

double JackReader::PeriodMicros() const
{
    // For example, 1024 frames at 48000 Hz give 21333.3 microseconds; 0.0 when the client never
    // opened.
    return client_ ? double(jack_get_buffer_size(client_)) * 1e6 / rate_ : 0.0;
}

int JackReader::Process(jack_nframes_t frames, void* context)
{
    auto* self = static_cast<JackReader*>(context);
    void* buffer = jack_port_get_buffer(self->port_, frames);
    const jack_nframes_t start = jack_last_frame_time(self->client_);
    const std::uint32_t events = jack_midi_get_event_count(buffer);
    for (std::uint32_t i = 0; i < events; ++i) {
        jack_midi_event_t e;
        // Empty events and events longer than three bytes, such as system exclusive, are skipped.
        if (jack_midi_event_get(&e, buffer, i) != 0 || e.size == 0 || e.size > 3)
            continue;
        const std::size_t n = self->count_.load(std::memory_order_relaxed);
        // Once the array is full, the rest of this period's events and all later ones are dropped.
        if (n >= kCapacity)
            return 0;
        Message& m = self->messages_[n];
        // The server frame of the event is the period's first frame plus its offset: frame 48024
        // at 48000 Hz gives 1000500 microseconds.
        m.micros = static_cast<std::uint64_t>(double(start + e.time) * 1e6 / self->rate_);
        m.size = int(e.size);
        for (std::size_t b = 0; b < e.size; ++b)
            m.bytes[b] = e.buffer[b];
        self->count_.store(n + 1, std::memory_order_release);
    }
    return 0;
}

std::string Hex(const JackReader::Message& m)
{
    std::string text;
    // Four bytes hold " %02X" (three characters) plus its terminating NUL.
    char hex[4];
    for (int i = 0; i < m.size; ++i) {
        std::snprintf(hex, sizeof hex, i ? " %02X" : "%02X", m.bytes[i]);
        text += hex;
    }
    return text;
}

} // namespace rdtest
