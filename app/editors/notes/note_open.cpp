// Opening and closing note windows, and the main window's Display Notes command.
// User-interface thread.
#include "editors/notes/note_open.h"

#include <string>

#include "editors/notes/note_view.h"
#include "editors/notes/note_window.h"
#include "frame/seq.h"
#include "frame/window_registry.h"
#include "songcore/songcore.h"
#include "ui/provider.h"

namespace {
// The input dialog's buffer: three characters and the terminator.
constexpr int kAnswerBuffer = 4;

TNoteWindow* LiveNoteWindow(const TTrack* t)
{
    // Finds the window remembered for the track and returns it only if LiveSeqWindow yields one
    // and it is a note window. A null track gives null.
    return t ? dynamic_cast<TNoteWindow*>(LiveSeqWindow(t->GetNoteWindow())) : nullptr;
}

TNoteWindow* MakeNoteWindow(TSeqWindow& main, int track)
{
    auto* w = new TNoteWindow(&main, "tmp", track);
    w->Create();
    w->BringToTop();
    return w;
}
}  // namespace

TNoteWindow* OpenNoteWindow(TSeqWindow& main, int track)
{
    TSong* s = main.Song();
    // Out-of-range tracks and a missing song return null without opening anything.
    if (!s || track < 0 || track >= s->GetTracksNum()) return nullptr;
    // An existing window for the track is raised and reused rather than duplicated.
    if (TNoteWindow* w = LiveNoteWindow(s->GetTrack(track))) {
        w->BringToTop();
        return w;
    }
    return MakeNoteWindow(main, track);
}

TNoteWindow* OpenRecordNoteWindow(TSeqWindow& main, int track)
{
    TSong* s = main.Song();
    if (!s || !s->GetTrack(track)) return nullptr;
    // A record window is always made new, even if the track already has one, and it is marked
    // before Create.
    auto* w = new TNoteWindow(&main, "tmp", track);
    w->SetRecordTrack(1);
    w->Create();
    w->BringToTop();
    return w;
}

void SettleNoteWindows(TSeqWindow& main)
{
    const TSong* s = main.Song();
    if (!s) return;
    for (int i = 0; i < s->GetTracksNum(); ++i)
        if (TNoteWindow* w = LiveNoteWindow(s->GetTrack(i))) {
            // Each live window first settles its note view's edit, then closes its audition
            // output.
            if (w->NoteViewWindow) w->NoteViewWindow->SettleEdit();
            w->CloseAudition();  // play and recording open the output themselves
        }
}

void CloseNoteWindow(TSeqWindow& main, int track)
{
    TSong* s = main.Song();
    // Detach runs only when the song, the track and its live note window all exist.
    if (TNoteWindow* w = s ? LiveNoteWindow(s->GetTrack(track)) : nullptr) w->Detach();
}

void TSeqWindow::CmdDisplayNotes()
{
    if (!spSong) return;
    std::string answer;
    // The buffer of 4 allows at most three digits.
    if (!InputDialog(this, "Display Notes", "What is the track number?", answer, kAnswerBuffer)) return;
    // Any non-digit cancels silently; an empty answer passes both loops and gives track 0.
    for (char c : answer)
        if (c < '0' || c > '9') return;
    int track = 0;
    for (char c : answer) track = track * 10 + (c - '0');
    // Digits only, so track is never negative and only the upper bound needs checking.
    if (track >= spSong->GetTracksNum()) {
        // Say it: nothing opening at all reads as if the command had not been understood.
        const int n = spSong->GetTracksNum();
        // Example: 5 tracks gives "tracks 0 to 4".
        const std::string tracks = n == 0 ? "no tracks" : n == 1 ? "only track 0" : "tracks 0 to " + std::to_string(n - 1);
        ShowMessageBox(this, "There is no track " + std::to_string(track) + ": the song has " + tracks + ".",
                       "Display Notes", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    OpenNoteWindow(*this, track);
}
