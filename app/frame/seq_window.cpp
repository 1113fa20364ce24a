// TSeqWindow: construction, window class, message map, creation, menus greying, the listing
// and tape commands, help and About. User-interface thread.
#include <filesystem>

#include "editors/events/event_open.h"
#include "frame/about.h"
#include "frame/engine_link.h"
#include "frame/main_title.h"
#include "mm/devices.h"
#include "mm/keyboard_input.h"
#include "newres.h"
#include "frame/paths.h"
#include "frame/position.h"
#include "frame/seq.h"
#include "frame/seq_messages.h"
#include "songcore/songcore.h"
#include "frame/tape.h"
#include "ui/application.h"
#include "ui/help.h"
#include "ui/key_hook.h"
#include "ui/provider.h"
#include "frame/viewmidi.h"
#include "frame/window_registry.h"

// Sets up and runs the sequencer's main frame. The constructor sizes the frame from the available
// screen area. SetupWindow creates the hidden MIDI viewer and the tape dialog, greys the menus and
// builds the device, quantize, loop, clock and sync menus before loading settings. The static
// message map sends each command id, id range and posted message to its handler. The destructor
// releases the key hook before deleting the song and tpMemory, and the idle action keeps the
// caption in step with the song's file name and modified flag.
TSeqWindow::TSeqWindow(const std::string& title) : TFrameWindow(title), ProgramTitle(title)
{
    int sw = 0, sh = 0;
    TApplication::AvailableScreenSize(sw, sh);
    const TFrameRect r = MainFrameRect(sw, sh);
    Attr.X = r.x;
    Attr.Y = r.y;
    Attr.W = r.w;
    Attr.H = r.h;
    Attr.Style = Style::Overlapped | Style::Visible | Style::ClipChildren;
}

TSeqWindow::~TSeqWindow()
{
    // The hook's lambda, installed in SetupWindow, captures this, so it is cleared first:
    // otherwise a key arriving during destruction could reach KeyHook on a window being torn down.
    SetKeyHook({});
    delete tpMemory;
    // Each pointer is set to null after its delete, so a later check of spSong or tpMemory sees no
    // object rather than freed memory.
    tpMemory = nullptr;
    delete spSong;
    spSong = nullptr;
}

std::string TSeqWindow::GetClassName() const { return "SEQ:MAIN"; }

void TSeqWindow::GetWindowClass(TWindowClass& wc) const
{
    TFrameWindow::GetWindowClass(wc);
    // The class name comes from GetClassName, so the registered class and the name that method
    // reports cannot drift apart; the menu resource "1" supplies the bar that DisableAllMenu and
    // EnableAllMenu walk.
    wc.name = GetClassName();
    wc.style = ClassStyle::HRedraw | ClassStyle::VRedraw;
    wc.icon = "SNAPSHOT";
    wc.cursor.clear();
    wc.menu = "1";
}

