// MIDI clock out judged against the machine itself. A song (division 1000, so that two clocks
// of three fall between ticks; 120 beats a minute, then 100 from the middle; a note every
// eighth) plays on the real timer with clock out to an output of the bench's own, which notes
// the platform clock's time of every byte as the engine sends it and the timer thread's CPU
// time. Each clock's lateness is its send time less its ideal time (the play's anchor plus the
// clock's time through the tempo map). A bare loop at the timer's real-time priority sleeps
// with clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME) to the same instants in the same run,
// on its own thread; the pairs of runs follow one another. Reported per pair: p50, p99, max of
// both, and the difference of the p99s; at the end the median of those differences over the
// pairs (target: at most 100 us) and the timer thread's CPU per second of playback with clock
// out on and, from a run without it, off.
//
//   bench_clock [--seconds S] [--pairs N]   (defaults 20 s, 10 pairs)
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "bare_loop.h"
#include "mm/clock.h"
#include "mm/devices.h"
#include "mm/midi_device.h"
#include "songcore/midi_clock.h"
#include "songcore/songcore.h"

namespace {

// The bench's own thread: its sends (the track starts of SetUpPlay, Start) are not the timer's.
std::thread::id gMainThread;

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// What an output got: the send time of each timing clock, and the sending thread's CPU time
// and wall time at its first and last message. Written by the timer thread only; read after
// the play.
struct TSendLog {
    static constexpr std::size_t kCapacity = 1 << 16;
    std::uint64_t clock[kCapacity] = {};
    std::atomic<std::size_t> clocks{0};
    double cpuFirst = -1, cpuLast = 0;
    std::uint64_t wallFirst = 0, wallLast = 0;
};

class TLogOut final : public mm::MidiOut {
public:
    explicit TLogOut(TSendLog& log) : log_(log) {}
    void Send(const std::uint8_t* bytes, std::size_t size) noexcept override
    {
        const std::uint64_t now = mm::NowMicros();
        if (std::this_thread::get_id() == gMainThread)
            return;
        const double cpu = ThreadCpuSeconds();
        if (log_.cpuFirst < 0) {
            log_.cpuFirst = cpu;
            log_.wallFirst = now;
        }
        log_.cpuLast = cpu;
        log_.wallLast = now;
        if (size == 1 && bytes[0] == 0xF8) {
            const std::size_t n = log_.clocks.load(std::memory_order_relaxed);
            if (n < TSendLog::kCapacity) {
                log_.clock[n] = now;
                log_.clocks.store(n + 1, std::memory_order_relaxed);
            }
        }
    }

private:
    TSendLog& log_;
};

class TLogDevice final : public mm::OutputDevice {
public:
    TLogDevice(std::string name, TSendLog& log) : OutputDevice(std::move(name)), log_(log) {}
    std::unique_ptr<mm::MidiOut> Open(int&) override { return std::make_unique<TLogOut>(log_); }

private:
    TSendLog& log_;
};

void MakeSong(TSong& song, double seconds)
{
    song.SetMeterUp(4);
    song.SetDivision(1000);
    song.SetTempo(120);
    const int quarters = int(seconds * 2) + 4;
    const int bars = quarters / 4 + 1;
    TTrack* t = song.AppNewTrack();
    t->InsertEmpty(nullptr, bars);
    for (int b = 0; b < bars; ++b)
        for (int e = 0; e < 8; ++e)
            t->GetFirst()->Next(b)->InsertNote(new TNote(e * 500, 250, 60 + e, 90));
    song.SetTempoChange(Ticks(bars / 2) * 4000, 600'000); // 100 beats a minute from the middle bar
}

std::int64_t Percentile(std::vector<std::int64_t> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size() - 1) + 0.5))];
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct TRun {
    std::vector<std::int64_t> clockLate, bareLate;
    double cpuMsPerSecond = 0;
    bool bareRealTime = false;
};

