// TTrackWindow: what an edit field and a box write into the song. A program belongs to its
// channel, so a program or instrument is set once for the channel and shown on every track
// that plays on it. User-interface thread.
#include <cstdio>

#include "app.h"
#include "editors/history/song_edit.h"
#include "editors/tracks/list_dialog.h"
#include "editors/tracks/track_window.h"
#include "frame/engine_link.h"
#include "frame/seq.h"
#include "ui/provider.h"

using namespace tracks;

namespace {
std::string Number(int v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", v);
    return text;
}
}  // namespace

void TTrackWindow::Restore(TEditTrack& e)
{
    if (e.CanUndo()) e.Undo();
}

void TTrackWindow::Update() { Commit(nullptr); }

void TTrackWindow::CommitListChoice(int program, const std::string& name)
{
    TEditTrack* e = EditBox.Get();
    if (!e || !Song()) return;
    if (e->MyXNumber == COL_INSTRUMENT) e->SetText(name);
    else if (e->MyXNumber == COL_PROGRAM) e->SetText(Number(program));
    else return;
    e->MarkChanged();
    const TListChoice choice{program, name};
    Commit(&choice);
    CloseEditBox();
}

void TTrackWindow::Commit(const TListChoice* choice)
{
    TSong* s = Song();
    TEditTrack* e = EditBox.Get();
    // Committing can show a message box, which takes the focus from the field again.
    if (!s || !e || updating_) return;
    // A field nothing was typed into leaves the song as it is (and unmodified).
    if (!e->IsChanged()) return;
    if (e->MyYNumber >= s->GetTracksNum()) return;
    updating_ = true;
    // One step of the history: a cell may change other tracks on its channel and the
    // channel's program.
    TSongEdit edit(*Parent);
    edit.AllTrackProperties().Settings();
    std::string text = e->GetText();
    if (static_cast<int>(text.size()) > e->MyLength - 1) text.resize(static_cast<size_t>(e->MyLength - 1));
    // The list's choice sets what the field does not show; the commit below spreads it to the
    // channel's tracks.
    if (choice) {
        TTrack* t = s->GetTrack(e->MyYNumber);
        if (e->MyXNumber == COL_INSTRUMENT) t->SetProgram(choice->program);
        else if (e->MyXNumber == COL_PROGRAM) t->SetInstrument(choice->name.c_str());
    }
    switch (e->MyXNumber) {
    case COL_NAME: CommitName(*e, text); break;
    case COL_INSTRUMENT: CommitInstrument(*e, text); break;
    case COL_PROGRAM: CommitProgram(*e, text); break;
    case COL_CHANNEL: CommitChannel(*e, text); break;
    case COL_TRANSPOSE: CommitTranspose(*e, text); break;
    default: break;
    }
    if (EditBox.Get() == e) e->ClearChanged();
    updating_ = false;
}

void TTrackWindow::ShowChannel(int ch)
{
    TSong* s = Song();
    for (int i = 0; i < nTracks && i < s->GetTracksNum(); ++i) {
        const TTrack* t = s->GetTrack(i);
        if (t->GetChannel() != ch) continue;
        Cell[COL_INSTRUMENT][i]->SetText(InstrumentText(*t));
        Cell[COL_PROGRAM][i]->SetText(Number(t->GetProgram()));
    }
}

void TTrackWindow::CommitName(TEditTrack& e, const std::string& text)
{
    Song()->GetTrack(e.MyYNumber)->SetName(text.c_str());
    Cell[COL_NAME][e.MyYNumber]->SetText(text);
    // Sent, not posted: the main window marks the song modified and tells the other windows
    // at once. A commit made just before a save, a save question or the song's closing must
    // count for that song, not reach the main window after the save (marking the saved song
    // modified) or after another song took its place.
    Parent->SendMessage(PM_CHANGETRACK, CHANGETRACK_CHANGED, e.MyYNumber);
}

void TTrackWindow::CommitInstrument(TEditTrack& e, const std::string& text)
{
    TSong* s = Song();
    s->SetFileModify();
    const int ch = s->GetTrack(e.MyYNumber)->GetChannel();
    for (int i = 0; i < s->GetTracksNum(); ++i)
        if (s->GetTrack(i)->GetChannel() == ch) s->GetTrack(i)->SetInstrument(text.c_str());
    ShowChannel(ch);
}

