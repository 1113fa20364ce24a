// The engine's timing judged against the machine itself. Each song is played on the real timer
// to the "Capture" device, and the time every message was sent is compared with its ideal time
// (the same song played on the fake clock, where every step fires exactly at its deadline).
// A bare loop at the timer's real-time priority sleeps with clock_nanosleep(CLOCK_MONOTONIC,
// TIMER_ABSTIME) to the same schedule (the distinct ideal times) and measures its own lateness:
// the best this machine can do. It runs twice per run of the engine: alongside it, on its own
// thread, waking at the very instants the engine wakes (so that the machine's hiccups, which
// come and go, strike both alike), and alone, after it (interleaved). Reported per run:
// median, p99, maximum of the lateness, and for the engine the CPU time of the process per
// second of playback (the timer thread and the capture's writer, the loop alongside left out). The
// targets are judged against each yardstick on the best run and on the median run.
//
//   bench_engine [--seconds S] [--runs N] [--drift] [--song FILE.mid]
//     --seconds S  song time per run (default 20)
//     --runs N     runs of the engine and of the bare loop per song, interleaved (default 2)
//     --drift      also plays the real song once from start to end (about 10 minutes) and
//                  compares the mean lateness of its first and its last minute
//     --song FILE  the real song (default /usr/share/planetblupi/music/music004.mid)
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

#include "bare_loop.h"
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

// The ideal schedule: the song on a fake clock and timer, every step exactly at its deadline,
// up to limitMicros. The messages sent while setting up (before the clock starts) are left
// out and counted.
std::vector<Message> IdealRun(TSong& song, std::int64_t limitMicros, std::size_t& setup)
{
    mm::FakeClock clock;
    mm::FakeTimer timer(clock);
    mm::MidiDevices devices;
    auto* out = new mm::MemoryOutputDevice("Ideal", 1 << 22);
    devices.SetMapper(std::unique_ptr<mm::OutputDevice>(out));
    mm::SetClock(&clock);
    mm::SetTimer(&timer);
    mm::SetDevices(&devices);
    song.SetTime(0);
    song.SetUpPlay(0);
    setup = out->Count();
    song.Play();
    bool stopAsked = false;
    std::uint64_t next;
    while (song.IsPlaying() && timer.NextDeadline(next)) {
        if (!stopAsked && std::int64_t(next) > limitMicros) {
            song.Stop();
            stopAsked = true;
        }
        timer.FireNext();
    }
    song.CloseDevices();
    std::vector<Message> result;
    const auto sent = out->Messages();
    for (std::size_t i = setup; i < sent.size() && std::int64_t(sent[i].micros) < limitMicros; ++i)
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

struct Stats {
    std::int64_t median = 0, p99 = 0, max = 0;
    double mean = 0;
    bool complete = true;
    double cpuMsPerSecond = 0;
    double playSeconds = 0;
};

std::int64_t Percentile(std::vector<std::int64_t> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size() - 1) + 0.5));
    return v[i];
}

Stats Summarise(const std::vector<std::int64_t>& late)
{
    Stats s;
    s.median = Percentile(late, 0.5);
    s.p99 = Percentile(late, 0.99);
    s.max = late.empty() ? 0 : *std::max_element(late.begin(), late.end());
    double sum = 0;
    for (std::int64_t v : late)
        sum += double(v);
    s.mean = late.empty() ? 0 : sum / double(late.size());
    return s;
}

// The distinct times of the ideal schedule, in microseconds after the anchor.
std::vector<std::int64_t> Deadlines(const std::vector<Message>& ideal)
{
    std::vector<std::int64_t> deadlines;
    for (const Message& m : ideal)
        if (deadlines.empty() || deadlines.back() != m.micros)
            deadlines.push_back(m.micros);
    return deadlines;
}

