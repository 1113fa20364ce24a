// Shows the lanes under the roll as a musician meets them, for a screenshot under Xvfb: FILE
// opened, the track with the most channel pressure (else the most notes) in its note window,
// a velocity lane and a channel pressure lane added from the roll's menu commands, the notes of
// one bar selected (their velocity bars black, the others grey), the roll scrolled to that bar;
// then the screen is saved as OUT.png.
// Usage: zelmora_notes_lanes_look FILE OUT.png [bar]
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "editors/notes/lane_area.h"
#include "editors/notes/note_open.h"
#include "editors/notes/note_view.h"
#include "editors/notes/note_window.h"
#include "frame/paths.h"
#include "frame/seq.h"
#include "frame/seq_app.h"
#include "songcore/note_edit.h"
#include "songcore/songcore.h"
#include "songcore/track_events.h"
#include "ui/dialog.h"
#include "ui/scripted_provider.h"
#include "ui/scroller.h"

namespace {
// The track with the most channel pressure events, else the one with the most notes.
int ChosenTrack(const TSong& s)
{
    int best = 0;
    long most = -1;
    for (int pass = 0; pass < 2 && most <= 0; ++pass)
        for (int i = 0; i < s.GetTracksNum(); ++i) {
            long n = 0;
            for (const TEventAt& e : TrackEventsIn(*s.GetTrack(i), 0, kNeverTicks))
                n += pass == 0 ? EventKindOf(*e.event) == TEventKind::ChannelPressure
                               : EventKindOf(*e.event) == TEventKind::Note;
            if (n > most) most = n, best = i;
        }
    return best;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: zelmora_notes_lanes_look FILE OUT.png [bar]\n");
        return 2;
    }
    const QString out = argv[2];
    const long bar = argc > 3 ? std::atol(argv[3]) : 4;
    int qargc = 1;
    TSeqApplication app(qargc, argv, ResourceDirectory(), argv[1]);
    TScriptedDialogProvider dialogs([](const std::string& what) { std::fprintf(stderr, "look: %s\n", what.c_str()); });
    dialogs.ExpectDialog("ABOUT_DIALOG", [](TDialog&) { return IDOK; });
    QTimer::singleShot(800, [&] {
        auto* w = static_cast<TSeqWindow*>(app.MainWindow());
        if (!w->Song()) return QCoreApplication::exit(1);
        TNoteWindow* nw = OpenNoteWindow(*w, ChosenTrack(*w->Song()));
        if (!nw) return QCoreApplication::exit(1);
        nw->SendMessage(WM_COMMAND, CM_LANE_ADD_FIRST + lanes::LaneCode({lanes::TLaneKind::Velocity, 0}));
        nw->SendMessage(WM_COMMAND, CM_LANE_ADD_FIRST + lanes::LaneCode({lanes::TLaneKind::ChannelPressure, 0}));
        nw->Lanes->SetAreaHeight(220);
        // The notes of one bar selected.
        const Ticks from = static_cast<Ticks>(bar * nw->Geometry().barLength), to = from + nw->Geometry().barLength;
        std::vector<TNote*> picked;
        for (const TNoteAt& n : TrackNotes(*nw->Track()))
            if (n.data.start >= from && n.data.start < to) picked.push_back(n.note);
        nw->Selection.Set(picked);
        nw->SelectionChanged();
        TScroller* vs = nw->NoteViewWindow->Scroller();
        vs->ScrollTo(std::max(0L, bar - 1), vs->YPos);
    });
    QTimer::singleShot(2300, [&] {
        QGuiApplication::primaryScreen()->grabWindow(0).save(out);
        QCoreApplication::exit(0);
    });
    return app.Run();
}
