// Drawing cost of a lane under the roll, through the lane's own paint path (the exposed region
// painted into its retained picture, then copied to the widget's painter), at a lane 1280
// pixels wide and 120 high with over 10,000 events in view (a controller lane, and a velocity
// lane with as many notes). The track is 10 or 10,000 bars long, the dense bars in its middle,
// to show that the cost does not follow its length. Yardstick in the same run: filling a
// picture of the lane's size and showing it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>

#include "app.h"
#include "../window_bench.h"
#include "editors/notes/lane_area.h"
#include "editors/notes/lane_view.h"
#include "editors/notes/note_view.h"
#include "editors/notes/note_window.h"
#include "frame/seq.h"
#include "frame/seq_app.h"
#include "songcore/songcore.h"
#include "ui/dialog.h"
#include "ui/scripted_provider.h"
#include "ui/scroller.h"

namespace {
constexpr int kLaneW = 1280, kLaneH = 120;
constexpr int kDenseBars = 8;
constexpr Ticks kDivision = 960;         // bars of 3840 ticks
constexpr Ticks kEvery = 2;              // a controller (or a note) every 2 ticks in the dense bars

TSeqApplication* app = nullptr;
TSeqWindow* mainWindow = nullptr;

struct TSetup {
    TSong* song = nullptr;
    TNoteWindow* nw = nullptr;
    TLaneView* lane = nullptr;
    long inView = 0;
};

// A track of `bars` bars: a controller 7 (or a note) at the start of each bar, and in kDenseBars
// bars in the middle one every kEvery ticks; a lane of that kind under a roll whose lane is
// 1280 × 120, scrolled to the dense bars.
TSetup Make(long bars, bool velocity)
{
    TSetup s;
    s.song = new TSong(mainWindow->Handle());
    s.song->SetMeterUp(4);
    s.song->SetDivision(kDivision);
    s.song->SetTempo(120);
    TTrack* t = s.song->AppNewTrack();
    t->InsertBetween(nullptr, nullptr, bars);
    const long firstDense = bars / 2 - kDenseBars / 2;
    long i = 0;
    for (TBar* b = t->GetFirst(); b; b = b->Next(), ++i) {
        const bool dense = i >= firstDense && i < firstDense + kDenseBars;
        for (Ticks start = 0; start < 4 * kDivision; start += dense ? kEvery : 4 * kDivision) {
            const int v = static_cast<int>((start / kEvery) % 128);
            if (velocity) b->AppNewNote(start, 1, 60, std::max(1, v));
            else b->AppNewCtrl(start, 0xB0, 7, static_cast<unsigned char>(v));
        }
    }
    s.song->SetLength();
    mainWindow->spSong = s.song;
    s.nw = new TNoteWindow(mainWindow, "tmp", 0);
    s.nw->Create();
    s.nw->Lanes->Add(velocity ? lanes::TLane{lanes::TLaneKind::Velocity, 0} : lanes::TLane{lanes::TLaneKind::Controller, 7});
    s.lane = s.nw->Lanes->View(0);
    s.nw->MoveWindow(0, 0, kLaneW + 45 + 40, 800);
    QApplication::processEvents();
    s.nw->Lanes->SetAreaHeight(kLaneH);
    const TRect c = s.lane->GetClientRect();
    s.nw->MoveWindow(0, 0, kLaneW + 45 + 40 + (kLaneW - c.w), 800);
    s.nw->Lanes->SetAreaHeight(kLaneH);
    QApplication::processEvents();
    s.nw->NoteViewWindow->Scroller()->ScrollTo(firstDense, 40);
    s.nw->Lanes->Follow(firstDense);
    QApplication::processEvents();
    const long columns = std::min<long>(kDenseBars, s.lane->GetClientRect().w / s.lane->Scroller()->XUnit + 1);
    s.inView = columns * 4 * kDivision / kEvery;
    return s;
}

void Release(TSetup& s)
{
    s.nw->Destroy();
    QApplication::processEvents();
    mainWindow->spSong = nullptr;
    delete s.song;
}

void BM_LaneRepaint(benchmark::State& state)
{
    TSetup s = Make(state.range(0), state.range(1) != 0);
    const TRect c = s.lane->GetClientRect();
    if (c.w != kLaneW || c.h != kLaneH) state.SkipWithError("the lane is not 1280 x 120");
    QImage screen(c.w, c.h, QImage::Format_RGB32);
    for (auto _ : state) {
        s.lane->Invalidate();
        QPainter p(&screen);
        s.lane->HandlePaint(QRegion(0, 0, c.w, c.h), p);
    }
    state.counters["events_in_view"] = static_cast<double>(s.inView);
    state.counters["track_bars"] = static_cast<double>(state.range(0));
    Release(s);
}
BENCHMARK(BM_LaneRepaint)
    ->ArgNames({"bars", "velocity"})
    ->Args({10, 0})
    ->Args({10000, 0})
    ->Args({10, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// Yardstick: fill a picture of the lane's size and show it (the least any repaint costs).
void BM_Yardstick_FillAndShowLaneImage(benchmark::State& state) { FillAndShowImage(state, kLaneW, kLaneH); }
BENCHMARK(BM_Yardstick_FillAndShowLaneImage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
}  // namespace

int main(int argc, char** argv)
{
    StartWindowBench("bench_lanes", app, mainWindow);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete mainWindow;
    delete app;
    return 0;
}
