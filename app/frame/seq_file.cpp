// TSeqWindow: the File menu (New, Open, Save, Save as, Close, Exit) and DeleteSong, the one
// place where a song is given up. User-interface thread.
#include <cerrno>
#include <cstdio>

#include "editors/notes/note_open.h"
#include "frame/engine_link.h"
#include "newres.h"
#include "frame/position.h"
#include "frame/seq.h"
#include "frame/seq_import.h"
#include "songcore/songcore.h"
#include "frame/tape.h"
#include "ui/cursor.h"
#include "ui/provider.h"
#include "frame/viewmidi.h"
#include "midifile/file_problem.h"

namespace {
// The input dialog's buffer: three characters and the terminator.
constexpr int kAnswerBuffer = 4;

// What File Open and Save as offer: MIDI files first.
const std::vector<std::string> kMidiFilters = {"MIDI files (*.mid *.midi *.kar)", "All Files (*)"};

// The code, then the sentence that says why (the command line prints the same sentence).
void ShowErrorCode(TWindow* owner, int code, const char* caption, const std::string& why)
{
    char text[32];
    std::snprintf(text, sizeof text, "ERROR CODE #%d", code);
    ShowMessageBox(owner, std::string(text) + "\n" + why, caption, MB_OK | MB_ICONEXCLAMATION);
}

// The answers File New takes, said when one is refused.
constexpr const char* kWrongParameters = "ERROR - wrong parameters";
constexpr const char* kTicksRange = "The ticks for a beat must be a number from 1 to 999.";
constexpr const char* kBeatsRange = "The beats in a bar must be a number from 2 to 5.";

void StoreFileName(TSong& song, const std::string& name)
{
    std::snprintf(song.acFileName, sizeof song.acFileName, "%s", name.c_str());
}
}  // namespace

void TSeqWindow::ClearListing()
{
    if (ViewMidiWindow) ViewMidiWindow->ListBox->ClearList();
}

void TSeqWindow::SetSongRange()
{
    if (TapeDialog) TapeDialog->SetSongRange();
}

void TSeqWindow::CommitOpenFields()
{
    if (TWindow* w = SongDialog.Get()) w->CanClose();
    if (TWindow* w = TrackWindow.Get()) w->CanClose();
}