// One play of `seconds` with clock out on (or off), the bare loop alongside on the clocks'
// instants.
TRun Play(double seconds, bool clockOut)
{
    TSendLog songLog, clockLog;
    mm::MidiDevices devices;
    devices.SetMapper(std::make_unique<TLogDevice>("Song", songLog));
    devices.AddOutput(std::make_unique<TLogDevice>("Clock", clockLog));
    mm::SetDevices(&devices);
    TRun run;
    {
        TSong song(0);
        MakeSong(song, seconds);
        const std::uint16_t outs[] = {1};
        song.SetClockOutputs(outs, clockOut ? 1 : 0);
        // The clocks' ideal times after the anchor, through the tempo map.
        const TTempoView map = song.TempoView();
        const std::int64_t count = std::int64_t(seconds * 2 * kClocksPerQuarter);
        std::vector<std::int64_t> ideal;
        for (std::int64_t k = 0; k < count; ++k)
            ideal.push_back(std::llround(ClockSpanMs(map, 0, k) * 1000.0));
        TBareAlongside bare(ideal);
        song.SetTime(0);
        song.SetUpPlay(0);
        song.Play();
        std::uint64_t anchor;
        Ticks tick;
        song.GetPlayAnchor(anchor, tick);
        bare.Start(anchor);
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (song.IsPlaying() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        song.Stop();
        while (song.IsPlaying())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        double bareCpu = 0;
        run.bareLate = bare.Finish(run.bareRealTime, bareCpu);
        song.CloseDevices();
        const std::size_t n = std::min<std::size_t>(clockLog.clocks.load(), ideal.size());
        for (std::size_t k = 0; k < n; ++k)
            run.clockLate.push_back(std::int64_t(clockLog.clock[k]) - std::int64_t(anchor) - ideal[k]);
        // The timer thread: every send of the song and the clock is on it.
        const TSendLog& log = clockOut && clockLog.cpuFirst >= 0 ? clockLog : songLog;
        const double cpu = std::max(log.cpuLast, songLog.cpuLast) - std::min(log.cpuFirst, songLog.cpuFirst);
        const double wall = double(std::max(log.wallLast, songLog.wallLast) - std::min(log.wallFirst, songLog.wallFirst)) / 1e6;
        run.cpuMsPerSecond = wall > 0 ? cpu * 1000.0 / wall : 0;
    }
    mm::SetDevices(nullptr);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    gMainThread = std::this_thread::get_id();
    double seconds = 20;
    int pairs = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--pairs"))
            pairs = std::atoi(argv[i + 1]);
    }
    if (seconds <= 0 || pairs <= 0) {
        std::fprintf(stderr, "usage: bench_clock [--seconds S] [--pairs N]\n");
        return 64;
    }
    std::printf("clock out, %d pairs of %.0f s (division 1000, 120 then 100 beats a minute)\n", pairs, seconds);
    std::printf("%-5s %8s %8s %8s | %8s %8s %8s | %9s %7s\n", "pair", "clk p50", "clk p99", "clk max", "bare p50",
                "bare p99", "bare max", "p99 diff", "cpu ms/s");
    std::vector<double> diffs, cpuOn;
    for (int p = 0; p < pairs; ++p) {
        const TRun r = Play(seconds, true);
        if (r.clockLate.empty() || r.bareLate.empty()) {
            std::fprintf(stderr, "pair %d: no clocks or no bare wake-ups measured\n", p + 1);
            return 1;
        }
        const double diff = double(Percentile(r.clockLate, 0.99) - Percentile(r.bareLate, 0.99));
        diffs.push_back(diff);
        cpuOn.push_back(r.cpuMsPerSecond);
        std::printf("%-5d %8lld %8lld %8lld | %8lld %8lld %8lld | %9.0f %7.2f%s\n", p + 1,
                    (long long)Percentile(r.clockLate, 0.5), (long long)Percentile(r.clockLate, 0.99),
                    (long long)Percentile(r.clockLate, 1.0), (long long)Percentile(r.bareLate, 0.5),
                    (long long)Percentile(r.bareLate, 0.99), (long long)Percentile(r.bareLate, 1.0), diff,
                    r.cpuMsPerSecond, r.bareRealTime ? "" : "  (bare loop without real-time priority)");
        std::fflush(stdout);
    }
    const TRun off = Play(seconds, false);
    const double median = Median(diffs);
    std::printf("median of (clock p99 - bare p99): %.0f us (target <= 100 us): %s\n", median,
                median <= 100 ? "met" : "NOT MET");
    std::printf("timer thread CPU: %.2f ms a second with clock out on (median), %.2f without\n", Median(cpuOn),
                off.cpuMsPerSecond);
    return 0;
}
