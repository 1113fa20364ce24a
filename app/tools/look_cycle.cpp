// Shows cycle recording as a musician meets it, for screenshots under Xvfb: a song opened, the
// bar window, bars selected with the mouse and made the loop range, the loop switch on, then a
// recording from the tape panel (the input and output as the settings or the Devices menu give
// them, e.g. "Replay" and "Capture"); after `seconds` the screen is saved as OUT.png, then the
// recording is stopped and, once its takes are stored, the screen is saved as OUT-stored.png.
// Usage: zelmora_look_cycle FILE OUT.png [seconds] [mode 0..2]
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editors/bars/bar_view.h"
#include "editors/bars/bar_window.h"
#include "frame/engine_link.h"
#include "frame/paths.h"
#include "frame/seq.h"
#include "frame/seq_app.h"
#include "frame/tape.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "ui/dialog.h"
#include "ui/scripted_provider.h"

namespace {
// A real press, moves and release on the grid's drawing surface, in its client pixels.
void Drag(QWidget* surface, QPoint from, QPoint to)
{
    auto send = [surface](QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(p), surface->mapToGlobal(QPointF(p)), b, held, Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i) send(QEvent::MouseMove, from + (to - from) * i / 4, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: zelmora_look_cycle FILE OUT.png [seconds] [mode 0..2]\n");
        return 2;
    }
    const std::string out = argv[2];
    const std::string stored = out.substr(0, out.size() > 4 ? out.size() - 4 : out.size()) + "-stored.png";
    const int ms = argc > 3 ? std::atoi(argv[3]) * 1000 : 6000;
    const int mode = argc > 4 ? std::atoi(argv[4]) : 0;
    int qargc = 1;
    TSeqApplication app(qargc, argv, ResourceDirectory(), argv[1]);
    TScriptedDialogProvider dialogs([](const std::string& what) { std::fprintf(stderr, "look: %s\n", what.c_str()); });
    dialogs.ExpectDialog("ABOUT_DIALOG", [](TDialog&) { return IDOK; });
    QTimer::singleShot(800, [&] {
        auto* w = static_cast<TSeqWindow*>(app.MainWindow());
        w->DispatchCommand(CM_DISPLAYBARS);
        auto* bars = static_cast<TBarWindow*>(w->BarWindow.Get());
        if (!bars || !w->Song()) return;
        // Bars 3 .. 4 of the second track.
        Drag(bars->BarViewWindow->ChildContainer(), QPoint(47, 30), QPoint(72, 30));
        w->DispatchCommand(CM_LOOPSET);
        w->DispatchCommand(CM_CYCLEMODE + mode);
        w->Song()->SetMasterLoop(1);
        std::fprintf(stderr, "look: loop range bars %d .. %d, ticks %d .. %d\n", w->Song()->GetLoopFirst() + 1,
                     w->Song()->GetLoopLast() + 1, w->Song()->LoopTicks().left, w->Song()->LoopTicks().right);
        w->TapeDialog->DispatchNotify(nullptr, IDC_TAPE_RECORD, BN_CLICKED);
    });
    // The recording's note window below the bar window, both in sight.
    QTimer::singleShot(2300, [&] {
        auto* w = static_cast<TSeqWindow*>(app.MainWindow());
        if (!w->Song()) return;
        if (TWindow* bars = w->BarWindow.Get()) {
            bars->MoveWindow(0, 90, 1240, 300);
            bars->BringToTop();
        }
        if (TWindow* rec = w->NoteWindowOf(w->Song()->GetTracksNum())) rec->MoveWindow(0, 395, 1240, 420);
    });
    QTimer::singleShot(800 + ms, [&] {
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(out));
        auto* w = static_cast<TSeqWindow*>(app.MainWindow());
        if (TSong* s = w->Song()) {
            std::fprintf(stderr, "look: recording %d, passes begun %d, time %d\n", int(s->IsRecording()),
                         int(s->GetLoopWraps()) + 1, int(s->GetTime()));
            SongEngine().Stop(*s);
        }
        QTimer::singleShot(3000, [&] {
            QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(stored));
            auto* w = static_cast<TSeqWindow*>(app.MainWindow());
            if (TSong* s = w->Song()) {
                for (int i = 0; i < s->GetTracksNum(); ++i)
                    std::fprintf(stderr, "look: track %d \"%s\" mute %d\n", i, s->GetTrack(i)->GetName(),
                                 s->GetTrack(i)->GetMute());
                s->ClearFileModify();
            }
            QTimer::singleShot(300, [] { QCoreApplication::exit(0); });
        });
    });
    return app.Run();
}