int TSeqWindow::DeleteSong()
{
    if (!spSong) return 1;
    // A recording set up and not yet running counts too: its input writes into this song.
    if (SongEngine().IsPlaying(*spSong) || SongEngine().IsRecording(*spSong)) {
        ShowMessageBox(this, "Song is currently played", "Cant do that", MB_OK | MB_ICONSTOP);
        return 0;
    }
    // What was typed into the song dialog or a track-window cell belongs to the song asked
    // about below.
    CommitOpenFields();
    if (spSong->IsFileModified()) {
        const int answer =
            ShowMessageBox(this, "Save before closing ?", "Song Has Been Changed ", MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return 0;
        if (answer == IDYES) {
            const int saved = spSong->acFileName[0] ? SaveFileWithName() : SaveFileNoName();
            if (!saved) return 0;
        }
    }
    ClearListing();
    // The song dialog and the mixer act on the song directly: they go with it.
    if (TWindow* w = SongDialog.Get()) w->Destroy();
    SongDialog = {};
    if (TWindow* w = ConductorWindow.Get()) w->Destroy();
    ConductorWindow = {};
    CloseMixer();
    if (TWindow* w = TrackWindow.Get()) w->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    if (TWindow* w = BarWindow.Get()) w->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    // Note windows read their track when they paint: they close now, before the song goes.
    for (int i = 0; i < spSong->GetTracksNum(); ++i) CloseNoteWindow(*this, i);
    // The clipboard's bars have the length of this song's bars and belong to it: they go
    // with it, so that no Paste puts them into another song.
    delete tpMemory;
    tpMemory = nullptr;
    ForgetZoom(spSong);
    delete spSong;
    spSong = nullptr;
    // The steps belong to the song that went (New, Open and Close come through here).
    ForgetHistory();
    // The next song starts at its beginning; the tape no longer shows where this one was.
    if (TapeDialog) TapeDialog->ShowStart();
    return 1;
}

void TSeqWindow::CmdFileNew()
{
    if (!DeleteSong()) return;
    DisableAllMenu();
    std::string ticks = "96";
    if (!InputDialog(this, "New Song", "How many ticks for beat ?", ticks, kAnswerBuffer)) return;
    if (!AllDigits(ticks)) return;
    // A division of 0 would divide every later position by 0: refused like a wrong beats answer.
    if (DigitsValue(ticks) == 0) {
        ShowMessageBox(this, std::string(kWrongParameters) + "\n" + kTicksRange, "unable to open new file", MB_OK);
        return;
    }
    std::string beats = "3";
    if (!InputDialog(this, "New Song", "How many beats in bar ?", beats, kAnswerBuffer)) return;
    const int nBeats = DigitsValue(beats);
    if (!AllDigits(beats) || nBeats < 2 || nBeats > 5) {
        ShowMessageBox(this, std::string(kWrongParameters) + "\n" + kBeatsRange, "unable to open new file", MB_OK);
        return;
    }
    spSong = new TSong(Handle());
    spSong->SetMeterUp(nBeats);
    spSong->SetDivision(static_cast<Ticks>(DigitsValue(ticks)));
    spSong->SetTempo(120);
    spSong->ClearFileModify();
    spSong->InsertNewTrack(0);
    SetSongRange();
    PostMessage(WM_COMMAND, CM_DISPLAYTRACKS, 0);
    EnableAllMenu();
}

void TSeqWindow::CmdFileOpen()
{
    if (!DeleteSong()) return;
    DisableAllMenu();
    FileName = "*.MID";
    if (!FileDialog(this, false, FileName, kMidiFilters)) return;
    ReadSong();
}

void TSeqWindow::OpenFile(const std::string& path)
{
    if (!DeleteSong()) return;
    DisableAllMenu();
    FileName = path;
    ReadSong();
}

void TSeqWindow::ReadSong()
{
    int code;
    {
        TWaitCursor wait;
        ClearListing();
        spSong = new TSong(Handle());
        code = ReadFile(FileName.c_str(), Handle(), ViewMidiWindow ? &ViewMidiWindow->Lines : nullptr);
        // The reader filled the listing's store directly: the list takes all its lines at once.
        if (ViewMidiWindow) ViewMidiWindow->ListBox->LinesChanged();
        StoreFileName(*spSong, FileName);
    }
    spSong->ClearFileModify();
    code = OfferFormat0Split(*this, code);
    if (code != 0) {
        ShowErrorCode(this, code, "ERORR READING FILE", ReadProblem(code, FileName));
        // Given up without the question (it is not modified); the listing lines stay.
        delete spSong;
        spSong = nullptr;
        return;
    }
    SetSongRange();
    PostMessage(WM_COMMAND, CM_DISPLAYTRACKS, 0);
    EnableAllMenu();
    RememberFile(FileName);
}

void TSeqWindow::CmdFileSave()
{
    if (!spSong || SongEngine().IsPlaying(*spSong)) return;
    CommitOpenFields();
    if (spSong->acFileName[0]) SaveFileWithName();
    else SaveFileNoName();
}

void TSeqWindow::CmdFileAs()
{
    if (!spSong || SongEngine().IsPlaying(*spSong)) return;
    CommitOpenFields();
    SaveFileNoName();
}

int TSeqWindow::SaveFileWithName()
{
    int code;
    int error;
    {
        TWaitCursor wait;
        code = SaveFile(spSong->acFileName);
        error = errno;
    }
    if (code != 0) {
        ShowErrorCode(this, code, "ERORR SAVING FILE", SaveProblem(code, spSong->acFileName, error));
        return 0;
    }
    spSong->ClearFileModify();
    RememberFile(spSong->acFileName);
    History.MarkSaved();
    return 1;
}

int TSeqWindow::SaveFileNoName()
{
    if (!FileDialog(this, true, FileName, kMidiFilters)) return 0;
    int code;
    int error;
    {
        TWaitCursor wait;
        code = SaveFile(FileName.c_str());
        error = errno;
    }
    StoreFileName(*spSong, FileName);
    if (code != 0) {
        ShowErrorCode(this, code, "ERORR SAVING FILE", SaveProblem(code, FileName, error));
        return 0;
    }
    spSong->ClearFileModify();
    RememberFile(FileName);
    History.MarkSaved();
    return 1;
}

void TSeqWindow::CmdFileClose()
{
    if (DeleteSong()) DisableAllMenu();
}

void TSeqWindow::CmdFileExit() { PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }
