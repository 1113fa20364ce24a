// Looks at the windows a keyboard user meets, for screenshots under Xvfb, with the real dialog
// provider: the About box at start (then Escape), a song with its caption, the track window
// maximised and F2 (the tape panel at its own size), the instrument list (then Down, Return),
// the song dialog (a title typed, Return, Space), the help (Escape), a file that is not a MIDI
// file (its message). Each step prints what it saw and saves OUTDIR/<step>.png.
// Usage: zelmora_keys_look FILE OUTDIR
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editors/song/song_dialog.h"
#include "editors/tracks/track_layout.h"
#include "editors/tracks/track_window.h"
#include "frame/paths.h"
#include "frame/seq.h"
#include "frame/seq_app.h"
#include "frame/tape.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "ui/help.h"

namespace {
// Set once from argv[2] before any step runs; Shot joins it with a step name, so OUTDIR "out" and
// name "1-about" give out/1-about.png.
std::string outDir;

// Grabs window id 0, the root window, so the picture holds the whole screen with every dialog on
// it, not just one window.
void Shot(const char* name)
{
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(outDir + "/" + name + ".png"));
    std::printf("saved %s.png\n", name);
}

// Qt's topmost modal widget, or null when none is open; callers print "no" or "none" for null.
QWidget* Modal() { return QApplication::activeModalWidget(); }