// Plays the song to Capture on the real timer up to limitMicros; returns the lateness of every
// message against the ideal schedule (and its ideal time).
std::vector<std::int64_t> EngineRun(TSong& song, const std::vector<Message>& ideal, std::size_t setup,
                                    std::int64_t limitMicros, const std::string& path, Stats& stats,
                                    TBareAlongside* alongside = nullptr)
{
    std::remove(path.c_str());
    setenv("ZELMORA_MIDI_CAPTURE", path.c_str(), 1);
    auto devices = mm::MidiDevices::FromSystem();
    mm::SetDevices(devices.get());
    const int capture = devices->FindOutput("Capture");
    song.SetTime(0);
    song.SetUpPlay(static_cast<unsigned short>(capture + 1));
    const std::uint64_t opened = mm::CaptureTimeBase(); // the clock reading of the capture's zero
    const double cpu0 = CpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    song.Play();
    std::uint64_t anchorMicros;
    Ticks anchorTick;
    song.GetPlayAnchor(anchorMicros, anchorTick);
    if (alongside)
        alongside->Start(anchorMicros);
    const auto end = wall0 + std::chrono::microseconds(limitMicros) + std::chrono::milliseconds(50);
    bool stopAsked = false;
    while (song.IsPlaying()) {
        if (!stopAsked && std::chrono::steady_clock::now() > end) {
            song.Stop(); // taken at the next beat
            stopAsked = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double playSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    stats.cpuMsPerSecond = (CpuSeconds() - cpu0) * 1000.0 / playSeconds;
    stats.playSeconds = playSeconds;
    song.CloseDevices(); // the capture writes what is left
    mm::SetDevices(nullptr);

    std::vector<Message> real;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const std::size_t space = line.find(' ');
        // Capture time + its zero - the anchor.
        const std::int64_t micros = std::stoll(line.substr(0, space)) + std::int64_t(opened) - std::int64_t(anchorMicros);
        real.push_back({micros, line.substr(space + 1)});
    }
    std::remove(path.c_str());
    std::vector<std::int64_t> late;
    if (real.size() < setup + ideal.size()) {
        stats.complete = false;
        std::fprintf(stderr, "INCOMPLETE: %zu of %zu messages\n", real.size(), setup + ideal.size());
        return late;
    }
    std::size_t mismatched = 0;
    for (std::size_t i = 0; i < ideal.size(); ++i) {
        mismatched += real[setup + i].bytes != ideal[i].bytes;
        late.push_back(real[setup + i].micros - ideal[i].micros);
    }
    if (mismatched) {
        stats.complete = false;
        std::fprintf(stderr, "%zu messages differ from the ideal run\n", mismatched);
    }
    return late;
}

void PrintRun(const char* song, const char* who, int run, const Stats& s, bool withCpu)
{
    std::printf("| %-22s | %-7s | %d | %6lld | %6lld | %7lld |", song, who, run, (long long)s.median, (long long)s.p99,
                (long long)s.max);
    if (withCpu)
        std::printf(" %6.2f |%s\n", s.cpuMsPerSecond, s.complete ? "" : " INCOMPLETE");
    else
        std::printf("        |\n");
}

// The best (lowest) and the median of one figure over the runs.
std::int64_t Best(const std::vector<Stats>& v, std::int64_t Stats::*field)
{
    std::int64_t b = v[0].*field;
    for (const Stats& s : v)
        b = std::min(b, s.*field);
    return b;
}

std::int64_t MedianOf(const std::vector<Stats>& v, std::int64_t Stats::*field)
{
    std::vector<std::int64_t> x;
    for (const Stats& s : v)
        x.push_back(s.*field);
    return Percentile(x, 0.5);
}

// The targets judged against one yardstick, on the best runs and on the median runs.
void Judge(const char* name, const char* yardstick, const std::vector<Stats>& engine, const std::vector<Stats>& bare)
{
    using Pick = std::int64_t (*)(const std::vector<Stats>&, std::int64_t Stats::*);
    const std::pair<const char*, Pick> ways[] = {{"best", &Best}, {"median", &MedianOf}};
    for (const auto& [way, pick] : ways) {
        const std::int64_t ep = pick(engine, &Stats::p99), bp = pick(bare, &Stats::p99);
        const std::int64_t em = pick(engine, &Stats::max), bm = pick(bare, &Stats::max);
        std::printf("| %-22s | %-6s | %-10s | p99 engine %lld / bare %lld us (ratio %.2f, %s) ; max engine %lld / bare "
                    "%lld us (ratio %.2f, %s) |\n",
                    name, way, yardstick, (long long)ep, (long long)bp, bp ? double(ep) / double(bp) : 0.0,
                    ep <= bp + 100 ? "within +0.1 ms" : "OVER +0.1 ms", (long long)em, (long long)bm,
                    bm ? double(em) / double(bm) : 0.0, em <= bm + 500 ? "within +0.5 ms" : "OVER +0.5 ms");
    }
}

// The engine, runs times, each with a bare loop alongside and a bare loop alone after it; then
// the comparison against each yardstick.
void Compare(const char* name, TSong& song, double seconds, int runs, const std::string& path)
{
    const std::int64_t limit = static_cast<std::int64_t>(seconds * 1e6);
    std::size_t setup = 0;
    const std::vector<Message> ideal = IdealRun(song, limit, setup);
    std::vector<Stats> engine, alongside, alone;
    for (int r = 1; r <= runs; ++r) {
        Stats e;
        bool rt = false;
        std::vector<std::int64_t> besideLate;
        {
            TBareAlongside beside(Deadlines(ideal));
            const auto late = EngineRun(song, ideal, setup, limit, path, e, &beside);
            double besideCpu = 0;
            besideLate = beside.Finish(rt, besideCpu);
            if (e.playSeconds > 0)
                e.cpuMsPerSecond -= besideCpu * 1000.0 / e.playSeconds; // the engine's own
            const Stats se = Summarise(late);
            e.median = se.median;
            e.p99 = se.p99;
            e.max = se.max;
        }
        engine.push_back(e);
        PrintRun(name, "engine", r, e, true);
        alongside.push_back(Summarise(besideLate));
        PrintRun(name, rt ? "bare||" : "bare||*", r, alongside.back(), false);
        alone.push_back(Summarise(BareRun(Deadlines(ideal), rt)));
        PrintRun(name, rt ? "bare" : "bare*", r, alone.back(), false);
    }
    Judge(name, "alongside", engine, alongside);
    Judge(name, "alone", engine, alone);
    std::fflush(stdout);
}

// The whole song once: mean lateness of the first and of the last minute of messages.
void Drift(const char* name, TSong& song, const std::string& path)
{
    const std::int64_t limit = static_cast<std::int64_t>(TempoTicksToMs(song.TempoView(), song.GetLength()) * 1000.0);
    std::size_t setup = 0;
    const std::vector<Message> ideal = IdealRun(song, limit, setup);
    Stats e;
    const auto late = EngineRun(song, ideal, setup, limit, path, e);
    if (late.empty() || ideal.empty())
        return;
    const std::int64_t last = ideal.back().micros;
    std::vector<std::int64_t> first, final;
    for (std::size_t i = 0; i < late.size(); ++i) {
        if (ideal[i].micros < 60'000'000)
            first.push_back(late[i]);
        if (ideal[i].micros > last - 60'000'000)
            final.push_back(late[i]);
    }
    const Stats all = Summarise(late), a = Summarise(first), b = Summarise(final);
    std::printf("drift, %s: %.1f s of song, %zu messages, cpu %.2f ms/s%s\n", name, double(last) / 1e6, late.size(),
                e.cpuMsPerSecond, e.complete ? "" : " INCOMPLETE");
    std::printf("  whole: median %lld p99 %lld max %lld us\n", (long long)all.median, (long long)all.p99,
                (long long)all.max);
    std::printf("  first minute: mean %.0f us (%zu msgs); last minute: mean %.0f us (%zu msgs); difference %.0f us "
                "(%s)\n",
                a.mean, first.size(), b.mean, final.size(), b.mean - a.mean,
                std::abs(b.mean - a.mean) <= 1000 ? "no drift: within 1 ms" : "DRIFT over 1 ms");
}

// A song read from a Standard MIDI File; false when it cannot be read.
bool ReadSong(const std::string& file, TSong& song);

} // namespace