void TTrackWindow::CommitProgram(TEditTrack& e, const std::string& text)
{
    const std::optional<int> p = ParseProgram(text);
    if (!p) {
        Restore(e);
        return;
    }
    TSong* s = Song();
    s->SetFileModify();
    TTrack* t = s->GetTrack(e.MyYNumber);
    const int ch = t->GetChannel();
    const std::string name = t->GetInstrument();
    // One program change for the channel, however many tracks play on it.
    t->SetProgram(*p);
    for (int i = 0; i < s->GetTracksNum(); ++i)
        if (s->GetTrack(i)->GetChannel() == ch) s->GetTrack(i)->SetInstrument(name.c_str());
    ShowChannel(ch);
    Cell[COL_PROGRAM][e.MyYNumber]->SetText(text);
}

void TTrackWindow::CommitChannel(TEditTrack& e, const std::string& text)
{
    TSong* s = Song();
    if (SongEngine().IsPlaying(*s)) {
        ShowMessageBox(this, "Can't change channel while playing", "Song Is Playing", MB_OK);
        return;
    }
    const std::optional<int> ch = ParseChannel(text);
    if (!ch) {
        Restore(e);
        return;
    }
    s->SetFileModify();
    TTrack* t = s->GetTrack(e.MyYNumber);
    const int program = t->GetProgram();
    t->SetChannel(*ch);
    Cell[COL_CHANNEL][e.MyYNumber]->SetText(text);
    const TTrack* other = nullptr;
    for (int i = 0; i < s->GetTracksNum() && !other; ++i)
        if (i != e.MyYNumber && s->GetTrack(i)->GetChannel() == *ch) other = s->GetTrack(i);
    if (other) {
        // The channel's program and instrument are those of the tracks already on it.
        t->SetInstrument(other->GetInstrument());
    } else {
        // Nobody else plays on the channel: the track takes its program along.
        t->SetProgram(program);
    }
    Cell[COL_PROGRAM][e.MyYNumber]->SetText(Number(t->GetProgram()));
    Cell[COL_INSTRUMENT][e.MyYNumber]->SetText(InstrumentText(*t));
}

void TTrackWindow::CommitTranspose(TEditTrack& e, const std::string& text)
{
    const std::optional<int> v = ParseTranspose(text);
    if (!v) {
        Restore(e);
        return;
    }
    Song()->GetTrack(e.MyYNumber)->SetTranspose(*v);
    Cell[COL_TRANSPOSE][e.MyYNumber]->SetText(TransposeCellText(*v, text));
}

void TTrackWindow::BoxClicked(TCheckBoxTrack& box)
{
    TSong* s = Song();
    if (!s) return;
    const int id = box.GetId();
    const bool checked = box.GetCheck() == 1;
    if (id >= kMuteIdBase && id < kMuteIdBase + kMaxRows) {
        if (TTrack* t = s->GetTrack(id - kMuteIdBase)) t->SetMute(checked ? 1 : 0);
    } else if (id >= kSoloIdBase && id < kSoloIdBase + kMaxRows) {
        const int row = id - kSoloIdBase;
        TTrack* t = s->GetTrack(row);
        if (!t) return;
        if (checked) {
            const int old = s->GetSoloNum();
            if (old != -1 && old != row && old < nTracks && CheckBox[BOX_SOLO][old]) CheckBox[BOX_SOLO][old]->Uncheck();
            s->SetSolo(t);
            s->SetSoloNum(row);
        } else {
            s->SetSolo(nullptr);
            s->SetSoloNum(-1);
        }
    } else if (id >= kLoopIdBase && id < kLoopIdBase + kMaxRows) {
        if (TTrack* t = s->GetTrack(id - kLoopIdBase)) t->SetLoop(checked ? 1 : 0);
    }
}

void TTrackWindow::RunListDialog()
{
    if (!EditBox.Get() || ListDialog || !Song()) return;
    TListDialog dialog(this, "LIST_DIALOG");
    ListDialog = &dialog;
    dialog.Execute();
    ListDialog = nullptr;
}
