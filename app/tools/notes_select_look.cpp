// Shows the note window's selection for screenshots under Xvfb: FILE opened, TRACK's piano roll
// in Edit mode, a rubber band over its first two bars and pitches 56 .. 80 (saved as
// OUT-select.png), zoomed in twice in time and pitch (OUT-zoomin.png), fitted to the track and
// zoomed out in pitch (OUT-zoomout.png),
// and the right-click menu open (OUT-menu.png). Usage: zelmora_notes_select_look FILE TRACK OUT
#include <QAbstractScrollArea>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "editors/notes/note_menu.h"
#include "editors/notes/note_open.h"
#include "editors/notes/note_view.h"
#include "editors/notes/note_window.h"
#include "frame/paths.h"
#include "frame/seq.h"
#include "frame/seq_app.h"
#include "ui/dialog.h"
#include "ui/scripted_provider.h"
#include "ui/scroller.h"

namespace {
// Drives the note window through a fixed script for screenshots: one timer, 800 ms after start,
// opens TRACK's roll maximized in Edit mode, drags a rubber band over pitches 80 down to 56, then
// sends zoom and fit commands, saving the screen after each stage. Surface gives the scroll area's
// viewport when there is one, since that widget takes the mouse events. Save processes pending
// events first, so each grab shows the painting of the last command. The menu shot runs on a
// nested timer, giving the popup time to appear before it is grabbed and closed.
QWidget* Surface(TWindow& w)
{
    auto* a = qobject_cast<QAbstractScrollArea*>(w.Widget());
    return a ? a->viewport() : w.Widget();
}
void Save(const QString& name)
{
    QCoreApplication::processEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save(name);
    std::fprintf(stderr, "saved %s\n", qPrintable(name));
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: zelmora_notes_select_look FILE TRACK OUT\n");
        return 2;
    }
    const int track = std::atoi(argv[2]);
    const QString out = argv[3];
    // Qt is handed only the program name, so FILE, TRACK and OUT are not read as Qt options.
    int qargc = 1;
    TSeqApplication app(qargc, argv, ResourceDirectory(), argv[1]);
    TScriptedDialogProvider dialogs([](const std::string& what) { std::fprintf(stderr, "look: %s\n", what.c_str()); });
    dialogs.ExpectDialog("ABOUT_DIALOG", [](TDialog&) { return IDOK; });
    QTimer::singleShot(800, [&] {
        auto* w = static_cast<TSeqWindow*>(app.MainWindow());
        if (!w->Song()) return QCoreApplication::exit(1);
        TNoteWindow* nw = OpenNoteWindow(*w, track);
        nw->Frame()->showMaximized();
        QCoreApplication::processEvents();
        nw->HandleEdit();
        TNoteViewWindow* v = nw->NoteViewWindow;
        // Scrolls the view so that pitch 82 is the top row; the points below depend on this.
        v->Scroller()->ScrollTo(0, 127 - 82);
        QCoreApplication::processEvents();
        QWidget* s = Surface(*v);
        // Rows are taken as 11 pixels high from pitch 82 down: the band starts at y = 2 * 11 + 6 =
        // 28, the middle of pitch 80, and ends at y = 26 * 11 + 6 = 292, the middle of pitch 56.
        const QPoint from(3, (82 - 80) * 11 + 6), to(194 + 166, (82 - 56) * 11 + 6);
        QTest::mouseMove(s, from);
        QTest::mousePress(s, Qt::LeftButton, {}, from);
        // Six steps of movement between press and release, so the roll takes the gesture as a
        // drag.
        for (int i = 1; i <= 6; ++i) QTest::mouseMove(s, from + (to - from) * i / 6);
        QTest::mouseRelease(s, Qt::LeftButton, {}, to);
        std::fprintf(stderr, "selected %zu: %s\n", nw->Selection.Count(), nw->StatusText().c_str());
        Save(out + "-select.png");
        nw->SendMessage(WM_COMMAND, CM_NOTE_ZOOMIN);
        nw->SendMessage(WM_COMMAND, CM_NOTE_ZOOMIN);
        nw->SendMessage(WM_COMMAND, CM_NOTE_ZOOMIN_V);
        nw->SendMessage(WM_COMMAND, CM_NOTE_ZOOMIN_V);
        Save(out + "-zoomin.png");
        nw->SendMessage(WM_COMMAND, CM_NOTE_FIT);
        // Fits the track first, so the four vertical zoom-outs start from the fitted scale.
        for (int i = 0; i < 4; ++i) nw->SendMessage(WM_COMMAND, CM_NOTE_ZOOMOUT_V);
        Save(out + "-zoomout.png");
        nw->SendMessage(WM_COMMAND, CM_NOTE_ZOOMIN);
        QTest::mouseClick(s, Qt::RightButton, {}, QPoint(120, 200));
        QTimer::singleShot(400, [out] {
            Save(out + "-menu.png");
            if (QWidget* m = QApplication::activePopupWidget()) m->close();
            QTimer::singleShot(200, [] { QCoreApplication::exit(0); });
        });
    });
    return app.Run();
}
