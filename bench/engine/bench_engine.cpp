// Plays songs on the real timer to the "Capture" device and compares the time every message
// was sent with its ideal time (the same song played on the fake clock, where every step
// fires exactly at its deadline). Reports median, p99, maximum and last-message lateness and
// the process CPU time per second of playback (the engine's timer thread; the main thread
// sleeps meanwhile).
//
//   bench_engine [--seconds S]   song time per song (default 20; 60 for the figures)
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_songs.h"
#include "mm/clock.h"
#include "mm/devices.h"
#include "mm/fake_timer.h"
#include "mm/test_devices.h"
#include "mm/timer.h"
#include "songcore/songcore.h"

namespace {

struct Message {
    std::int64_t micros; // since the play's clock anchor
    std::string bytes;
};

std::string Hex(const std::uint8_t* b, int n)
{
    std::string s;
    char buf[4];
    for (int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", b[i]);
        s += buf;
    }
    return s;
}

// Microseconds from the start to the song's end (a looping track would play on: the runs
// are compared up to here and then stopped).
std::int64_t SongEndMicros(const TSong& song)
{
    return static_cast<std::int64_t>(double(song.GetLength()) * song.GetTickTime() * 1000.0);
}

// The ideal schedule: the song on a fake clock and timer, every step exactly at its deadline.
// The messages sent while setting up (before the clock starts) are left out and counted.
std::vector<Message> IdealRun(TSong& song, std::size_t& setup)
{
    mm::FakeClock clock;
    mm::FakeTimer timer(clock);
    mm::MidiDevices devices;
    auto* out = new mm::MemoryOutputDevice("Ideal", 1 << 20);
    devices.SetMapper(std::unique_ptr<mm::OutputDevice>(out));
    mm::SetClock(&clock);
    mm::SetTimer(&timer);
    mm::SetDevices(&devices);
    song.SetTime(0);
    song.SetUpPlay(0);
    setup = out->Count();
    song.Play();
    const std::int64_t end = SongEndMicros(song);
    bool stopAsked = false;
    std::uint64_t next;
    while (song.IsPlaying() && timer.NextDeadline(next)) {
        if (!stopAsked && std::int64_t(next) > end) {
            song.Stop();
            stopAsked = true;
        }
        timer.FireNext();
    }
    song.CloseDevices();
    std::vector<Message> result;
    const auto sent = out->Messages();
    for (std::size_t i = setup; i < sent.size() && std::int64_t(sent[i].micros) < end; ++i)
        result.push_back({std::int64_t(sent[i].micros), Hex(sent[i].bytes, sent[i].size)});
    mm::SetDevices(nullptr);
    mm::SetTimer(nullptr);
    mm::SetClock(nullptr);
    if (out->Lost())
        std::fprintf(stderr, "ideal run lost %zu messages\n", out->Lost());
    return result;
}

double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct RealRun {
    std::vector<Message> messages;
    double cpuPerSecondMs = 0;
    double playSeconds = 0;
    std::int64_t alignmentUs = 0; // uncertainty of the capture file's time base
};

RealRun PlayToCapture(TSong& song, const std::string& path)
{
    RealRun run;
    std::remove(path.c_str());
    setenv("ZELMORA_MIDI_CAPTURE", path.c_str(), 1);
    auto devices = mm::MidiDevices::FromSystem();
    mm::SetDevices(devices.get());
    const int capture = devices->FindOutput("Capture");
    song.SetTime(0);
    const std::uint64_t before = mm::NowMicros();
    song.SetUpPlay(static_cast<unsigned short>(capture + 1));
    const std::uint64_t opened = mm::NowMicros(); // the capture's zero is at or before this
    run.alignmentUs = std::int64_t(opened - before);
    const double cpu0 = CpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    song.Play();
    std::uint64_t anchorMicros;
    Ticks anchorTick;
    song.GetPlayAnchor(anchorMicros, anchorTick);
    const auto end = wall0 + std::chrono::microseconds(SongEndMicros(song)) + std::chrono::milliseconds(50);
    while (song.IsPlaying()) {
        if (std::chrono::steady_clock::now() > end)
            song.Stop(); // looping tracks play on: stop at the next beat
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.playSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    run.cpuPerSecondMs = (CpuSeconds() - cpu0) * 1000.0 / run.playSeconds;
    song.CloseDevices();
    mm::SetDevices(nullptr);

    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const std::size_t space = line.find(' ');
        // Capture time + its zero (taken as the latest it can be) - the anchor.
        const std::int64_t micros = std::stoll(line.substr(0, space)) + std::int64_t(opened) - std::int64_t(anchorMicros);
        run.messages.push_back({micros, line.substr(space + 1)});
    }
    std::remove(path.c_str());
    return run;
}

std::int64_t Percentile(std::vector<std::int64_t> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size() - 1) + 0.5));
    return v[i];
}