const TMessageMap& TSeqWindow::MessageMap() const
{
    // Built once, on first use, as a function-local static chained to the frame's own map. Each
    // Commands entry covers a whole id range with one handler. For example, the recent-files entry
    // spans CM_FILERECENT through CM_FILERECENT + RECENT_FILES_MAX - 1, and the first device entry
    // runs from CM_DEVINP up to CM_DEVOUT + DEVICE_FIRST_VALUES - 1.
    static const TMessageMap map = TMessageMap(&TFrameWindow::MessageMap())
                                       .Command(CM_FILENEW, &TSeqWindow::CmdFileNew)
                                       .Command(CM_FILEOPEN, &TSeqWindow::CmdFileOpen)
                                       .Command(CM_FILESAVE, &TSeqWindow::CmdFileSave)
                                       .Command(CM_FILESAVEAS, &TSeqWindow::CmdFileAs)
                                       .Command(CM_FILECLOSE, &TSeqWindow::CmdFileClose)
                                       .Command(CM_FILEEXIT, &TSeqWindow::CmdFileExit)
                                       .Command(CM_DISPLAYTAPE, &TSeqWindow::CmdDisplayTape)
                                       .Command(CM_DISPLAYNOTES, &TSeqWindow::CmdDisplayNotes)
                                       .Command(CM_DISPLAYEVENTS, &TSeqWindow::CmdDisplayEvents)
                                       .Command(CM_DISPLAYTRACKS, &TSeqWindow::CmdDisplayTracks)
                                       .Command(CM_DISPLAYSONG, &TSeqWindow::CmdDisplaySong)
                                       .Command(CM_DISPLAYCONDUCTOR, &TSeqWindow::CmdDisplayConductor)
                                       .Command(CM_CONTROLMIXER, &TSeqWindow::CmdControlMixer)
                                       .Command(CM_APPENDTRACK, &TSeqWindow::CmdEditAppendTrack)
                                       .Command(CM_INSERTTRACK, &TSeqWindow::CmdEditInsertTrack)
                                       .Command(CM_DELETETRACK, &TSeqWindow::CmdEditDeleteTrack)
                                       .Command(CM_MERGETRACK, &TSeqWindow::CmdEditMergeTrack)
                                       .Command(CM_VIEWMIDIFILE, &TSeqWindow::CmdViewMidiFile)
                                       .Command(CM_VIEWPRINTALL, &TSeqWindow::CmdViewPrintAll)
                                       .Command(CM_DISPLAYBARS, &TSeqWindow::CmdDisplayBars)
                                       .Command(CM_EDITCUT, &TSeqWindow::CmdEditCut)
                                       .Command(CM_EDITCOPY, &TSeqWindow::CmdEditCopy)
                                       .Command(CM_EDITPASTE, &TSeqWindow::CmdEditPaste)
                                       .Command(CM_EDITCLEAR, &TSeqWindow::CmdEditClear)
                                       .Command(CM_EDITINSERTEMPTY, &TSeqWindow::CmdEditInsertEmpty)
                                       .Command(CM_MODEMERGE, &TSeqWindow::CmdModeMerge)
                                       .Command(CM_MODEINSERT, &TSeqWindow::CmdModeInsert)
                                       .Command(CM_EDITUNDO, &TSeqWindow::CmdEditUndo)
                                       .Command(CM_EDITREDO, &TSeqWindow::CmdEditRedo)
                                       .Command(CM_HELPABOUT, &TSeqWindow::CmdHelpAbout)
                                       .Command(CM_HELPINDEX, &TSeqWindow::CmdHelpIndex)
                                       .Commands(CM_FILERECENT, CM_FILERECENT + RECENT_FILES_MAX - 1, &TSeqWindow::CmdFileRecent)
                                       .Command(CM_PLAYSTOP, &TSeqWindow::CmdPlayStop)
                                       .Commands(CM_DEVINP, CM_DEVOUT + DEVICE_FIRST_VALUES - 1, &TSeqWindow::CmdDevice)
                                       .Commands(CM_DEVINP_MORE, CM_DEVOUT_MORE + DEVICE_VALUES_MAX - 1, &TSeqWindow::CmdDevice)
                                       .Commands(CM_INPUTQUANTIZE, CM_INPUTQUANTIZE + INPUT_QUANTIZE_CHOICES - 1, &TSeqWindow::CmdInputQuantize)
                                       .Commands(CM_CYCLEMODE, CM_CYCLEMODE + CYCLE_MODE_CHOICES - 1, &TSeqWindow::CmdCycleMode)
                                       .Command(CM_PUNCH, &TSeqWindow::CmdPunch)
                                       .Command(CM_LOOPSET, &TSeqWindow::CmdLoopSet)
                                       .Command(CM_LOOPCLEAR, &TSeqWindow::CmdLoopClear)
                                       .Commands(CM_COUNTIN, CM_COUNTIN + COUNT_IN_CHOICES - 1, &TSeqWindow::CmdCountIn)
                                       .Command(CM_MIDIMETRONOME, &TSeqWindow::CmdMidiMetronome)
                                       .Commands(CM_CLOCKOUT, CM_CLOCKOUT + CLOCK_OUT_ITEMS - 1, &TSeqWindow::CmdClockOut)
                                       .Message(PM_START, &TSeqWindow::PMStart)
                                       .Message(PM_TIME, &TSeqWindow::PMTime)
                                       .Message(PM_NOTE, &TSeqWindow::PMNote)
                                       .Message(PM_STOP, &TSeqWindow::PMStop)
                                       .Message(PM_RECORDNOTE, &TSeqWindow::PMRecordNote)
                                       .Message(PM_RECORD, &TSeqWindow::PMRecord)
                                       .Message(PM_CHANGETRACK, &TSeqWindow::PMChangeTrack)
                                       .Message(PM_CHANGEBARS, &TSeqWindow::PMChangeBars)
                                       .Message(PM_CHANGENOTE, &TSeqWindow::PMChangeNote)
                                       .Message(PM_REPORT, &TSeqWindow::PMReport)
                                       .Commands(CM_SYNCJACK, CM_SYNCJACK + 2, &TSeqWindow::CmdSyncJack)
                                       .Commands(CM_SYNCCLOCK, CM_SYNCCLOCK + DEVICE_VALUES_MAX - 1, &TSeqWindow::CmdSyncClock)
                                       .Message(PM_SYNC, &TSeqWindow::PMSync)
                                       .Message(PM_OPENSTARTFILE, &TSeqWindow::PMOpenStartFile);
    return map;
}

