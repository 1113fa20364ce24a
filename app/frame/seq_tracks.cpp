// TSeqWindow: the Display Tracks, Display Song and Control Mixer commands and the Tracks menu
// (append, insert, delete and merge tracks). The track commands ask for track numbers, change
// the song, keep its solo track on the same track, and tell the open windows.
// User-interface thread.
#include <cstdio>

#include "app.h"
#include "editors/conductor/conductor_window.h"
#include "editors/history/song_edit.h"
#include "editors/mixer/mixer_window.h"
#include "editors/notes/note_open.h"
#include "editors/song/song_dialog.h"
#include "editors/tracks/track_window.h"
#include "frame/seq.h"
#include "frame/track_numbers.h"
#include "songcore/songcore.h"
#include "ui/provider.h"

namespace {
// The input dialog's buffer: three characters and the terminator.
constexpr int kAnswerBuffer = 4;
// The channel of a track made by Append or Insert.
constexpr int kNewTrackChannel = 2;

// Asks for a track number; nullopt unless OK with digits only (an empty answer is 0).
std::optional<int> AskNumber(TWindow* owner, const char* caption, const char* prompt)
{
    std::string text;
    if (!InputDialog(owner, caption, prompt, text, kAnswerBuffer)) return std::nullopt;
    return ParseTrackNumber(text);
}
}  // namespace

void TSeqWindow::CmdDisplayTracks()
{
    if (!spSong) return;
    if (TWindow* w = TrackWindow.Get()) {
        w->BringToTop();
        return;
    }
    auto* w = new TTrackWindow(this, "Tracks");
    TrackWindow = w;
    w->Create();
    w->BringToTop();
}

void TSeqWindow::CmdDisplaySong()
{
    if (!spSong) return;
    if (TWindow* w = SongDialog.Get()) {
        w->BringToTop();
        return;
    }
    auto* w = new TSongDialog(this, "SONG_DIALOG");
    SongDialog = w;
    w->Create();
    w->BringToTop();
}

void TSeqWindow::CmdDisplayConductor()
{
    if (!spSong) return;
    if (TWindow* w = ConductorWindow.Get()) {
        w->BringToTop();
        return;
    }
    auto* w = new TConductorWindow(this, "Conductor");
    ConductorWindow = w;
    w->Create();
    w->BringToTop();
}

