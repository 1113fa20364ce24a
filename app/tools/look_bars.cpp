// Shows the bar window as a musician meets it, for screenshots under Xvfb: a song opened, the
// bar window maximised in width, a run of bars selected with the mouse, the song playing from
// the tape panel; after `seconds` the screen is saved as OUT.png. With "print" the "print all"
// window is opened too.
// Usage: zelmora_look_bars FILE OUT.png [seconds] [print]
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
#include "frame/viewmidi.h"
#include "newres.h"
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
        std::fprintf(stderr, "usage: zelmora_look_bars FILE OUT.png [seconds] [print]\n");
        return 2;
    }
    const std::string out = argv[2];
    const int ms = argc > 3 ? std::atoi(argv[3]) * 1000 : 3000;
    const bool print = argc > 4 && std::string(argv[4]) == "print";
    int qargc = 1;
    TSeqApplication app(qargc, argv, ResourceDirectory(), argv[1]);
    TScriptedDialogProvider dialogs([](const std::string& what) { std::fprintf(stderr, "look: %s\n", what.c_str()); });
    dialogs.ExpectDialog("ABOUT_DIALOG", [](TDialog&) { return IDOK; });
    QTimer::singleShot(800, [&] {
        auto* w = static_cast<TSeqWindow*>(app.MainWindow());
        w->DispatchCommand(CM_DISPLAYBARS);
        auto* bars = static_cast<TBarWindow*>(w->BarWindow.Get());
        if (!bars) return;
        Drag(bars->BarViewWindow->ChildContainer(), QPoint(47, 27), QPoint(131, 31));
        if (print) {
            w->DispatchCommand(CM_VIEWPRINTALL);
            if (TWindow* p = w->PrintAllWindow.Get()) p->MoveWindow(700, 330, 520, 330);
        }
        w->TapeDialog->DispatchNotify(nullptr, IDC_TAPE_PLAY, BN_CLICKED);
    });
    QTimer::singleShot(800 + ms, [&] {
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(out));
        auto* w = static_cast<TSeqWindow*>(app.MainWindow());
        if (TSong* s = w->Song()) SongEngine().Stop(*s);
        QTimer::singleShot(600, [] { QCoreApplication::exit(0); });
    });
    return app.Run();
}
