// Drawing cost of the note window, measured through the window's own paint path (the exposed
// region painted into the retained picture, then copied to the widget's painter) at a view of
// 1280 × 800 pixels. The dense part of the track is placed in its middle; the track is 10 or
// 10,000 bars long, to show that the cost does not follow its length. Yardstick in the same
// run: filling a view-sized picture and showing it.
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app.h"
#include "../window_bench.h"
#include "editors/notes/note_view.h"
#include "editors/notes/note_window.h"
#include "frame/seq.h"
#include "frame/seq_app.h"
#include "songcore/note_edit.h"
#include "songcore/songcore.h"
#include "ui/dialog.h"
#include "ui/scripted_provider.h"
#include "ui/scroller.h"

namespace {
constexpr int kViewW = 1280, kViewH = 800;
constexpr int kDenseBars = 8;
constexpr int kLowPitch = 24, kHighPitch = 100;  // 77 rows of notes

TSeqApplication* app = nullptr;
TSeqWindow* mainWindow = nullptr;

struct TSetup {
    TSong* song = nullptr;
    TNoteWindow* nw = nullptr;
    long firstDense = 0;
    long notesInView = 0;
};

// A track of `bars` bars at 96 ticks a beat in 4/4: one note per bar, except kDenseBars bars in
// the middle with a note every 16 ticks on every pitch from kLowPitch to kHighPitch.
// With meterEveryBar the meter changes at every bar (4/4, 5/4, 9/8 and 7/8 in turn) and the dense
// bars have a note every 12 ticks, so that as many notes are in view.
TSetup Make(long bars, bool meterEveryBar = false)
{
    TSetup s;
    s.song = new TSong(mainWindow->Handle());
    s.song->SetMeterUp(4);
    s.song->SetDivision(96);
    s.song->SetTempo(120);
    if (meterEveryBar) {
        const TMeter meters[] = {DefaultMeter(4, 4), DefaultMeter(5, 4), DefaultMeter(9, 8), DefaultMeter(7, 8)};
        std::vector<TMeterChange> changes;
        std::int64_t tick = 384;
        for (long b = 1; b < bars; ++b) {
            const TMeter& m = meters[b % 4];
            changes.push_back({static_cast<Ticks>(tick), m});
            tick += MeterBarLength(m.nNumerator, m.nDenominator, 96);
        }
        s.song->SetMeterChanges(changes);
    }
    const Ticks step = meterEveryBar ? 12 : 16;
    TTrack* t = s.song->AppNewTrack();
    t->InsertBetween(nullptr, nullptr, bars);
    s.firstDense = bars / 2 - kDenseBars / 2;
    long i = 0;
    for (TBar* b = t->GetFirst(); b; b = b->Next(), ++i) {
        if (i >= s.firstDense && i < s.firstDense + kDenseBars) {
            for (Ticks start = 0; start < std::min<Ticks>(384, b->BarLength()); start += step)
                for (int p = kLowPitch; p <= kHighPitch; ++p) b->AppNewNote(start, step - 2, p, 100);
        } else {
            b->AppNewNote(0, 96, 60, 100);
        }
    }
    s.song->SetLength();
    mainWindow->spSong = s.song;
    s.nw = new TNoteWindow(mainWindow, "tmp", 0);
    s.nw->Create();
    // The client is sized so that the view (inside the pitch ruler, the bar ruler, the bottom
    // strip and its scroll bars) is 1280 × 800.
    s.nw->MoveWindow(0, 0, kViewW + 45 + 40, kViewH + 40 + 40);
    QApplication::processEvents();
    TNoteViewWindow* v = s.nw->NoteViewWindow;
    const TRect c = v->GetClientRect();
    const int dw = kViewW - c.w, dh = kViewH - c.h;
    s.nw->MoveWindow(0, 0, kViewW + 45 + 40 + dw, kViewH + 40 + 40 + dh);
    QApplication::processEvents();
    v->Scroller()->ScrollTo(s.firstDense, 127 - kHighPitch);
    QApplication::processEvents();
    const long columns = v->GetClientRect().w / v->Scroller()->XUnit + 1;
    const long rows = v->GetClientRect().h / 11 + 1;
    s.notesInView = std::min<long>(columns, kDenseBars) * 24 * std::min<long>(rows, kHighPitch - kLowPitch + 1);
    if (meterEveryBar) {
        // Counted: the starts of the dense bars that are in view, times the rows in view.
        long starts = 0;
        TBar* b = t->GetFirst()->Next(s.firstDense);
        for (long c = 0; c < std::min<long>(columns, kDenseBars) && b; ++c, b = b->Next())
            starts += (std::min<Ticks>(384, b->BarLength()) + step - 1) / step;
        s.notesInView = starts * std::min<long>(rows, kHighPitch - kLowPitch + 1);
    }
    return s;
}

void Release(TSetup& s)
{
    s.nw->Destroy();
    QApplication::processEvents();
    mainWindow->spSong = nullptr;
    delete s.song;
}

// The window's own paint of the whole client: Paint into the retained picture, then the copy.
void PaintAll(TWindow& w, QImage& screen)
{
    QPainter p(&screen);
    const TRect c = w.GetClientRect();
    w.HandlePaint(QRegion(0, 0, c.w, c.h), p);
}

void CheckSize(benchmark::State& state, TWindow& v)
{
    const TRect c = v.GetClientRect();
    if (c.w != kViewW || c.h != kViewH) state.SkipWithError("the view is not 1280 x 800");
}

void BM_FullRepaint(benchmark::State& state)
{
    TSetup s = Make(state.range(0));
    TNoteViewWindow* v = s.nw->NoteViewWindow;
    CheckSize(state, *v);
    QImage screen(kViewW, kViewH, QImage::Format_RGB32);
    for (auto _ : state) {
        v->Invalidate();
        PaintAll(*v, screen);
    }
    state.counters["notes_in_view"] = static_cast<double>(s.notesInView);
    state.counters["track_bars"] = static_cast<double>(state.range(0));
    Release(s);
}
BENCHMARK(BM_FullRepaint)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The same on a track of 10,000 bars with a meter change at every bar.
void BM_FullRepaintMeterEveryBar(benchmark::State& state)
{
    TSetup s = Make(10000, true);
    TNoteViewWindow* v = s.nw->NoteViewWindow;
    CheckSize(state, *v);
    QImage screen(kViewW, kViewH, QImage::Format_RGB32);
    for (auto _ : state) {
        v->Invalidate();
        PaintAll(*v, screen);
    }
    state.counters["notes_in_view"] = static_cast<double>(s.notesInView);
    if (s.notesInView < 10000) state.SkipWithError("fewer than 10,000 notes in view");
    Release(s);
}
BENCHMARK(BM_FullRepaintMeterEveryBar)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ScrollOnePage(benchmark::State& state)
{
    TSetup s = Make(state.range(0));
    TNoteViewWindow* v = s.nw->NoteViewWindow;
    CheckSize(state, *v);
    QImage screen(kViewW, kViewH, QImage::Format_RGB32);
    TScroller* sc = v->Scroller();
    const long home = sc->XPos;
    bool right = true;
    for (auto _ : state) {
        // One page on and back, inside the dense bars: each scroll paints what it exposes.
        sc->ScrollTo(right ? home + sc->XPage : home, sc->YPos);
        PaintAll(*v, screen);
        right = !right;
    }
    state.counters["page_bars"] = static_cast<double>(sc->XPage);
    Release(s);
}
BENCHMARK(BM_ScrollOnePage)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_PlayDisplayPerNote(benchmark::State& state)
{
    TSetup s = Make(state.range(0));
    TNoteViewWindow* v = s.nw->NoteViewWindow;
    CheckSize(state, *v);
    QImage screen(kViewW, kViewH, QImage::Format_RGB32);
    PaintAll(*v, screen);
    TMessage start;
    s.nw->SendMessage(PM_START, 0, s.firstDense);
    TBar* bar = s.song->GetTrack(0)->GetFirst()->Next(s.firstDense);
    TEvent* e = bar->GetFirst();
    for (auto _ : state) {
        // One played note: the previous one back to blue, this one red, then what the toolkit
        // does with the drawn rectangles.
        const auto* n = static_cast<const TNote*>(e);
        WPARAM w;
        LPARAM l;
        PackPostedNote(TPostedNote{0, n->GetPitch(), std::int64_t(s.firstDense) * s.song->BarLength() + n->GetStart(),
                                   n->GetDuration()},
                       w, l);
        s.nw->SendMessage(PM_NOTE, w, l);
        QApplication::processEvents();
        e = e->Next() ? e->Next() : bar->GetFirst();
    }
    s.nw->SendMessage(PM_STOP, 0, s.firstDense);
    Release(s);
}
BENCHMARK(BM_PlayDisplayPerNote)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// A track of 10 bars at 96 ticks a beat, every bar with a note every 16 ticks on each pitch of
// 40 .. 81: 10,080 notes, all selected; the view shows its first bars.
TSetup MakeSelected()
{
    TSetup s;
    s.song = new TSong(mainWindow->Handle());
    s.song->SetMeterUp(4);
    s.song->SetDivision(96);
    s.song->SetTempo(120);
    TTrack* t = s.song->AppNewTrack();
    t->InsertBetween(nullptr, nullptr, 10);
    for (TBar* b = t->GetFirst(); b; b = b->Next())
        for (Ticks start = 0; start < 384; start += 16)
            for (int p = 40; p <= 81; ++p) b->AppNewNote(start, 14, p, 100);
    s.song->SetLength();
    mainWindow->spSong = s.song;
    s.nw = new TNoteWindow(mainWindow, "tmp", 0);
    s.nw->Create();
    s.nw->MoveWindow(0, 0, kViewW + 45 + 40, kViewH + 40 + 40);
    QApplication::processEvents();
    TNoteViewWindow* v = s.nw->NoteViewWindow;
    const TRect c = v->GetClientRect();
    s.nw->MoveWindow(0, 0, kViewW + 45 + 40 + (kViewW - c.w), kViewH + 40 + 40 + (kViewH - c.h));
    QApplication::processEvents();
    v->Scroller()->ScrollTo(0, 127 - 90);
    QApplication::processEvents();
    s.nw->SetMode(TNoteWindow::kModeEdit);
    s.nw->SelectAll();
    s.notesInView = static_cast<long>(s.nw->Selection.Count());
    return s;
}

void Mouse(TWindow& v, QEvent::Type type, int x, int y)
{
    const QPointF p(x, y);
    QMouseEvent e(type, p, p, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    v.HandleInput(&e);
}

// Everything selected: Ctrl+A's command with the repaint it causes.
void BM_SelectAllTenThousand(benchmark::State& state)
{
    TSetup s = MakeSelected();
    TNoteViewWindow* v = s.nw->NoteViewWindow;
    CheckSize(state, *v);
    QImage screen(kViewW, kViewH, QImage::Format_RGB32);
    for (auto _ : state) {
        s.nw->SelectAll();
        PaintAll(*v, screen);
    }
    state.counters["notes_selected"] = static_cast<double>(s.nw->Selection.Count());
    Release(s);
}
BENCHMARK(BM_SelectAllTenThousand)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A drag of the whole selection (10,080 notes) by one step of the mouse, each step repainted:
// the pointer moves one 1/16 note (12 pixels) right and back again while the button is held.
void BM_DragSelectionOneStep(benchmark::State& state)
{
    TSetup s = MakeSelected();
    TNoteViewWindow* v = s.nw->NoteViewWindow;
    CheckSize(state, *v);
    QImage screen(kViewW, kViewH, QImage::Format_RGB32);
    const int y = (90 - 60) * 11 + 6;  // the row of pitch 60
    Mouse(*v, QEvent::MouseButtonPress, 5, y);
    bool right = true;
    for (auto _ : state) {
        Mouse(*v, QEvent::MouseMove, right ? 17 : 5, y);
        PaintAll(*v, screen);
        right = !right;
    }
    if (!v->GroupDrag().active) state.SkipWithError("the selection is not being dragged");
    Mouse(*v, QEvent::MouseButtonRelease, 5, y);
    state.counters["notes_selected"] = static_cast<double>(s.nw->Selection.Count());
    Release(s);
}
BENCHMARK(BM_DragSelectionOneStep)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The drop of that drag: the whole selection moved one 1/16 note (one undoable step) and
// repainted, right and back again.
void BM_MoveSelectionOneStep(benchmark::State& state)
{
    TSetup s = MakeSelected();
    TNoteViewWindow* v = s.nw->NoteViewWindow;
    CheckSize(state, *v);
    QImage screen(kViewW, kViewH, QImage::Format_RGB32);
    bool right = true;
    for (auto _ : state) {
        s.nw->Nudge(right ? 24 : -24, 0);
        PaintAll(*v, screen);
        right = !right;
        app->DispatchPending();
    }
    state.counters["notes_selected"] = static_cast<double>(s.nw->Selection.Count());
    Release(s);
}
BENCHMARK(BM_MoveSelectionOneStep)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Quantize of the whole selection to 1/8 (every note moves), and the Undo of that quantize,
// each with its repaint.
void BM_QuantizeAndUndo(benchmark::State& state)
{
    TSetup s = MakeSelected();
    TNoteViewWindow* v = s.nw->NoteViewWindow;
    CheckSize(state, *v);
    QImage screen(kViewW, kViewH, QImage::Format_RGB32);
    TQuantize q;
    q.grid = TGrid{TSnap{8}, 96, 0};
    const bool undo = state.range(0) != 0;
    for (auto _ : state) {
        if (undo) {
            state.PauseTiming();
            s.nw->RunNoteCommand(q);
            state.ResumeTiming();
            mainWindow->CmdEditUndo();
            app->DispatchPending();
            PaintAll(*v, screen);
        } else {
            if (!s.nw->RunNoteCommand(q)) state.SkipWithError("quantize changed nothing");
            PaintAll(*v, screen);
            state.PauseTiming();
            mainWindow->CmdEditUndo();
            app->DispatchPending();
            s.nw->SelectAll();
            state.ResumeTiming();
        }
        if (undo) {
            state.PauseTiming();
            s.nw->SelectAll();
            state.ResumeTiming();
        }
    }
    state.counters["notes_selected"] = static_cast<double>(s.nw->Selection.Count());
    Release(s);
}
BENCHMARK(BM_QuantizeAndUndo)->ArgName("undo")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Yardstick: fill a picture of the view's size and show it (the least any repaint costs).
void BM_Yardstick_FillAndShowViewImage(benchmark::State& state) { FillAndShowImage(state, kViewW, kViewH); }
BENCHMARK(BM_Yardstick_FillAndShowViewImage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
}  // namespace

int main(int argc, char** argv)
{
    StartWindowBench("bench_notes", app, mainWindow);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete mainWindow;
    delete app;
    return 0;
}
