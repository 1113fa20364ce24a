// Shows the event list as a musician meets it, for screenshots under Xvfb: FILE opened, the
// event list of its track with the most events, the song playing to the first output (the row
// reached marked); after `seconds` the screen is saved as PLAYING.png; then the play stops, the
// notes are filtered out, the first controller's value cell is opened with Enter and 64 typed,
// and the screen is saved as EDITING.png.
// Usage: zelmora_events_look FILE PLAYING.png EDITING.png [seconds]
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "editors/events/event_cells.h"
#include "editors/events/event_open.h"
#include "editors/events/event_window.h"
#include "frame/engine_link.h"
#include "frame/paths.h"
#include "frame/seq.h"
#include "frame/seq_app.h"
#include "frame/tape.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/scripted_provider.h"

namespace {
int FullestTrack(const TSong& s)
{
    int best = 0;
    std::size_t most = 0;
    for (int i = 0; i < s.GetTracksNum(); ++i)
        if (const std::size_t n = CountTrackEvents(*s.GetTrack(i)); n > most) most = n, best = i;
    return best;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: zelmora_events_look FILE PLAYING.png EDITING.png [seconds]\n");
        return 2;
    }
    const QString playing = argv[2], editing = argv[3];
    const int ms = argc > 4 ? std::atoi(argv[4]) * 1000 : 4000;
    int qargc = 1;
    TSeqApplication app(qargc, argv, ResourceDirectory(), argv[1]);
    TScriptedDialogProvider dialogs([](const std::string& what) { std::fprintf(stderr, "look: %s\n", what.c_str()); });
    dialogs.ExpectDialog("ABOUT_DIALOG", [](TDialog&) { return IDOK; });
    TEventWindow* ew = nullptr;
    QTimer::singleShot(800, [&] {
        auto* w = static_cast<TSeqWindow*>(app.MainWindow());
        if (!w->Song()) return;
        ew = OpenEventWindow(*w, FullestTrack(*w->Song()));
        ew->MoveWindow(0, 0, 700, 460);
        w->TapeDialog->DispatchNotify(nullptr, IDC_TAPE_PLAY, BN_CLICKED);
    });
    QTimer::singleShot(800 + ms, [&] {
        QGuiApplication::primaryScreen()->grabWindow(0).save(playing);
        std::fprintf(stderr, "look: marked row %d of %zu\n", ew ? ew->Table->MarkedRow() : -1, ew ? ew->Rows.Count() : 0);
        auto* w = static_cast<TSeqWindow*>(app.MainWindow());
        if (TSong* s = w->Song()) SongEngine().Stop(*s);
    });
    QTimer::singleShot(2000 + ms, [&] {
        if (!ew) return;
        auto* notes = static_cast<QCheckBox*>(ew->Kinds[int(TEventKind::Note)]->Widget());
        QTest::mouseClick(notes, Qt::LeftButton, {}, QPoint(6, notes->height() / 2));
        auto* view = static_cast<QTableView*>(ew->Table->Widget());
        int row = 0;
        while (row + 1 < ew->RowCount() && ew->Cell(row, EVCOL_KIND) != "Controller") ++row;
        ew->Table->SetCurrent(row, EVCOL_VALUE);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Return);
        if (auto* editor = view->findChild<QLineEdit*>()) {
            editor->selectAll();
            QTest::keyClicks(editor, "64");
        }
    });
    QTimer::singleShot(2600 + ms, [&] {
        QGuiApplication::primaryScreen()->grabWindow(0).save(editing);
        std::fprintf(stderr, "look: rows shown %zu, current row %d\n", ew ? ew->Rows.Count() : 0,
                     ew ? ew->Table->CurrentRow() : -1);
        QApplication::exit(0);
    });
    return app.Run();
}
