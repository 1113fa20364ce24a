// The event list's cost on a track of 1,000,000 events (2,500 bars of 400 events: a controller
// and a note at 200 places a bar), through the window's own paint path, with a table view of
// 1280 × 800 pixels: opening the list (the window made, the rows counted, the first page
// painted), one page scrolled, and a jump of the scroll bar's thumb to the middle or the end
// (and back to the top), each painted. The list keeps nothing per row: a row is found by
// walking the bars' chains from its cursor, its anchors or the last row, and Qt's table view
// under it holds one page of rows. At the start the memory an open list adds is printed for
// this track and for a second one of 100,000 events (250 bars): it does not grow with the row
// count. Yardstick in the same run: filling a view-sized picture and showing it.
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <cstdio>
#include <malloc.h>
#include <cstdlib>

#include "app.h"
#include "../window_bench.h"
#include "editors/events/event_window.h"
#include "frame/seq.h"
#include "frame/seq_app.h"
#include "songcore/songcore.h"
#include "ui/dialog.h"
#include "ui/scripted_provider.h"

namespace {
constexpr int kViewW = 1280, kViewH = 800;
constexpr long kBars = 2500;
constexpr int kPlaces = 200; // a controller and a note at each

TSeqApplication* app = nullptr;
TSeqWindow* mainWindow = nullptr;
TSong* song = nullptr;

void MakeSong()
{
    song = new TSong(mainWindow->Handle());
    song->SetMeterUp(4);
    song->SetDivision(96);
    song->SetTempo(120);
    for (long bars : {kBars, kBars / 10}) {
        TTrack* t = song->AppNewTrack();
        t->InsertBetween(nullptr, nullptr, bars);
        for (TBar* b = t->GetFirst(); b; b = b->Next())
            for (int k = 0; k < kPlaces; ++k) {
                const Ticks start = Ticks(k) * 384 / kPlaces;
                b->AppNewCtrl(start, 0xB0, 7, static_cast<unsigned char>(k % 128));
                b->AppNewNote(start, 1, 60 + k % 12, 100);
            }
    }
    song->SetLength();
    mainWindow->spSong = song;
}

QTableView* View(TEventWindow& w) { return static_cast<QTableView*>(w.Table->Widget()); }

// The table's own paint of its whole viewport into screen.
void PaintAll(TEventWindow& w, QImage& screen)
{
    View(w)->viewport()->render(&screen);
}

TEventWindow* Open(int track = 0)
{
    auto* w = new TEventWindow(mainWindow, track);
    w->Create();
    w->MoveWindow(0, 0, kViewW + 40, kViewH + 80);
    QApplication::processEvents();
    const QSize v = View(*w)->viewport()->size();
    w->MoveWindow(0, 0, kViewW + 40 + (kViewW - v.width()), kViewH + 80 + (kViewH - v.height()));
    QApplication::processEvents();
    return w;
}

void Close(TEventWindow* w)
{
    w->Destroy();
    QApplication::processEvents();
}

void CheckSize(benchmark::State& state, TEventWindow& w)
{
    const QSize v = View(w)->viewport()->size();
    if (v.width() != kViewW || v.height() != kViewH) state.SkipWithError("the view is not 1280 x 800");
    if (w.Rows.Count() != std::size_t(kBars) * kPlaces * 2) state.SkipWithError("the list has not 1,000,000 rows");
}

// The bytes the heap has given out and not taken back, in kilobytes.
long HeapInUseKb()
{
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
}

// The resident memory of the process in kilobytes.
long ResidentKb()
{
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

void BM_OpenList(benchmark::State& state)
{
    QImage screen(kViewW, kViewH, QImage::Format_RGB32);
    for (auto _ : state) {
        TEventWindow* w = Open();
        PaintAll(*w, screen);
        state.PauseTiming();
        CheckSize(state, *w);
        Close(w);
        state.ResumeTiming();
    }
    state.counters["rows"] = double(std::size_t(kBars) * kPlaces * 2);
}
BENCHMARK(BM_OpenList)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ScrollOnePage(benchmark::State& state)
{
    TEventWindow* w = Open();
    CheckSize(state, *w);
    QImage screen(kViewW, kViewH, QImage::Format_RGB32);
    QScrollBar* bar = View(*w)->verticalScrollBar();
    const int home = bar->maximum() / 2;
    bar->setValue(home);
    PaintAll(*w, screen);
    bool down = true;
    for (auto _ : state) {
        bar->triggerAction(down ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
        PaintAll(*w, screen);
        down = !down;
    }
    state.counters["page_rows"] = bar->pageStep();
    Close(w);
}
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The thumb dragged from the top to where (0: the middle, 1: the end) and back, alternately:
// each iteration is one jump and its paint.
void BM_ThumbJump(benchmark::State& state)
{
    TEventWindow* w = Open();
    CheckSize(state, *w);
    QImage screen(kViewW, kViewH, QImage::Format_RGB32);
    QScrollBar* bar = View(*w)->verticalScrollBar();
    const int target = state.range(0) == 0 ? bar->maximum() / 2 : bar->maximum();
    bool there = false;
    for (auto _ : state) {
        bar->setSliderPosition(there ? 0 : target);
        PaintAll(*w, screen);
        there = !there;
    }
    state.counters["rows"] = double(w->Rows.Count());
    Close(w);
}
BENCHMARK(BM_ThumbJump)->ArgName("end")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Yardstick: fill a picture of the view's size and show it (the least any repaint costs).
void BM_Yardstick_FillAndShowViewImage(benchmark::State& state) { FillAndShowImage(state, kViewW, kViewH); }
BENCHMARK(BM_Yardstick_FillAndShowViewImage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
} // namespace

int main(int argc, char** argv)
{
    StartWindowBench("bench_events", app, mainWindow);
    MakeSong();
    {
        // What one open list costs in memory beside the song (the toolkit's share included),
        // for 100,000 rows and for 1,000,000, twice each, after a first list was opened and
        // closed (the toolkit's first-use costs not counted). The resident size moves by whole
        // pages the heap keeps; the heap in use is the list's own share.
        QImage screen(kViewW, kViewH, QImage::Format_RGB32);
        TEventWindow* first = Open(1);
        PaintAll(*first, screen);
        Close(first);
        for (int track : {1, 0, 1, 0}) {
            const long before = ResidentKb();
            const long heapBefore = HeapInUseKb();
            TEventWindow* w = Open(track);
            PaintAll(*w, screen);
            std::fprintf(stderr, "memory of an open list of %zu rows: %ld kB resident, %ld kB of heap in use\n",
                         w->Rows.Count(), ResidentKb() - before, HeapInUseKb() - heapBefore);
            Close(w);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