void TSeqWindow::SetupWindow()
{
    TFrameWindow::SetupWindow();
    // The MIDI viewer is created now and kept hidden; CmdViewMidiFile only shows it and never
    // creates it, so it must exist before any command arrives.
    ViewMidiWindow = new TViewMidiWindow(this, "view MIDI file");
    ViewMidiWindow->Create();
    ViewMidiWindow->Show(false);
    // CmdDisplayTape uses TapeDialog without a null check, so the dialog has to be created here.
    TapeDialog = new TTapeDialog(this, "TAPE");
    TapeDialog->Create();
    // Recorded once at startup; HelpPath looks for the help file from this directory.
    WorkingDir = CurrentDirectory();
    DisableAllMenu();
    mm::MidiDevices& devices = mm::Devices();
    // The computer keyboard: an input of the window program only, after the ports.
    std::string last;
    // Only the last input is compared, so the computer keyboard is appended once, after the ports,
    // even when the device list already ends with it.
    if (!devices.InputName(devices.InputCount() - 1, last) || last != mm::kComputerKeyboardName)
        devices.AddInput(mm::MakeComputerKeyboardInput());
    // The counts are taken after the append, so the keyboard is included among the inputs passed
    // to the device menu.
    nNumInpDevs = devices.InputCount();
    nNumOutDevs = devices.OutputCount();
    wDeviceOut = AddDeviceToMenu(nNumInpDevs, nNumOutDevs);
    AddInputQuantizeMenu();
    AddLoopMenus();
    AddClockOutMenu();
    AddSyncMenu();
    // Settings load after the device, quantize, loop, clock-out and sync menus exist, and before
    // the metronome menu, ShowClockOutputs and ApplySync run.
    LoadSettings();
    AddMetronomeMenu();
    ShowClockOutputs();
    ApplySync();
    SetKeyHook([this](const TKeyHookEvent& k) { return KeyHook(k); });
    ShowRecentFiles();
    SetIdleAction([this] { UpdateTitle(); });
    // Both are posted rather than called, so they run from the message loop once creation has
    // finished. The start file is queued after the About request.
    PostMessage(WM_COMMAND, CM_HELPABOUT, 0);
    if (!StartFile.empty()) PostMessage(PM_OPENSTARTFILE, 0, 0);
}

void TSeqWindow::PMReport(TMessage& m)
{
    // LParam carries a pointer to a TEngineReport; a zero LParam shows nothing.
    if (const auto* r = reinterpret_cast<const TEngineReport*>(m.LParam)) ShowMessageBox(this, r->text, r->caption, r->flags);
}