void TSeqWindow::CmdControlMixer()
{
    // A mixer is built for the tracks of a song: without one it would have nothing to show.
    if (!spSong) return;
    if (TWindow* w = MixerWindow.Get()) {
        w->BringToTop();
        return;
    }
    std::string error;
    if (!TMixerWindow::CanLayOut(error)) {
        ShowMessageBox(this, "The mixer cannot be opened: " + error + ".", "Mixer", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    auto* w = new TMixerWindow(this, "Mixer");
    MixerWindow = w;
    w->Create();
    w->BringToTop();
}

bool TSeqWindow::RefuseFullSong(const char* caption)
{
    if (spSong->GetTracksNum() < TSong::kMaxTracks) return false;
    ShowMessageBox(this, FullSongText(), caption, MB_OK | MB_ICONEXCLAMATION);
    return true;
}

void TSeqWindow::DropNoteWindow(int i)
{
    // The note window goes before its track: nothing may reach a track that is gone.
    CloseNoteWindow(*this, i);
}

void TSeqWindow::TellTrackInserted(int n)
{
    CloseMixer();
    if (TWindow* w = TrackWindow.Get()) w->PostMessage(PM_CHANGETRACK, CHANGETRACK_INSERTED, n);
    if (TWindow* w = BarWindow.Get()) w->PostMessage(PM_CHANGETRACK, CHANGETRACK_INSERTED, n);
}

void TSeqWindow::CmdEditAppendTrack()
{
    if (!MayEditSong(*this)) return;
    if (RefuseFullSong("Append Track")) return;
    TSongEdit edit(*this);
    const int n = spSong->GetTracksNum();
    if (!spSong->InsertNewTrack(n)) return;
    // A new track plays on channel 2; set here, inside the edit, so that Undo and Redo see it.
    spSong->GetTrack(n)->SetChannel(kNewTrackChannel);
    edit.Inserted(n);
    TellTrackInserted(n);
    spSong->SetFileModify();
}

void TSeqWindow::CmdEditInsertTrack()
{
    if (!MayEditSong(*this)) return;
    if (RefuseFullSong("Insert Track")) return;
    const std::optional<int> answer = AskNumber(this, "Insert Track", "What is the new track number?");
    if (!answer) return;
    // The song may have started playing or recording while the question was open.
    if (!MayEditSong(*this)) return;
    const int n = std::min(*answer, spSong->GetTracksNum());
    TSongEdit edit(*this);
    if (!spSong->InsertNewTrack(n)) return;
    spSong->GetTrack(n)->SetChannel(kNewTrackChannel);
    edit.Inserted(n);
    spSong->SetSoloNum(SoloAfterInsert(spSong->GetSoloNum(), n));
    TellTrackInserted(n);
    for (int i = n + 1; i < spSong->GetTracksNum(); ++i)
        if (TWindow* w = NoteWindowOf(i)) w->PostMessage(PM_CHANGETRACK, CHANGETRACK_CHANGED, i);
    spSong->SetFileModify();
}

void TSeqWindow::RemoveTrack(int n)
{
    DropNoteWindow(n);
    spSong->DeleteTrack(n);
    spSong->SetSoloNum(SoloAfterDelete(spSong->GetSoloNum(), n));
    SetSongRange();
    CloseMixer();
}

void TSeqWindow::CmdEditDeleteTrack()
{
    if (!MayEditSong(*this)) return;
    const std::optional<int> n = AskNumber(this, "Delete Track", "Insert the number of the track");
    if (!n || *n >= spSong->GetTracksNum()) return;
    char text[64];
    std::snprintf(text, sizeof text, "delete track %d , are you sure ?", *n);
    if (ShowMessageBox(this, text, "Delete Track", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (!MayEditSong(*this) || *n >= spSong->GetTracksNum()) return;
    TSongEdit edit(*this);
    edit.Removing(*n);
    RemoveTrack(*n);
    if (TWindow* w = TrackWindow.Get()) w->PostMessage(PM_CHANGETRACK, CHANGETRACK_DELETED, *n);
    if (TWindow* w = BarWindow.Get()) w->PostMessage(PM_CHANGETRACK, CHANGETRACK_DELETED, *n);
    for (int i = *n; i < spSong->GetTracksNum(); ++i)
        if (TWindow* w = NoteWindowOf(i)) w->PostMessage(PM_CHANGETRACK, CHANGETRACK_CHANGED, i);
    spSong->SetFileModify();
}

void TSeqWindow::CmdEditMergeTrack()
{
    if (!MayEditSong(*this)) return;
    const std::optional<int> dest = AskNumber(this, "Merge Tracks", "Insert the track number to merge into");
    if (!dest || *dest >= spSong->GetTracksNum()) return;
    const std::optional<int> src = AskNumber(this, "Merge Tracks", "Insert the track number that will be merged");
    if (!src || *src >= spSong->GetTracksNum() || *src == *dest) return;
    if (!MayEditSong(*this)) return;
    int d = *dest;
    const int s = *src;
    TTrack* target = spSong->GetTrack(d);
    TSongEdit edit(*this);
    edit.Track(d).Removing(s);
    spSong->GetTrack(s)->PasteMerge(target, target->GetFirst());
    RemoveTrack(s);
    if (s < d) --d;
    // The deletion first: the new bar count then lands in the row where track d now is.
    for (TWindow* w : {TrackWindow.Get(), BarWindow.Get()}) {
        if (!w) continue;
        w->PostMessage(PM_CHANGETRACK, CHANGETRACK_DELETED, s);
        w->PostMessage(PM_CHANGEBARS, static_cast<WPARAM>(d), 0);
    }
    if (TWindow* w = NoteWindowOf(d)) w->PostMessage(PM_CHANGEBARS, static_cast<WPARAM>(d), 0);
    for (int i = s; i < spSong->GetTracksNum(); ++i)
        if (TWindow* w = NoteWindowOf(i)) w->PostMessage(PM_CHANGETRACK, CHANGETRACK_CHANGED, i);
    spSong->SetFileModify();
}
