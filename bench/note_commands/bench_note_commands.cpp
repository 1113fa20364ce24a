// The note commands at the size of a long recorded take: a track of 10,000 notes (625 bars of
// 4/4 at 96 ticks a beat, sixteenths played a little early or late, some chords, some notes
// sounding over a bar line), every note selected. Measured as the user-interface thread runs
// them: collecting the selection (select-all), quantizing it to 1/16 as one step of the edit
// history (copies before and after included), and undoing that step. Yardstick in the same
// run: filling a picture of the note benchmarks' view size (1280 x 800) and showing it.
#include <benchmark/benchmark.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <memory>

#include "songcore/edit_history.h"
#include "songcore/note_edit.h"
#include "songcore/songcore.h"

namespace {
constexpr int kNotes = 10'000;
constexpr int kViewW = 1280, kViewH = 800;

struct TTake {
    std::unique_ptr<TSong> song = std::make_unique<TSong>(0);
    TEditHistory history;
    TTrack* Track() const { return song->GetTrack(0); }
    std::vector<TNote*> Selection() const
    {
        std::vector<TNote*> all;
        for (const TNoteAt& n : TrackNotes(*Track())) all.push_back(n.note);
        return all;
    }
};

// 10,000 notes over 625 bars, each within 11 ticks of its sixteenth, a third of them with a
// second note a third above, one in 16 as long as a bar (so it sounds into the next).
std::unique_ptr<TTake> MakeTake()
{
    auto take = std::make_unique<TTake>();
    TSong& s = *take->song;
    s.SetDivision(96);
    s.SetMeterUp(4);
    s.SetTempo(120);
    TTrack* t = s.AppNewTrack();
    t->InsertBetween(nullptr, nullptr, 640);
    TSplitMix64 random(2026);
    std::vector<TNoteData> notes;
    for (int i = 0; notes.size() < kNotes; ++i) {
        const Ticks grid = 24 * i;
        const Ticks start = std::max<Ticks>(0, grid + static_cast<Ticks>(random.Offset(11)));
        const int pitch = 48 + static_cast<int>(random.Next() % 24);
        const Ticks length = (i % 16 == 5) ? 384 : 20 + static_cast<Ticks>(random.Next() % 40);
        notes.push_back({start, length, pitch, 60 + static_cast<int>(random.Next() % 60)});
        if (i % 3 == 0 && notes.size() < kNotes) notes.push_back({start, length, pitch + 4, 70});
    }
    InsertNotes(*t, notes);
    s.SetLength();
    return take;
}

const TQuantize kSixteenths{TGrid{TSnap{16}, 96}, 100, false};

void BM_SelectAll(benchmark::State& state)
{
    const std::unique_ptr<TTake> take = MakeTake();
    for (auto _ : state) {
        std::vector<TNote*> selection = take->Selection();
        benchmark::DoNotOptimize(selection.data());
    }
    state.counters["notes"] = double(take->Selection().size());
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_QuantizeAllAsOneStep(benchmark::State& state)
{
    const std::unique_ptr<TTake> take = MakeTake();
    TEditListener listener;
    std::size_t changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<TNote*> selection = take->Selection();
        state.ResumeTiming();
        const TNoteCommandResult r = EditNotesStep(*take->song, take->history, 0, selection, kSixteenths);
        state.PauseTiming();
        changed = r.changed;
        if (r.status != TNoteCommandResult::Done) state.SkipWithError("the quantize changed nothing");
        take->history.Undo(*take->song, listener);
        state.ResumeTiming();
    }
    state.counters["notes_changed"] = double(changed);
}
BENCHMARK(BM_QuantizeAllAsOneStep)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The same quantize without the history's copies: how much of the step is the edit itself.
void BM_QuantizeAllWithoutHistory(benchmark::State& state)
{
    const std::unique_ptr<TTake> take = MakeTake();
    const TTrackImage before = TakeTrackImage(*take->Track(), true);
    for (auto _ : state) {
        state.PauseTiming();
        PutTrackImage(*take->Track(), before, false);
        std::vector<TNote*> selection = take->Selection();
        state.ResumeTiming();
        if (EditTrackNotes(*take->Track(), selection, kSixteenths, SongBarRuler(*take->song)).status !=
            TNoteCommandResult::Done)
            state.SkipWithError("the quantize changed nothing");
    }
}
BENCHMARK(BM_QuantizeAllWithoutHistory)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_UndoQuantize(benchmark::State& state)
{
    const std::unique_ptr<TTake> take = MakeTake();
    TEditListener listener;
    for (auto _ : state) {
        state.PauseTiming();
        if (EditNotesStep(*take->song, take->history, 0, take->Selection(), kSixteenths).status !=
            TNoteCommandResult::Done)
            state.SkipWithError("the quantize changed nothing");
        state.ResumeTiming();
        take->history.Undo(*take->song, listener);
    }
}
BENCHMARK(BM_UndoQuantize)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_RedoQuantize(benchmark::State& state)
{
    const std::unique_ptr<TTake> take = MakeTake();
    TEditListener listener;
    EditNotesStep(*take->song, take->history, 0, take->Selection(), kSixteenths);
    for (auto _ : state) {
        state.PauseTiming();
        take->history.Undo(*take->song, listener);
        state.ResumeTiming();
        take->history.Redo(*take->song, listener);
    }
}
BENCHMARK(BM_RedoQuantize)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Yardstick: fill a picture of the view's size and show it (the least any repaint costs).
void BM_Yardstick_FillAndShowViewImage(benchmark::State& state)
{
    QImage picture(kViewW, kViewH, QImage::Format_RGB32);
    QImage screen(kViewW, kViewH, QImage::Format_RGB32);
    unsigned shade = 0;
    for (auto _ : state) {
        picture.fill(QColor(255, 255, static_cast<int>(shade++ & 0xFF)));
        QPainter p(&screen);
        p.drawImage(0, 0, picture);
    }
}
BENCHMARK(BM_Yardstick_FillAndShowViewImage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int qargc = 1;
    static char name[] = "bench_note_commands";
    static char* qargv[] = {name, nullptr};
    QGuiApplication app(qargc, qargv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
