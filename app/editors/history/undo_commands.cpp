// TSeqWindow: Undo and Redo (Bars menu, Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y), the greying of their
// items, and what the open windows are told when a step is undone or redone: the messages the
// original edit sent. User-interface thread.
#include "app.h"
#include "editors/history/song_edit.h"
#include "editors/events/event_open.h"
#include "editors/notes/note_open.h"
#include "frame/seq.h"
#include "frame/seq_messages.h"
#include "frame/track_numbers.h"
#include "newres.h"
#include "songcore/song.h"
#include "ui/menu.h"

namespace {
// Tells the windows of main about each change an Undo or Redo makes.
class TWindowsTold : public TEditListener {
public:
    explicit TWindowsTold(TSeqWindow& main) : main_(main), song_(*main.spSong) {}

    void RemovingTrack(int i) override { CloseNoteWindow(main_, i); }

    void TrackRemoved(int i) override
    {
        song_.SetSoloNum(SoloAfterDelete(song_.GetSoloNum(), i));
        main_.CloseMixer();
        for (TWindow* w : {main_.TrackWindow.Get(), main_.BarWindow.Get()})
            if (w) w->PostMessage(PM_CHANGETRACK, CHANGETRACK_DELETED, i);
        TellMovedFrom(i);
    }

    void TrackInserted(int i) override
    {
        song_.SetSoloNum(SoloAfterInsert(song_.GetSoloNum(), i));
        main_.CloseMixer();
        for (TWindow* w : {main_.TrackWindow.Get(), main_.BarWindow.Get()})
            if (w) w->PostMessage(PM_CHANGETRACK, CHANGETRACK_INSERTED, i);
        TellMovedFrom(i + 1);
    }

    void TrackChanged(int i, bool properties, bool content) override
    {
        if (content)
            for (TWindow* w : {main_.TrackWindow.Get(), main_.BarWindow.Get(), main_.NoteWindowOf(i)})
                if (w) w->PostMessage(PM_CHANGEBARS, static_cast<WPARAM>(i), 0);
        if (properties)
            for (TWindow* w : {main_.TrackWindow.Get(), main_.BarWindow.Get(), main_.NoteWindowOf(i)})
                if (w) w->PostMessage(PM_CHANGETRACK, CHANGETRACK_CHANGED, i);
    }

    void SettingsChanged(const TSongSettings& from, const TSongSettings& to) override
    {
        if (TWindow* w = main_.SongDialog.Get()) w->PostMessage(PM_CHANGESONG, 0, 0);
        if (TWindow* w = main_.ConductorWindow.Get()) w->PostMessage(PM_CHANGESONG, 0, 0);
        // The rulers' tempo and meter marks and the positions follow the maps.
        if (from.tempoChanges != to.tempoChanges || from.tempoMicros != to.tempoMicros ||
            from.meterChanges != to.meterChanges || from.meter != to.meter)
            for (int i = 0; i < song_.GetTracksNum(); ++i)
                for (TWindow* w : {main_.BarWindow.Get(), main_.NoteWindowOf(i)})
                    if (w) w->PostMessage(PM_CHANGEBARS, static_cast<WPARAM>(i), 0);
        // The program cells show their channel's program.
        TWindow* tracks = main_.TrackWindow.Get();
        if (!tracks) return;
        // The song's title is the first track's name.
        if (from.name != to.name && song_.GetTracksNum() > 0)
            tracks->PostMessage(PM_CHANGETRACK, CHANGETRACK_CHANGED, 0);
        for (int i = 0; i < song_.GetTracksNum(); ++i) {
            const int ch = song_.GetTrack(i)->GetChannel();
            if (ch >= 1 && ch <= 16 && from.programs[ch - 1] != to.programs[ch - 1])
                tracks->PostMessage(PM_CHANGETRACK, CHANGETRACK_CHANGED, i);
        }
    }

private:
    // The note windows of the tracks from i on show a track that moved.
    void TellMovedFrom(int i)
    {
        for (int k = i; k < song_.GetTracksNum(); ++k)
            if (TWindow* w = main_.NoteWindowOf(k)) w->PostMessage(PM_CHANGETRACK, CHANGETRACK_CHANGED, k);
    }

    TSeqWindow& main_;
    TSong& song_;
};
}  // namespace

void TSeqWindow::CmdEditUndo() { UndoOrRedo(true); }

void TSeqWindow::CmdEditRedo() { UndoOrRedo(false); }

void TSeqWindow::UndoOrRedo(bool undo)
{
    // Refused, with a word, while the song plays or a recording is set up, like every edit
    // that changes the song's structure.
    if (!MayEditSong(*this)) return;
    // What is still in the hand or typed into a field is an edit of its own, finished first.
    SettleNoteWindows(*this);
    CommitOpenFields();
    if (!spSong) return;
    TWindowsTold told(*this);
    const bool done = undo ? History.Undo(*spSong, told) : History.Redo(*spSong, told);
    if (done) {
        SetSongRange();
        if (History.IsAtSaved()) spSong->ClearFileModify();
        else spSong->SetFileModify();
    }
    UpdateUndoMenu();
}

void TSeqWindow::UpdateUndoMenu()
{
    TMenu menu = GetMenu();
    menu.EnableCommand(CM_EDITUNDO, spSong && History.CanUndo());
    menu.EnableCommand(CM_EDITREDO, spSong && History.CanRedo());
    // Every step made, undone or redone ends here: the event lists read the song again now.
    EventWindowsSongChanged(*this);
}

void TSeqWindow::ForgetHistory()
{
    History.Clear();
    UpdateUndoMenu();
}
