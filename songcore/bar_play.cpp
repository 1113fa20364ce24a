// A bar's part in starting playback in its middle, and its controllers for skipped bars.
// Called from TTrack::StartTrack (SetUpPlay on the program's thread, or the file writer).
#include "songcore/bar.h"
#include "songcore/song.h"
#include "songcore/track.h"

void TBar::PlayCtrl()
{
    for (TEventList* node = elpCtrl; node; node = node->Next())
        node->GetEvent()->PlayOn();
}

TEvent* TBar::PlayUnfinished(Ticks nBarTime, Ticks t, bool save)
{
    TSong* song = tpTrack->GetSong();
    // Notes of earlier bars still sounding at t.
    for (TEventList* node = elpUnfinished; node; node = node->Next()) {
        auto* note = static_cast<TNote*>(node->GetEvent());
        const Ticks distance = note->GetBar()->Distance(this);
        if (note->GetEnd() - distance > t) {
            note->nRealStart = nBarTime - distance + note->GetStart();
            song->InsertMidiOff(note);
        }
    }
    // Events of this bar up to t (before t when saving: the traversal returns those at t).
    TEvent* last = nullptr;
    for (TEvent* e = epFirst; e; e = e->Next()) {
        if (save ? e->GetStart() >= t : e->GetStart() > t)
            break;
        last = e;
        if (e->GetType() == EventType::Note) {
            auto* note = static_cast<TNote*>(e);
            if (note->GetEnd() > t) {
                note->nRealStart = nBarTime + note->GetStart();
                song->InsertMidiOff(note);
            }
        } else if (!save) {
            e->PlayOn();
        }
    }
    return last;
}
