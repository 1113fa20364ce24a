// Shows the note window as a musician meets it, for screenshots under Xvfb: FILE opened, the
// track with the most notes in its piano roll, the song playing to the first output (the
// playing note in red); after `seconds` the screen is saved as PLAYING.png; then play stops, a
// note is taken up with the mouse in edit mode and dragged, and the screen is saved as
// DRAGGING.png before the note is put down.
// Usage: zelmora_notes_look FILE PLAYING.png DRAGGING.png [seconds]
#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editors/notes/note_open.h"
#include "editors/notes/note_view.h"
#include "editors/notes/note_window.h"
#include "frame/engine_link.h"
#include "frame/paths.h"
#include "frame/seq.h"
#include "frame/seq_app.h"
#include "frame/tape.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "ui/dialog.h"
#include "ui/scripted_provider.h"
#include "ui/scroller.h"

namespace {
// The track with the most notes in its first 8 bars, drums (channel 10) left out unless there is nothing else.
int DensestTrack(const TSong& s)
{
    int best = 0;
    long most = -1;
    for (int i = 0; i < s.GetTracksNum(); ++i) {
        if (s.GetTrack(i)->GetChannel() == 10) continue;
        long n = 0, bar = 0;
        for (TBar* b = s.GetTrack(i)->GetFirst(); b && bar < 8; b = b->Next(), ++bar)
            for (TEvent* e = b->GetFirst(); e; e = e->Next()) n += e->GetType() == EventType::Note;
        if (n > most) most = n, best = i;
    }
    return best;
}

QWidget* Surface(TWindow& w)
{
    auto* a = qobject_cast<QAbstractScrollArea*>(w.Widget());
    return a ? a->viewport() : w.Widget();
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: zelmora_notes_look FILE PLAYING.png DRAGGING.png [seconds]\n");
        return 2;
    }
    const QString playing = argv[2], dragging = argv[3];
    const int ms = argc > 4 ? std::atoi(argv[4]) * 1000 : 4000;
    int qargc = 1;
    TSeqApplication app(qargc, argv, ResourceDirectory(), argv[1]);
    TScriptedDialogProvider dialogs([](const std::string& what) { std::fprintf(stderr, "look: %s\n", what.c_str()); });
    dialogs.ExpectDialog("ABOUT_DIALOG", [](TDialog&) { return IDOK; });
    TNoteWindow* nw = nullptr;
    QTimer::singleShot(800, [&] {
        auto* w = static_cast<TSeqWindow*>(app.MainWindow());
        if (!w->Song()) return;
        nw = OpenNoteWindow(*w, DensestTrack(*w->Song()));
        w->TapeDialog->DispatchNotify(nullptr, IDC_TAPE_PLAY, BN_CLICKED);
    });
    QTimer::singleShot(800 + ms, [&] {
        QGuiApplication::primaryScreen()->grabWindow(0).save(playing);
        auto* w = static_cast<TSeqWindow*>(app.MainWindow());
        if (TSong* s = w->Song()) SongEngine().Stop(*s);
    });
    QTimer* waitStop = new QTimer(QCoreApplication::instance());
    QTimer::singleShot(1800 + ms, [&] { waitStop->start(100); });
    QObject::connect(waitStop, &QTimer::timeout, [&] {
        auto* w = static_cast<TSeqWindow*>(app.MainWindow());
        if (w->Song() && SongEngine().IsPlaying(*w->Song())) return;
        waitStop->stop();
        if (!nw) return QCoreApplication::exit(1);
        nw->HandleEdit();
        // The first note in view, taken up in its body and dragged right and up.
        TNoteViewWindow* v = nw->NoteViewWindow;
        const TScroller* s = v->Scroller();
        const TRect c = v->GetClientRect();
        QPoint at(-1, -1);
        for (int y = 6; y < c.h && at.x() < 0; y += 11)
            for (int x = 2; x < c.w - 60; x += 2)
                if (v->GetDC().GetPixel(x, y) == TNoteWindow::kNoteBlue) {
                    at = QPoint(x + 1, y);
                    break;
                }
        (void)s;
        if (at.x() < 0) return QCoreApplication::exit(1);
        QWidget* surface = Surface(*v);
        QTest::mouseMove(surface, at);
        QTest::mousePress(surface, Qt::LeftButton, {}, at);
        for (int i = 1; i <= 8; ++i) QTest::mouseMove(surface, at + QPoint(i * 12, -i * 3));
        QCoreApplication::processEvents();
        QGuiApplication::primaryScreen()->grabWindow(0).save(dragging);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, at + QPoint(96, -24));
        QTimer::singleShot(300, [] { QCoreApplication::exit(0); });
    });
    return app.Run();
}