bool Report(const char* name, TSong& song, const std::string& path)
{
    std::size_t setup = 0;
    const std::vector<Message> ideal = IdealRun(song, setup);
    RealRun real = PlayToCapture(song, path);
    // The set-up messages (programs, starting controllers) precede the clock.
    if (real.messages.size() < setup + ideal.size()) {
        std::printf("%-22s INCOMPLETE: %zu of %zu messages\n", name, real.messages.size(), setup + ideal.size());
        return false;
    }
    real.messages.erase(real.messages.begin(), real.messages.begin() + std::ptrdiff_t(setup));
    std::vector<std::int64_t> late;
    std::size_t mismatched = 0;
    for (std::size_t i = 0; i < ideal.size(); ++i) {
        mismatched += real.messages[i].bytes != ideal[i].bytes;
        late.push_back(real.messages[i].micros - ideal[i].micros);
    }
    const double songSeconds = ideal.empty() ? 0 : double(ideal.back().micros) / 1e6;
    const std::int64_t median = Percentile(late, 0.5), p99 = Percentile(late, 0.99);
    const std::int64_t worst = late.empty() ? 0 : *std::max_element(late.begin(), late.end());
    const std::int64_t early = late.empty() ? 0 : *std::min_element(late.begin(), late.end());
    const std::int64_t last = late.empty() ? 0 : late.back();
    const bool met = p99 <= 500 && worst <= 2000 && std::abs(last) <= 1000 && mismatched == 0;
    std::printf("%-22s %8zu msgs %6.1f s | late us: median %5lld p99 %5lld max %6lld min %5lld last %5lld | "
                "cpu %5.2f ms/s | order %s | %s\n",
                name, ideal.size(), songSeconds, (long long)median, (long long)p99, (long long)worst,
                (long long)early, (long long)last, real.cpuPerSecondMs, mismatched ? "DIFFERS" : "same",
                met ? "targets met" : "TARGETS MISSED");
    if (real.alignmentUs > 50)
        std::printf("%-22s (time base uncertain by %lld us, counted as lateness)\n", "", (long long)real.alignmentUs);
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 20;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else {
            std::fprintf(stderr, "usage: %s [--seconds S]\n", argv[0]);
            return 2;
        }
    }
    // Only the Capture device: no synth, no JACK server looked for.
    setenv("ZELMORA_SOUNDFONT", "/nonexistent/zelmora.sf2", 1);
    setenv("JACK_DEFAULT_SERVER", "zelmora-bench-none", 1);
    unsetenv("ZELMORA_MIDI_REPLAY");
    unsetenv("ZELMORA_MIDI_LOOPBACK");
    unsetenv("ZELMORA_AUDIO_WAV");
    const char* dir = std::getenv("TMPDIR");
    const std::string path = std::string(dir ? dir : "/tmp") + "/zelmora-bench-engine-" + std::to_string(getpid()) + ".txt";

    std::printf("engine timing: %.0f s of song time each\n", seconds);
    std::printf("targets: p99 <= 500 us, max <= 2000 us, last within 1000 us\n");
    {
        TSong song(0);
        MakeDenseSong(song, 120, seconds);
        Report("every tick, 120/beat", song, path);
    }
    {
        TSong song(0);
        MakeDenseSong(song, 480, seconds);
        Report("every tick, 480/beat", song, path);
    }
    {
        TSong song(0);
        MakeArrangement(song, seconds);
        Report("8-track arrangement", song, path);
    }
    // Asked for here, after the runs: the timer thread sets its scheduling once it has started.
    std::printf("timer thread %s\n",
                mm::GetTimer().IsRealTime() ? "with SCHED_FIFO" : "without real-time scheduling");
    mm::ReleaseSystemDevices();
    return 0;
}