void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // A key goes to the focused widget when it lies inside w, so it reaches the list or line edit
    // inside a dialog rather than the dialog's frame; otherwise it goes to w itself.
    QWidget* target = QApplication::focusWidget() && w && w->isAncestorOf(QApplication::focusWidget())
                          ? QApplication::focusWidget()
                          : w;
    QTest::keyClick(target, key, mods);
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zelmora_keys_look FILE OUTDIR\n");
        return 2;
    }
    outDir = argv[2];
    const std::string song = argv[1];
    int qargc = 1;
    // No file is passed here, so the About box comes up with no song; the song is opened in the
    // second step.
    TSeqApplication app(qargc, argv, ResourceDirectory());
    std::vector<std::function<void()>> steps;
    TSeqWindow* w = nullptr;
    // Must stay the first step: it sets w, which every later step dereferences.
    steps.push_back([&] {
        w = static_cast<TSeqWindow*>(app.MainWindow());
        std::printf("about box shown: %s\n", Modal() ? qPrintable(Modal()->windowTitle()) : "no");
        Shot("1-about");
        Key(Modal(), Qt::Key_Escape);
    });
    steps.push_back([&] {
        std::printf("after Escape, a modal window: %s\n", Modal() ? "yes" : "no");
        w->OpenFile(song);
    });
    steps.push_back([&] {
        std::printf("caption: %s\n", qPrintable(w->Frame()->windowTitle()));
        w->DispatchCommand(CM_DISPLAYTRACKS);
    });
    steps.push_back([&] {
        TWindow* tracks = w->TrackWindow.Get();
        tracks->Frame()->showMaximized();
    });
    steps.push_back([&] {
        std::printf("maximised tracks, caption: %s\n", qPrintable(w->Frame()->windowTitle()));
        Key(w->Frame(), Qt::Key_F2);
    });
    steps.push_back([&] {
        QWidget* tape = w->TapeDialog->Frame();
        std::printf("after F2: active is tape %d, tape maximised %d, tape %dx%d, caption: %s\n",
                    w->MdiArea()->activeSubWindow() == tape, tape->isMaximized(), tape->width(), tape->height(),
                    qPrintable(w->Frame()->windowTitle()));
        Shot("2-f2-after-maximise");
        w->TrackWindow.Get()->Frame()->showNormal();
        auto* tw = static_cast<TTrackWindow*>(w->TrackWindow.Get());
        std::printf("instrument column: ");
        // Reads at most six rows and stops at the first row that has no instrument cell.
        for (int r = 0; r < 6 && tw->CellAt(tracks::COL_INSTRUMENT, r); ++r)
            std::printf("[%s] ", tw->CellAt(tracks::COL_INSTRUMENT, r)->GetText().c_str());
        std::printf("\n");
        // Row 1 is the second track, the one whose program and instrument are printed after the
        // list closes.
        QWidget* cell = tw->CellAt(tracks::COL_PROGRAM, 1)->Widget();
        QTest::mouseClick(cell, Qt::LeftButton);
    });
    steps.push_back([&] {
        auto* tw = static_cast<TTrackWindow*>(w->TrackWindow.Get());
        QWidget* edit = tw->OpenEdit()->Widget();
        // The list runs modally: the next step runs inside it.
        QTimer::singleShot(700, [&] {
            QWidget* list = Modal();
            std::printf("list dialog: %s %dx%d\n", list ? qPrintable(list->windowTitle()) : "none", list ? list->width() : 0,
                        list ? list->height() : 0);
            Shot("3-instrument-list");
            Key(list, Qt::Key_Down);
            Key(list, Qt::Key_Return);
        });
        QTest::mouseDClick(edit, Qt::LeftButton);
        std::printf("after Return: program of track 1 %d, instrument [%s]\n", w->Song()->GetTrack(1)->GetProgram(),
                    w->Song()->GetTrack(1)->GetInstrument());
    });
    steps.push_back([&] {
        w->DispatchCommand(CM_DISPLAYSONG);
    });
    steps.push_back([&] {
        auto* d = static_cast<TSongDialog*>(w->SongDialog.Get());
        QWidget* title = d->EditTitle->Widget();
        // Activating the dialog's window first lets the click give the title field real keyboard
        // focus.
        title->window()->activateWindow();
        QTest::mouseClick(title, Qt::LeftButton);
        // Ctrl+A selects the old title, so the typed text replaces it instead of being appended.
        QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(title, "Blupi");
        QTest::keyClick(title, Qt::Key_Return);
        // The print that follows shows whether Space in the title field started the song or stayed
        // in the field.
        QTest::keyClick(title, Qt::Key_Space);
        std::printf("song dialog: name [%s], title field has focus %d, text [%s], playing %d, caption: %s\n",
                    w->Song()->GetName(), title->hasFocus(), qPrintable(static_cast<QLineEdit*>(title)->text()),
                    w->Song()->IsPlaying(), qPrintable(w->Frame()->windowTitle()));
        Shot("4-song-dialog");
        QTest::keyClick(title, Qt::Key_Escape);
    });
    steps.push_back([&] {
        std::printf("song dialog after Escape: %s\n", w->SongDialog.Get() ? "open" : "closed");
        w->DispatchCommand(CM_HELPINDEX);
    });
    steps.push_back([&] {
        QWidget* help = HelpViewer();
        Shot("5-help");
        if (help) {
            help->activateWindow();
            QTest::keyClick(help, Qt::Key_Escape);
        }
    });
    steps.push_back([&] {
        std::printf("help after Escape: %s\n", HelpViewer() ? "open" : "closed");
        const std::string garbage = outDir + "/garbage.mid";
        // A .mid file whose content is plain text, so opening it brings up the not-a-MIDI message.
        std::ofstream(garbage) << "not music\n";
        w->GetMenu();
        // Set before OpenFile for the same reason as the list: the message box is modal, and this
        // timer closes it from inside its loop.
        QTimer::singleShot(700, [&] {
            QWidget* box = Modal();
            Shot("6-garbage-file");
            Key(box, Qt::Key_Escape);
        });
        // Clears the modified flag left by the title edit before another file is opened.
        w->Song()->ClearFileModify();
        w->OpenFile(garbage);
    });
    steps.push_back([&] { QCoreApplication::exit(0); });
    // All timers are set up front: step 0 at 1200 ms, then one every 900 ms, so the 13th step
    // exits at 12000 ms. The 700 ms inner timers must stay under this 900 ms gap, or the next step
    // would run while a modal is still open.
    for (size_t i = 0; i < steps.size(); ++i) QTimer::singleShot(1200 + int(i) * 900, steps[i]);
    return app.Run();
}