void TSeqWindow::UpdateTitle()
{
    // Without a song, MainTitle gets an empty file name and false for the modified flag.
    const std::string title =
        MainTitle(ProgramTitle, spSong != nullptr, spSong ? spSong->acFileName : "", spSong && spSong->IsFileModified());
    // The caption is set only when the text differs, so idle passes that change nothing leave the
    // caption alone.
    if (title != GetCaption()) SetCaption(title);
}

void TSeqWindow::PMOpenStartFile() { OpenFile(StartFile); }

// A zero from DeleteSong keeps the frame open.
bool TSeqWindow::CanClose() { return DeleteSong() != 0; }

// Asked about windows the user may have closed and the library deleted: looked up by address,
// never through w.
bool TSeqWindow::IsSeqWindow(const TWindow* w) { return TWindow::FromAddress(w) != nullptr; }

TWindow* TSeqWindow::NoteWindowOf(int i) const
{
    // With no song loaded there is no track to ask, so the result is null.
    if (!spSong) return nullptr;
    // While recording, index GetTracksNum() is the recording track.
    const TTrack* t = spSong->GetTrack(i);
    // A missing track gives null, and the stored note window is passed through LiveSeqWindow
    // rather than returned as is.
    return t ? LiveSeqWindow(t->GetNoteWindow()) : nullptr;
}

void TSeqWindow::DisableAllMenu()
{
    TMenu bar = GetMenu();
    const int n = bar.GetItemCount();
    // The loop stops before the last top-level menu, which is never touched. The devices menu is
    // skipped entirely, and in the File menu only positions 2, 3 and 4 are greyed. With six
    // top-level menus, for example, positions 0 to 4 are visited and position 5 is left as it is.
    for (int pos = 0; pos < n - 1; ++pos) {
        if (pos == MENU_DEVICES) continue;
        TMenu sub = bar.GetSubMenu(pos);
        if (pos == MENU_FILE) {
            for (int i : {2, 3, 4}) sub.EnablePosition(i, false);
            continue;
        }
        for (int i = 0; i < sub.GetItemCount(); ++i) sub.EnablePosition(i, false);
    }
}

void TSeqWindow::EnableAllMenu()
{
    TMenu bar = GetMenu();
    const int n = bar.GetItemCount();
    // Every item of every menu except the last top-level one is enabled, the devices menu
    // included, before UpdateUndoMenu greys Undo and Redo again where needed.
    for (int pos = 0; pos < n - 1; ++pos) {
        TMenu sub = bar.GetSubMenu(pos);
        for (int i = 0; i < sub.GetItemCount(); ++i) sub.EnablePosition(i, true);
    }
    // Undo and Redo stay grey while there is nothing to undo or redo.
    UpdateUndoMenu();
}

void TSeqWindow::CloseMixer()
{
    if (TWindow* w = MixerWindow.Get()) w->CloseWindow();
    // The handle is reset whether or not a mixer was open, so Get returns null from then on.
    MixerWindow = {};
    // The event lists show a track by its number, as the mixer does: they go with it.
    CloseEventWindows(*this);
}

void TSeqWindow::CmdDisplayTape() { TapeDialog->BringToTop(); }

void TSeqWindow::CmdViewMidiFile()
{
    // Show comes first because the viewer was created hidden in SetupWindow.
    ViewMidiWindow->Show(true);
    ViewMidiWindow->BringToTop();
}

std::string TSeqWindow::HelpPath() const { return FindHelpFile(WorkingDir); }

void TSeqWindow::CmdHelpIndex() { ShowHelpIndex(this, HelpPath()); }

void TSeqWindow::CmdHelpAbout()
{
    // AboutDialog points at the stack dialog only while Execute runs, so a second About request
    // during that time returns at once; it is reset before the dialog goes out of scope.
    if (AboutDialog) return;
    TAboutDialog dialog(this, "ABOUT_DIALOG");
    AboutDialog = &dialog;
    dialog.Execute();
    AboutDialog = nullptr;
}
