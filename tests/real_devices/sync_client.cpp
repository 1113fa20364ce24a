// A JACK client of the sync tests, on the server of JACK_DEFAULT_SERVER:
//   sync_client clock LOG BPM1 CLOCKS1 BPM2 CLOCKS2 STOP
//     registers sync_client:clock (MIDI out) and sync_client:notes (MIDI in); once both are
//     connected (zelmora's input and output), waits half a second, sends Start, CLOCKS1 clocks
//     at BPM1 then CLOCKS2 at BPM2, each at its exact frame, then Stop when STOP is 1 (else
//     nothing more: the clock is lost); logs every clock and every message received, with its
//     frame, and ends 3 s after the last clock.
//   sync_client notes LOG SECONDS
//     registers sync_client:notes only and logs what arrives, with the transport's state.
//   sync_client bbt LOG SECONDS
//     logs, each period while the transport rolls, its frame and bar:beat:tick.
// Log lines: "clock I FRAME", "start FRAME", "stop FRAME", "in FRAME ROLLING B1 B2 B3",
// "bbt FRAME BAR BEAT TICK BEATSPERBAR BEATTYPE TICKSPERBEAT BPM".
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/transport.h>
#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Out {
    std::uint64_t frame;
    std::uint8_t byte;
    int index; // clock number, -1 for Start/Stop
};

// Lines are kept in a preallocated array on the process thread and written at the end.
constexpr int kLines = 200000;
char gLines[kLines][96];
std::atomic<int> gCount{0};

void Line(const char* format, auto... args)
{
    const int i = gCount.load();
    if (i >= kLines) return;
    std::snprintf(gLines[i], sizeof gLines[i], format, args...);
    gCount.store(i + 1);
}

jack_client_t* gClient = nullptr;
jack_port_t* gClockPort = nullptr;
jack_port_t* gNotesPort = nullptr;
std::vector<Out> gScript;
std::atomic<std::size_t> gNext{0};
std::atomic<bool> gArmed{false};      // the script has frames
std::atomic<std::uint64_t> gBase{0};  // the frame the script starts at
std::string gMode;

int Process(jack_nframes_t frames, void*)
{
    const std::uint64_t start = jack_last_frame_time(gClient);
    if (gNotesPort) {
        void* in = jack_port_get_buffer(gNotesPort, frames);
        const bool rolling = jack_transport_query(gClient, nullptr) == JackTransportRolling;
        const std::uint32_t n = jack_midi_get_event_count(in);
        for (std::uint32_t i = 0; i < n; ++i) {
            jack_midi_event_t e;
            if (jack_midi_event_get(&e, in, i) != 0 || e.size < 1) continue;
            Line("in %" PRIu64 " %d %02X %02X %02X", start + e.time, rolling ? 1 : 0, e.buffer[0],
                 e.size > 1 ? e.buffer[1] : 0, e.size > 2 ? e.buffer[2] : 0);
        }
    }
    if (gClockPort) {
        void* out = jack_port_get_buffer(gClockPort, frames);
        jack_midi_clear_buffer(out);
        if (gArmed.load()) {
            const std::uint64_t base = gBase.load();
            std::size_t k = gNext.load();
            while (k < gScript.size() && base + gScript[k].frame < start + frames) {
                const std::uint64_t at = base + gScript[k].frame;
                const jack_nframes_t offset = at < start ? 0 : jack_nframes_t(at - start);
                jack_midi_event_write(out, offset, &gScript[k].byte, 1);
                if (gScript[k].byte == 0xF8)
                    Line("clock %d %" PRIu64, gScript[k].index, start + offset);
                else
                    Line("%s %" PRIu64, gScript[k].byte == 0xFA ? "start" : "stop", start + offset);
                ++k;
            }
            gNext.store(k);
        }
    }
    if (gMode == "bbt") {
        jack_position_t pos;
        if (jack_transport_query(gClient, &pos) == JackTransportRolling && (pos.valid & JackPositionBBT))
            Line("bbt %u %d %d %d %g %g %g %g", pos.frame, pos.bar, pos.beat, pos.tick, pos.beats_per_bar,
                 pos.beat_type, pos.ticks_per_beat, pos.beats_per_minute);
    }
    return 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: sync_client clock LOG BPM1 CLOCKS1 BPM2 CLOCKS2 STOP | notes LOG SECONDS | bbt LOG SECONDS\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) return Usage();
    gMode = argv[1];
    const std::string log = argv[2];
    jack_status_t status;
    gClient = jack_client_open("sync_client", JackNoStartServer, &status);
    if (!gClient) {
        std::fprintf(stderr, "sync_client: no JACK server\n");
        return 1;
    }
    const double rate = jack_get_sample_rate(gClient);
    double seconds = 0;
    if (gMode == "clock") {
        if (argc != 8) return Usage();
        gClockPort = jack_port_register(gClient, "clock", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        gNotesPort = jack_port_register(gClient, "notes", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        double frame = 0;
        gScript.push_back({0, 0xFA, -1});
        frame += rate * 0.02;
        int index = 0;
        for (int part = 0; part < 2; ++part) {
            const double bpm = std::atof(argv[3 + 2 * part]);
            const int count = std::atoi(argv[4 + 2 * part]);
            const double period = rate * 60.0 / (bpm * 24.0);
            for (int i = 0; i < count; ++i, frame += period)
                gScript.push_back({std::uint64_t(std::llround(frame)), 0xF8, index++});
        }
        if (std::atoi(argv[7]) == 1) gScript.push_back({std::uint64_t(std::llround(frame)), 0xFC, -1});
        seconds = frame / rate + 3.0;
    } else if (gMode == "notes" || gMode == "bbt") {
        if (gMode == "notes")
            gNotesPort = jack_port_register(gClient, "notes", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        seconds = std::atof(argv[3]);
    } else {
        return Usage();
    }
    jack_set_process_callback(gClient, Process, nullptr);
    if (jack_activate(gClient) != 0) {
        std::fprintf(stderr, "sync_client: cannot activate\n");
        return 1;
    }
    std::fprintf(stderr, "sync_client: ready\n");
    if (gMode == "clock") {
        // Zelmora's input and output connect to the ports: then the clock begins.
        for (int i = 0; i < 6000 && (jack_port_connected(gClockPort) == 0 || jack_port_connected(gNotesPort) == 0); ++i)
            usleep(10000);
        usleep(500000);
        gBase.store(jack_frame_time(gClient) + jack_nframes_t(rate * 0.05));
        gArmed.store(true);
    }
    usleep(useconds_t(seconds * 1e6));
    jack_deactivate(gClient);
    jack_client_close(gClient);
    FILE* f = std::fopen(log.c_str(), "w");
    if (!f) return 1;
    for (int i = 0; i < gCount.load(); ++i)
        std::fprintf(f, "%s\n", gLines[i]);
    std::fclose(f);
    return 0;
}
