// Shows the conductor window as a musician meets it, for a screenshot under Xvfb: a song opened,
// the bar window and the note window of track 1 open, a tempo change added at 5:1:0 and a
// ritardando over bars 7 .. 8 made through the conductor's own commands (their dialogs answered
// by script); then the screen is saved as OUT.png.
// Usage: zelmora_look_conductor FILE OUT.png
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <string>

#include "editors/conductor/conductor_window.h"
#include "editors/notes/note_command_dialog.h"
#include "frame/paths.h"
#include "frame/seq.h"
#include "frame/seq_app.h"
#include "newres.h"
#include "ui/dialog.h"
#include "ui/edit.h"
#include "ui/scripted_provider.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: zelmora_look_conductor FILE OUT.png\n");
        return 2;
    }
    const std::string out = argv[2];
    int qargc = 1;
    TSeqApplication app(qargc, argv, ResourceDirectory(), argv[1]);
    TScriptedDialogProvider dialogs([](const std::string& what) { std::fprintf(stderr, "look: %s\n", what.c_str()); });
    dialogs.ExpectDialog("ABOUT_DIALOG", [](TDialog&) { return IDOK; });
    QTimer::singleShot(800, [&] {
        auto* w = static_cast<TSeqWindow*>(app.MainWindow());
        w->DispatchCommand(CM_DISPLAYBARS);
        if (TWindow* b = w->BarWindow.Get()) b->MoveWindow(0, 300, 900, 260);
        dialogs.ExpectInput("Display Notes", "2");
        w->DispatchCommand(CM_DISPLAYNOTES);
        if (TWindow* n = w->NoteWindowOf(2)) n->MoveWindow(0, 570, 900, 300);
        w->DispatchCommand(CM_DISPLAYCONDUCTOR);
        auto* c = static_cast<TConductorWindow*>(w->ConductorWindow.Get());
        if (!c) return;
        c->MoveWindow(420, 20, 330, 300);
        dialogs.ExpectInput("Add to the conductor", "5:1:0 90");
        c->CmdAdd();
        dialogs.ExpectDialog("RAMP_DIALOG", [](TDialog& d) {
            auto& v = static_cast<TNoteValuesDialog&>(d);
            const std::pair<int, const char*> fields[] = {{201, "7"}, {202, "8"}, {203, "100"}, {204, "60"}};
            for (const auto& [id, text] : fields) v.Field(id)->SetText(text);
            TMessage m;
            v.Ok(m);
            return v.Result();
        });
        c->CmdRamp();
        c->BringToTop();
    });
    QTimer::singleShot(2500, [&] {
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(out));
        QTimer::singleShot(300, [] { QCoreApplication::exit(0); });
    });
    return app.Run();
}
