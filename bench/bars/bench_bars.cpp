// The bar window on a song of 64 tracks × 10,000 bars (a grid of 200,000 × 1,280 pixels) with
// the window filling the main window: opening it (Display Bars until every pane has painted),
// a full repaint of the view, a scroll by one page, and the update of one bar while playing
// (the tracks' played bars move on, PM_TIME reaches the grid, the changed cells are shown).
// Targets: open ≤ 200 ms, repaint and scroll ≤ 16 ms, per-bar update ≤ 1 ms. The yardstick
// of the same run: a plain pane of the grid's size filled with one colour and shown.
// Runs on Qt's offscreen platform (set when QT_QPA_PLATFORM is not set).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app.h"
#include "editors/bars/bar_panes.h"
#include "editors/bars/bar_view.h"
#include "editors/bars/bar_window.h"
#include "frame/seq.h"
#include "frame/seq_app.h"
#include "mm/devices.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "ui/dialog.h"
#include "ui/scripted_provider.h"
#include "ui/scroller.h"

namespace {
constexpr int kTracks = 64;
constexpr int kBars = 10000;

TSeqWindow* mainWindow = nullptr;

void Pump()
{
    for (int i = 0; i < 3; ++i) {
        TApplication::Current()->DispatchPending();
        QCoreApplication::processEvents();
    }
}

TBarWindow* Bars() { return static_cast<TBarWindow*>(mainWindow->BarWindow.Get()); }

// Opens the bar window over the whole main window and paints it.
TBarWindow* OpenBars()
{
    mainWindow->DispatchCommand(CM_DISPLAYBARS);
    TBarWindow* bars = Bars();
    const TRect c = mainWindow->GetClientRect();
    bars->MoveWindow(0, 0, c.w - 8, c.h - 40);
    Pump();
    return bars;
}

void CloseBars()
{
    if (TBarWindow* b = Bars()) b->CloseWindow();
    Pump();
}

// The two songs measured: one meter throughout, and a meter change at every bar.
TSong* songs[2] = {nullptr, nullptr};

// Meters taken in turn, one bar each, for the song with a change at every bar.
std::vector<TMeterChange> ChangeEveryBar(Ticks division, int bars)
{
    const TMeter meters[] = {DefaultMeter(3, 4), DefaultMeter(7, 8), DefaultMeter(6, 8), DefaultMeter(4, 4),
                             DefaultMeter(5, 4)};
    std::vector<TMeterChange> changes;
    std::int64_t tick = MeterBarLength(4, 4, division);
    for (int b = 1; b < bars; ++b) {
        const TMeter& m = meters[b % 5];
        changes.push_back({static_cast<Ticks>(tick), m});
        tick += MeterBarLength(m.nNumerator, m.nDenominator, division);
    }
    return changes;
}

// A 64-track song of 10,000 bars each, a note in every third bar.
TSong* BuildSong(bool meterEveryBar)
{
    auto* s = new TSong(mainWindow->Handle());
    s->SetMeterUp(4);
    s->SetDivision(96);
    s->SetTempo(120);
    if (meterEveryBar) s->SetMeterChanges(ChangeEveryBar(96, kBars));
    for (int i = 0; i < kTracks; ++i) {
        TTrack* t = s->InsertNewTrack(i);
        t->SetName(("track " + std::to_string(i)).c_str());
        t->InsertEmpty(nullptr, kBars);
        int b = 0;
        for (TBar* bar = t->GetFirst(); bar; bar = bar->Next(), ++b)
            if (b % 3 == 0) bar->InsertNote(new TNote(0, 96, 60 + i % 24, 100));
    }
    s->SetLength();
    s->ClearFileModify();
    return s;
}

// Runs a benchmark on the song with a meter change at every bar.
template <void (*F)(benchmark::State&)> void OnMeterEveryBar(benchmark::State& state)
{
    mainWindow->spSong = songs[1];
    F(state);
    mainWindow->spSong = songs[0];
}

// A plain pane filled with one colour: the yardstick.
class TPlainPane : public TWindow {
public:
    explicit TPlainPane(TWindow* parent) : TWindow(parent, "plain") {}
    void Paint(TDC& dc, const TRect& r) override { dc.FillRect(r, TBrush{RGB(200, 200, 255)}); }
};

void BM_OpenBarWindow(benchmark::State& state)
{
    for (auto _ : state) {
        OpenBars();
        state.PauseTiming();
        CloseBars();
        state.ResumeTiming();
    }
}

void BM_RepaintView(benchmark::State& state)
{
    TBarWindow* bars = OpenBars();
    TBarViewWindow* grid = bars->BarViewWindow;
    grid->Scroller()->ScrollTo(5000, 20);
    Pump();
    for (auto _ : state) {
        grid->Invalidate();
        grid->UpdateWindow();
    }
    const TRect c = grid->GetClientRect();
    state.counters["cells"] = static_cast<double>((c.w + 19) / 20 * ((c.h + 19) / 20));
    CloseBars();
}

void BM_ScrollOnePage(benchmark::State& state)
{
    TBarWindow* bars = OpenBars();
    TScroller* grid = bars->BarViewWindow->Scroller();
    grid->ScrollTo(5000, 10);
    Pump();
    long step = grid->XPage;
    for (auto _ : state) {
        grid->ScrollBy(step, 0);
        bars->BarViewWindow->UpdateWindow();
        Pump();  // the numbers pane follows (PM_UPDATE) and paints
        step = -step;
    }
    if (bars->BarNumWindow->Scroller()->XPos != grid->XPos) state.SkipWithError("numbers pane out of step");
    CloseBars();
}

void BM_PerBarWhilePlaying(benchmark::State& state)
{
    TBarWindow* bars = OpenBars();
    TSong* s = mainWindow->spSong;
    TBarViewWindow* grid = bars->BarViewWindow;
    const long page = grid->Scroller()->XPage;
    auto restart = [&] {
        s->ClearCurrentPlay();
        for (int i = 0; i < kTracks; ++i) s->GetTrack(i)->StartTrack(0, 1);
        s->CleanMidiOff();
        bars->PostMessage(PM_TIME, 0, 0);
        Pump();
    };
    restart();
    long bar = 0;
    for (auto _ : state) {
        if (++bar >= page - 1) {
            state.PauseTiming();
            restart();
            bar = 1;
            state.ResumeTiming();
        }
        s->UpdateCurrentPlay();
        bars->PostMessage(PM_TIME, 0, bar);
        Pump();
    }
    if (grid->PlayMark(0) != bar + 1) state.SkipWithError("the play mark did not follow");
    s->ClearCurrentPlay();
    CloseBars();
}

void BM_Yardstick_FillAndShowPlainView(benchmark::State& state)
{
    TBarWindow* bars = OpenBars();
    const TRect g = bars->BarViewWindow->GetWindowRect();
    auto* plain = new TPlainPane(mainWindow);
    plain->Attr.Style = Style::Child | Style::Visible;
    plain->Attr.X = 0;
    plain->Attr.Y = 0;
    plain->Attr.W = g.w - 17;  // the grid's client: its frame and scroll bar left out
    plain->Attr.H = g.h - 17;
    plain->Create();
    Pump();
    for (auto _ : state) {
        plain->Invalidate();
        plain->UpdateWindow();
    }
    plain->Destroy();
    CloseBars();
}

BENCHMARK(BM_OpenBarWindow)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RepaintView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerBarWhilePlaying)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Yardstick_FillAndShowPlainView)->Unit(benchmark::kMillisecond);
BENCHMARK(OnMeterEveryBar<BM_OpenBarWindow>)->Name("BM_OpenBarWindow_MeterEveryBar")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(OnMeterEveryBar<BM_RepaintView>)->Name("BM_RepaintView_MeterEveryBar")->Unit(benchmark::kMillisecond);
BENCHMARK(OnMeterEveryBar<BM_ScrollOnePage>)->Name("BM_ScrollOnePage_MeterEveryBar")->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    mm::MidiDevices devices;  // no MIDI devices
    mm::SetDevices(&devices);
    int qargc = 1;
    TSeqApplication app(qargc, argv, ZELMORA_BENCH_RESOURCES);
    TScriptedDialogProvider dialogs([](const std::string& what) { std::fprintf(stderr, "bench: %s\n", what.c_str()); });
    dialogs.ExpectDialog("ABOUT_DIALOG", [](TDialog&) { return IDOK; });
    auto w = std::make_unique<TSeqWindow>("Zelmora");
    mainWindow = w.get();
    w->Create();
    w->Frame()->resize(1280, 800);
    Pump();
    songs[0] = BuildSong(false);
    songs[1] = BuildSong(true);
    mainWindow->spSong = songs[0];
    {
        TBarWindow* b = OpenBars();
        const TRect c = b->BarViewWindow->GetClientRect();
        std::printf("song: %d tracks x %d bars; grid view %d x %d pixels\n", kTracks, kBars, c.w, c.h);
        CloseBars();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    mainWindow->spSong = songs[0];
    delete songs[1];
    w.reset();
    mm::SetDevices(nullptr);
    return 0;
}