#include "bench_io.h"

namespace {

class TDropList : public TListBox {
public:
    int AddString(const char*) override { return 0; }
};

bool ReadSong(const std::string& file, TSong& song)
{
    TBenchIO io(&song);
    TDropList list;
    if (io.ReadFile(file.c_str(), 0, &list) != 0)
        return false;
    song.SetLength();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 20;
    int runs = 2;
    bool drift = false;
    std::string real = "/usr/share/planetblupi/music/music004.mid";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--drift"))
            drift = true;
        else if (!std::strcmp(argv[i], "--song") && i + 1 < argc)
            real = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--seconds S] [--runs N] [--drift] [--song FILE.mid]\n", argv[0]);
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

    std::printf("engine timing against a bare clock_nanosleep loop: %.0f s of song time per run, %d runs each\n",
                seconds, runs);
    std::printf("targets: engine p99 <= bare p99 + 0.1 ms; engine max <= bare max + 0.5 ms\n");
    std::printf("| song                   | who     | # | median |    p99 |     max | cpu ms/s |\n");
    {
        TSong song(0);
        MakeDenseSong(song, 120, seconds);
        Compare("every tick, 120/beat", song, seconds, runs, path);
    }
    {
        TSong song(0);
        MakeDenseSong(song, 480, seconds);
        Compare("every tick, 480/beat", song, seconds, runs, path);
    }
    {
        TSong song(0);
        MakeArrangement(song, seconds);
        Compare("8-track arrangement", song, seconds, runs, path);
    }
    {
        TSong song(0);
        if (ReadSong(real, song)) {
            const std::string name = real.substr(real.rfind('/') + 1);
            Compare(name.c_str(), song, seconds, runs, path);
            if (drift)
                Drift(name.c_str(), song, path);
        } else {
            std::printf("%s: cannot be read (install planetblupi-music-midi)\n", real.c_str());
        }
    }
    std::printf("(bare||: the bare loop alongside the engine; bare: alone, after it; *: without real-time scheduling)\n");
    // Asked for here, after the runs: the timer thread sets its scheduling once it has started.
    std::printf("timer thread %s\n", mm::GetTimer().IsRealTime() ? "with SCHED_FIFO" : "without real-time scheduling");
    mm::ReleaseSystemDevices();
    return 0;
}
