// Shows the program as a musician meets it, for screenshots under Xvfb: the main window with a
// song open, the listing window, the song playing from the tape panel; after `seconds` the
// screen is saved as OUT.png. Further words open more windows: "help" the help viewer,
// "tracks", "song" and "mixer" the editor windows, "filemenu" the File menu held open (with the
// recent files of $XDG_CONFIG_HOME/zelmora/recent-files), "barsmenu" the Bars menu (with Undo
// and Redo), "listingend" the listing window at its last line (End pressed on it).
// Usage: zelmora_look FILE OUT.png [seconds] [help] [tracks] [song] [mixer] [filemenu] [barsmenu]
//        [listingend]
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "newres.h"
#include "frame/paths.h"
#include "frame/seq.h"
#include "frame/seq_app.h"
#include "frame/seq_import.h"
#include "midifile/format0_split.h"
#include "frame/tape.h"
#include "ui/dialog.h"
#include "ui/scripted_provider.h"
#include "frame/engine_link.h"
#include "frame/viewmidi.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: zelmora_look FILE OUT.png [seconds]\n");
        return 2;
    }
    const std::string out = argv[2];
    const int ms = argc > 3 ? std::atoi(argv[3]) * 1000 : 3000;
    auto asked = [&](const char* word) {
        for (int i = 4; i < argc; ++i)
            if (std::string(argv[i]) == word) return true;
        return false;
    };
    const bool help = asked("help");
    int qargc = 1;
    TSeqApplication app(qargc, argv, ResourceDirectory(), argv[1]);
    TScriptedDialogProvider dialogs([](const std::string& what) { std::fprintf(stderr, "look: %s\n", what.c_str()); });
    dialogs.ExpectDialog("ABOUT_DIALOG", [](TDialog&) { return IDOK; });
    // A format 0 file is opened with one track per channel, as a musician would answer.
    std::ifstream file(argv[1], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (MidiFileFormat(bytes) == 0) dialogs.ExpectMessageBox(kFormat0Question, IDYES, kFormat0Caption);
    QTimer::singleShot(800, [&] {
        auto* w = static_cast<TSeqWindow*>(app.MainWindow());
        if (!asked("tracks") && !asked("song") && !asked("mixer")) {
            w->DispatchCommand(CM_VIEWMIDIFILE);
            w->ViewMidiWindow->MoveWindow(420, 120, 520, 360);
            if (asked("listingend"))
                if (QWidget* list = w->ViewMidiWindow->ListBox->Widget()) {
                    list->setFocus();
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
                    QApplication::sendEvent(list, &press);
                }
        }
        w->TapeDialog->DispatchNotify(nullptr, IDC_TAPE_PLAY, BN_CLICKED);
        if (asked("tracks")) w->DispatchCommand(CM_DISPLAYTRACKS);
        if (asked("song")) w->DispatchCommand(CM_DISPLAYSONG);
        if (asked("mixer")) w->DispatchCommand(CM_CONTROLMIXER);
        if (help) w->DispatchCommand(CM_HELPINDEX);
        for (const auto& [word, menu] : {std::pair{"filemenu", MENU_FILE}, {"barsmenu", MENU_BARS}})
            if (asked(word))
                if (auto* bar = qobject_cast<QMenuBar*>(w->GetMenu().Qt()))
                    bar->setActiveAction(bar->actions().at(menu));
    });
    QTimer::singleShot(800 + ms, [&] {
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(out));
        auto* w = static_cast<TSeqWindow*>(app.MainWindow());
        if (TSong* s = w->Song()) SongEngine().Stop(*s);
        QTimer::singleShot(600, [] { QCoreApplication::exit(0); });
    });
    return app.Run();
}
