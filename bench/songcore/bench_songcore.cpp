// The song model at scale: building a large track through the append path, inserting notes
// into a dense bar, and cutting and pasting bar ranges of a 10,000-bar track.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <queue>
#include <random>
#include <utility>
#include <vector>

#include "songcore/songcore.h"

namespace {
constexpr Ticks kBarLength = 480; // a new song's bar length

// Appends `chords` chords of ten notes, one every 48 ticks (ten chords a bar): nine short notes
// and one that lasts 1000 ticks, so every bar also lists notes sounding into it from before.
void BuildTrack(TTrack* track, long chords)
{
    using Off = std::pair<Ticks, TNote*>;
    std::priority_queue<Off, std::vector<Off>, std::greater<Off>> pending;
    Ticks clock = 0;
    for (long c = 0; c < chords; ++c) {
        const Ticks t = Ticks(c * 48);
        while (!pending.empty() && pending.top().first <= t) {
            track->InsertNoteOff(pending.top().first - clock, pending.top().second);
            clock = pending.top().first;
            pending.pop();
        }
        for (int i = 0; i < 10; ++i) {
            TNote* note = track->AppNewNote(t - clock, 40 + i * 3 + int(c % 2), 100);
            clock = t;
            pending.emplace(t + (i == 0 ? 1000 : 40), note);
        }
    }
    while (!pending.empty()) {
        track->InsertNoteOff(pending.top().first - clock, pending.top().second);
        clock = pending.top().first;
        pending.pop();
    }
}

void BM_AppendMillionNotes(benchmark::State& state)
{
    for (auto _ : state) {
        TSong song(0);
        TTrack* track = song.AppNewTrack();
        BuildTrack(track, 100'000); // 1,000,000 notes over 10,000 bars
        benchmark::DoNotOptimize(track->GetBarsNum());
        state.counters["bars"] = double(track->GetBarsNum());
    }
    state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_AppendMillionNotes)->Unit(benchmark::kMillisecond)->Iterations(3);

// Inserts a note at a random place of a bar that holds range(0) notes, then clears it again.
void BM_InsertNoteIntoDenseBar(benchmark::State& state)
{
    TSong song(0);
    TTrack* track = song.AppNewTrack();
    track->InsertBetween(nullptr, nullptr, 4);
    TBar* bar = track->GetFirst();
    const int notes = int(state.range(0));
    for (int i = 0; i < notes; ++i)
        bar->InsertNote(new TNote(Ticks(i * kBarLength / notes), 1, 20 + i % 80, 100));
    std::mt19937 rng(1);
    std::uniform_int_distribution<Ticks> start(0, kBarLength - 1);
    for (auto _ : state) {
        // Pitch 110 is not used by the bar's notes, so the insertion never merges.
        const Ticks at = start(rng);
        bar->InsertNote(new TNote(at, 600, 110, 90));
        bar->ClearNote(bar->GetNote(at, 110));
    }
    state.SetComplexityN(notes);
}
BENCHMARK(BM_InsertNoteIntoDenseBar)->Arg(100)->Arg(1000)->Arg(10000)->Complexity();

class LargeTrack : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        song = std::make_unique<TSong>(0);
        track = song->AppNewTrack();
        BuildTrack(track, 100'000); // 10,000 bars, 100 notes each
    }
    void TearDown(const benchmark::State&) override { song.reset(); }

    std::unique_ptr<TSong> song;
    TTrack* track = nullptr;
};

// Cuts 100 bars from the middle into a clipboard and pastes them back where they were.
BENCHMARK_DEFINE_F(LargeTrack, CutAndPasteInsert100Bars)(benchmark::State& state)
{
    for (auto _ : state) {
        TBar* from = track->GetFirst()->Next(5000);
        TTrack clipboard(song.get());
        clipboard.Cut(from, 100);
        clipboard.PasteInsert(track, track->GetFirst()->Next(5000));
        benchmark::DoNotOptimize(track->GetBarsNum());
    }
}
BENCHMARK_REGISTER_F(LargeTrack, CutAndPasteInsert100Bars)->Unit(benchmark::kMillisecond);

// Removes the first half of the track in one call.
BENCHMARK_DEFINE_F(LargeTrack, RemoveFiveThousandBars)(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        SetUp(state);
        state.ResumeTiming();
        track->RemoveBars(track->GetFirst(), track->GetFirst()->Next(4999));
        benchmark::DoNotOptimize(track->GetBarsNum());
    }
}
BENCHMARK_REGISTER_F(LargeTrack, RemoveFiveThousandBars)->Unit(benchmark::kMillisecond)->Iterations(5);

// Pastes a 10,000-bar clipboard in front of the track.
BENCHMARK_DEFINE_F(LargeTrack, PasteInsertTenThousandBars)(benchmark::State& state)
{
    // The clipboard belongs to a song of its own, since SetUp replaces the edited song.
    TSong clipSong(0);
    TTrack* source = clipSong.AppNewTrack();
    BuildTrack(source, 100'000);
    TTrack clipboard(&clipSong);
    clipboard.Copy(source->GetFirst(), source->GetBarsNum());
    for (auto _ : state) {
        state.PauseTiming();
        SetUp(state);
        state.ResumeTiming();
        clipboard.PasteInsert(track, track->GetFirst());
        benchmark::DoNotOptimize(track->GetBarsNum());
    }
}
BENCHMARK_REGISTER_F(LargeTrack, PasteInsertTenThousandBars)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
