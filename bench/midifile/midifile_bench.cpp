// Reading Standard MIDI Files into the song model and writing the song out again: a large file
// (3 million notes, about 24 MB) and a 27,000-note song of ten minutes, both made here. Reports
// the time per read or write, the heap the song holds after a read (or the writer keeps after
// a write) and the process's peak resident memory.
#include <cstdint>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench_io.h"
#include "huge_midi.h"

namespace {

// Formats nothing further: takes the lines the reader made and drops them.
class TDropList : public TListBox {
public:
    int AddString(const char*) override { return ++lines_; }
    int lines_ = 0;
};

// A format 1 file of tracks × notes: each note a note-on and a note-off with its own status
// byte (8 bytes a note), a conductor track first with name, tempo and meter.
std::string MakeFile(int tracks, int notesPerTrack, std::uint32_t gap, std::uint32_t length)
{
    std::string f = "MThd";
    Put32(f, 6);
    f += std::string("\x00\x01", 2);
    f.push_back(0);
    f.push_back(static_cast<char>(tracks + 1));
    f += std::string("\x00\x60", 2); // division 96
    const std::string conductor = std::string("\x00\xFF\x03\x05" "Bench" "\x00\xFF\x51\x03\x07\xA1\x20"
                                              "\x00\xFF\x58\x04\x04\x02\x18\x08\x00\xFF\x2F\x00", 28);
    f += "MTrk";
    Put32(f, static_cast<std::uint32_t>(conductor.size()));
    f += conductor;
    for (int t = 0; t < tracks; ++t) {
        std::string body;
        body.reserve(static_cast<std::size_t>(notesPerTrack) * 8 + 16);
        const int channel = t % 16;
        for (int i = 0; i < notesPerTrack; ++i) {
            const char pitch = static_cast<char>(36 + (i * 7 + t) % 48);
            PutVar(body, gap);
            body += {static_cast<char>(0x90 | channel), pitch, static_cast<char>(64 + i % 60)};
            PutVar(body, length);
            body += {static_cast<char>(0x80 | channel), pitch, 0x40};
        }
        body += std::string("\x00\xFF\x2F\x00", 4);
        f += "MTrk";
        Put32(f, static_cast<std::uint32_t>(body.size()));
        f += body;
    }
    return f;
}

std::string WriteTemp(const std::string& bytes, const char* stem)
{
    const std::string path = "/tmp/zelmora_bench_" + std::to_string(getpid()) + "_" + stem + ".mid";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

const std::string& LargeFile()
{
    // 16 tracks × 187,500 notes = 3,000,000 notes.
    static const std::string path = WriteTemp(MakeFile(16, 187'500, 24, 24), "large");
    return path;
}

const std::string& SongFile()
{
    // 8 tracks × 3,375 notes = 27,000 notes, one every 34 ticks: 114,750 ticks, ten minutes
    // at 120 beats per minute and division 96.
    static const std::string path = WriteTemp(MakeFile(8, 3'375, 17, 17), "song");
    return path;
}

double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

template <class List>
void Read(benchmark::State& state, const std::string& path)
{
    double heapMb = 0;
    long notes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto song = std::make_unique<TSong>(0);
        List list;
        const std::size_t before = mallinfo2().uordblks;
        state.ResumeTiming();
        TBenchIO io(song.get());
        const int code = io.ReadFile(path.c_str(), 0, &list);
        state.PauseTiming();
        if (code != 0)
            state.SkipWithError("read failed");
        heapMb = static_cast<double>(mallinfo2().uordblks - before) / (1024.0 * 1024.0);
        notes = 0;
        for (int t = 0; t < song->GetTracksNum(); ++t)
            for (const TBar* bar = song->GetTrack(t)->GetFirst(); bar; bar = bar->Next())
                for (const TEvent* e = bar->GetFirst(); e; e = e->Next())
                    notes += e->GetType() == EventType::Note;
        song.reset();
        state.ResumeTiming();
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    state.counters["file_MB"] = static_cast<double>(std::ftell(f)) / (1024.0 * 1024.0);
    std::fclose(f);
    state.counters["notes"] = static_cast<double>(notes);
    state.counters["heap_MB"] = heapMb; // song and listing held after the read
    state.counters["peak_rss_MB"] = PeakRssMb();
}

// Reads path once, then times SaveFile of that song (temporary file, flush, rename).
void Write(benchmark::State& state, const std::string& path)
{
    auto song = std::make_unique<TSong>(0);
    TDropList list;
    TBenchIO io(song.get());
    if (io.ReadFile(path.c_str(), 0, &list) != 0) {
        state.SkipWithError("read failed");
        return;
    }
    const std::string out = path + ".written.mid";
    const double peakBefore = PeakRssMb();
    const std::size_t before = mallinfo2().uordblks;
    for (auto _ : state) {
        if (io.SaveFile(out.c_str()) != 0)
            state.SkipWithError("write failed");
    }
    std::FILE* f = std::fopen(out.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    state.counters["file_MB"] = static_cast<double>(std::ftell(f)) / (1024.0 * 1024.0);
    std::fclose(f);
    std::remove(out.c_str());
    state.counters["heap_kept_MB"] = (static_cast<double>(mallinfo2().uordblks) - double(before)) / (1024.0 * 1024.0);
    state.counters["peak_rss_MB"] = PeakRssMb();
    state.counters["peak_rss_growth_MB"] = PeakRssMb() - peakBefore; // what the writes added to the peak
}

void BM_WriteLarge(benchmark::State& state) { Write(state, LargeFile()); }
void BM_WriteSong27k(benchmark::State& state) { Write(state, SongFile()); }
void BM_ReadLarge_DropListing(benchmark::State& state) { Read<TDropList>(state, LargeFile()); }
void BM_ReadLarge_KeepListing(benchmark::State& state) { Read<TStringListBox>(state, LargeFile()); }
void BM_ReadSong27k_KeepListing(benchmark::State& state) { Read<TStringListBox>(state, SongFile()); }

} // namespace

// The dropping list first: the peak memory it reports is not yet raised by a kept listing. The
// writes last: their song is read with a dropping list.
BENCHMARK(BM_ReadLarge_DropListing)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ReadLarge_KeepListing)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ReadSong27k_KeepListing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteLarge)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_WriteSong27k)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(LargeFile().c_str());
    std::remove(SongFile().c_str());
    return 0;
}
