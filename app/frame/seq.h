#pragma once
// TSeqWindow: the main window "SEQ:MAIN". It owns the current song and the clipboard track,
// carries the menus and the accelerator, keeps the device selections, runs the file commands,
// and routes the engine's and the editor windows' notifications to the open windows.
// Its members are split by concern: seq_window.cpp (creation, menus, help), seq_devices.cpp
// (Devices menu), seq_file.cpp (file commands), seq_route.cpp (notifications), seq_bars.cpp
// (bar window and Bars menu), seq_printall.cpp (the song listing), seq_input.cpp (settings,
// the computer keyboard, input quantize), seq_loop.cpp (loop range, cycle recording, punch).
// User-interface thread only.
#include "songcore/bar_edits.h"
#include "songcore/cycle_takes.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/computer_keyboard.h"
#include "frame/device_menu.h"
#include "frame/recent_files.h"
#include "frame/settings.h"
#include "frame/sync_link.h"
#include "songcore/edit_history.h"
#include "midifile/midifile_io.h"
#include "ui/frame_window.h"

// Devices > Input Quantize: the snap value recordings land on, item i is CM_INPUTQUANTIZE + i
// (Off, 1/4, 1/8, 1/16, 1/32, 1/8t, 1/16t).
constexpr int CM_INPUTQUANTIZE = 850;
constexpr int INPUT_QUANTIZE_CHOICES = 7;
// Devices > Cycle Mode (new take per pass, overdub, replace: CM_CYCLEMODE + 0 .. 2) and
// Devices > Punch In/Out; Bars > Set Loop Range and Clear Loop Range (seq_loop.cpp).
constexpr int CM_CYCLEMODE = 860;
constexpr int CYCLE_MODE_CHOICES = 3;
constexpr int CM_PUNCH = 866;
constexpr int CM_LOOPSET = 930;
constexpr int CM_LOOPCLEAR = 931;
// Devices > Count-in: bars of the metronome before a recording, item i is CM_COUNTIN + i (None,
// One Bar, Two Bars); Devices > MIDI Metronome switches the metronome between the beep and notes.
constexpr int CM_COUNTIN = 870;
constexpr int COUNT_IN_CHOICES = 3;
constexpr int CM_MIDIMETRONOME = 873;
// Devices > Send Clock: item k is output device k (output selection k + 1), checked when it
// gets MIDI clock.
constexpr int CM_CLOCKOUT = 12000;
constexpr int CLOCK_OUT_ITEMS = 1000;
// Devices > Clock In: CM_SYNCCLOCK is Internal, CM_SYNCCLOCK + 1 + k follows input k's clock.
// Devices > JACK Transport: CM_SYNCJACK + 0, 1, 2 are Off, Follow and Master.
constexpr int CM_SYNCJACK = 13000;
constexpr int CM_SYNCCLOCK = 13010;

class TTapeDialog;
class TSongEdit;
class TViewMidiWindow;
class TPrintAllWindow;
class TAboutDialog;
class TNoteWindow;
struct TMessage;
struct TKeyHookEvent;

class TSeqWindow : public TFrameWindow, public TMidiFileIO {
public:
    explicit TSeqWindow(const std::string& title);
    ~TSeqWindow() override;

    std::string GetClassName() const override;
    void GetWindowClass(TWindowClass& wc) const override;
    const TMessageMap& MessageMap() const override;
    void SetupWindow() override;
    bool CanClose() override;

    /// The current song, or null.
    TSong* Song() override { return spSong; }
    /// True when w is a window that is still alive (never touches a destroyed object).
    static bool IsSeqWindow(const TWindow* w);
    /// The live note window of track i of the song, or null.
    TWindow* NoteWindowOf(int i) const;

    void DisableAllMenu();
    void EnableAllMenu();
    /// The caption shows the song's file name and, while it has unsaved changes, a mark
    /// (frame/main_title.h); kept up to date whenever the message loop goes idle.
    void UpdateTitle();
    /// The caption given at construction ("Zelmora"): the whole caption while no song is open.
    const std::string ProgramTitle;
    void CloseMixer();
    void PrintAll();

    // File commands.
    void CmdFileNew();
    void CmdFileOpen();
    void CmdFileSave();
    void CmdFileAs();
    void CmdFileClose();
    void CmdFileExit();
    /// Gives up the song (asking whether to save it first); 0 when it stays.
    int DeleteSong();
    /// Writes what is typed into the song dialog's fields and the open track-window cell into
    /// the song: before every save and every save question.
    void CommitOpenFields();
    int SaveFileWithName();
    int SaveFileNoName();
    /// Opens path as File Open does after its dialog (the command line's FILE).
    void OpenFile(const std::string& path);

    // View, display and help commands of this window.
    void CmdDisplayTape();
    /// Display Notes: asks for a track number and opens its note window (editors/notes).
    void CmdDisplayNotes();
    void CmdDisplayEvents();
    void CmdViewMidiFile();
    void CmdViewPrintAll();
    void CmdHelpIndex();
    void CmdHelpAbout();
    /// Every item of the Input, Monitor and Output pop-ups: selects its device.
    void CmdDevice(TMessage& m);
    // The bar window and the Bars menu (seq_bars.cpp).
    void CmdDisplayBars();
    void CmdEditCut();
    void CmdEditCopy();
    void CmdEditPaste();
    void CmdEditClear();
    void CmdEditInsertEmpty();
    void CmdModeMerge();
    void CmdModeInsert();

    // Display, Control and Tracks commands (seq_tracks.cpp).
    void CmdDisplayTracks();
    void CmdDisplaySong();
    /// Display Conductor: the tempo and meter maps (editors/conductor).
    void CmdDisplayConductor();
    void CmdControlMixer();
    void CmdEditAppendTrack();
    void CmdEditInsertTrack();
    void CmdEditDeleteTrack();
    void CmdEditMergeTrack();

    // Undo and redo (editors/history): every edit of the song goes through a TSongEdit.
    void CmdEditUndo();
    void CmdEditRedo();
    /// Greys Undo and Redo when there is nothing to undo or redo.
    void UpdateUndoMenu();
    /// Forgets every step (the song goes or a new one comes).
    void ForgetHistory();
    TEditHistory History; ///< the current song's steps

    // Notifications.
    void PMStart(TMessage& m);
    /// Ends a recording that is set up but whose playback never started: its input closes,
    /// nothing is stored and its window goes.
    void EndUnstartedRecording();
    void PMRecord(TMessage& m);
    void PMTime(TMessage& m);
    void PMStop(TMessage& m);
    void PMNote(TMessage& m);
    void PMRecordNote(TMessage& m);
    void PMChangeTrack(TMessage& m);
    void PMChangeBars(TMessage& m);
    void PMChangeNote(TMessage& m);
    /// Shows what the song library reported (a TEngineReport).
    void PMReport(TMessage& m);
    /// Opens StartFile (posted to itself at creation when one was named).
    void PMOpenStartFile();

    /// Builds the Devices pop-ups from the devices present; returns the default output.
    std::uint16_t AddDeviceToMenu(int numInpDevs, int numOutDevs);
    /// The help file's path: WorkingDir + "/zelmora.hlp".
    std::string HelpPath() const;

    // The windows the main window keeps (weak: null once the user closed them).
    TWindowRef<TWindow> BarWindow;
    TWindowRef<TWindow> SongDialog;
    TWindowRef<TWindow> ConductorWindow;
    TWindowRef<TWindow> MixerWindow;
    TWindowRef<TWindow> TrackWindow;
    TTapeDialog* TapeDialog = nullptr;          ///< lives as long as the main window
    TViewMidiWindow* ViewMidiWindow = nullptr;  ///< lives as long as the main window
    TWindowRef<TPrintAllWindow> PrintAllWindow;
    TAboutDialog* AboutDialog = nullptr;        ///< while the About dialog runs

    TSong* spSong = nullptr;
    TTrack* tpMemory = nullptr;  ///< the bar commands' clipboard track; owned
    TBarClip memoryClip_;        ///< the meters and tempo changes of the clipboard's bars
    int MODE = 0;                ///< paste mode: 0 insert, else merge
    std::string FileName;        ///< the name edited in the open and save dialogs
    std::string WorkingDir;      ///< the current directory at start
    std::string StartFile;       ///< a file named on the command line, opened after start
    std::uint16_t wDefaultOut = 0;
    std::uint16_t wDeviceOut = 0;
    std::uint16_t wDeviceInp = 0;
    std::uint16_t wDeviceMon = 0;
    int nNumInpDevs = 0;
    int nNumOutDevs = 0;

    // The recently opened files in the File menu, and Space (seq_recent.cpp).
    /// An entry of the list: opens it as File Open would; a file that is gone is refused and
    /// taken off the list.
    void CmdFileRecent(TMessage& m);
    /// Space: starts playback from the tape panel's position, resumes a pause, or stops.
    void CmdPlayStop();
    /// Puts path first in the list of recent files and shows the list in the File menu.
    void RememberFile(const std::string& path);
    /// Reads the list again and shows it below Exit in the File menu.
    void ShowRecentFiles();
    TRecentFiles RecentFiles{RecentFilesPath()};

    // The settings file, the computer keyboard and input quantize (seq_input.cpp).
    /// Reads the settings file and chooses the devices it names (found by name; one that is
    /// gone leaves the default and says so on standard error).
    void LoadSettings();
    /// Writes the settings now in use (the devices by name) to the settings file.
    void SaveSettings();
    /// True when the computer keyboard is the chosen input.
    bool KeyboardChosen() const { return keyboardInput_ >= 0 && wDeviceInp == keyboardInput_; }
    /// The input value of the computer keyboard in the Input pop-up (-1: none).
    int KeyboardInput() const { return keyboardInput_; }
    /// A key seen by the key hook: the computer keyboard's notes, and step input's rest and
    /// back keys in the note window that has step input on.
    bool KeyHook(const TKeyHookEvent& k);
    /// Every note held on the computer keyboard ends.
    void ReleaseKeyboard();
    /// Devices > Input Quantize: the snap value recordings land on.
    void CmdInputQuantize(TMessage& m);
    /// A recording just stored as track n (one step of history): with input quantize on, its
    /// notes land on the grid as a second step (undo gives the raw take back).
    void QuantizeTake(int n);
    // The loop range, cycle recording and punch in and out (seq_loop.cpp).
    /// Bars > Set Loop Range: the bars selected in the bar window become the song's loop range.
    void CmdLoopSet();
    /// Bars > Clear Loop Range.
    void CmdLoopClear();
    /// Devices > Cycle Mode: how a recording over the loop range keeps its passes.
    void CmdCycleMode(TMessage& m);
    /// Devices > Punch In/Out: recordings keep only the loop range, into the selected track.
    void CmdPunch();
    /// What kind of recording the one just set up is (the settings, the song's loop switch and
    /// range, the bar window's selection): a cycle recording starts at the range's left edge.
    void BeginLoopRecording();
    /// What a stored recording over the loop range became: the tracks inserted (in order), the
    /// track changed (-1: none), and the sentence a refused take shows ("" when none).
    struct TLoopStored {
        std::vector<int> inserted;
        int changed = -1;
        std::string refusal;
    };
    /// Turns the take just stored as track n into what the recording's kind keeps, inside the
    /// recording's step of history; stop is the tick the engine stopped at. A plain recording
    /// gives {n}.
    TLoopStored StoreLoopRecording(TSongEdit& edit, int n, Ticks stop);
    /// The play position jumped back to the loop range's left edge (tick t): the tracks' bars
    /// shown as playing follow it.
    void FollowLoopJump(Ticks t);
    /// A recorded note's message with its start folded into the loop range (cycle recording).
    void FoldRecordedNote(WPARAM& w, LPARAM& l) const;
    // The count-in and the metronome's kind (seq_metronome.cpp).
    /// Devices > Count-in: none, one or two bars.
    void CmdCountIn(TMessage& m);
    /// Devices > MIDI Metronome: the metronome as notes on channel 10 of the output, or the beep.
    void CmdMidiMetronome(TMessage& m);
    /// Hands the count-in and the metronome's kind to the song (before a start).
    void ApplyMetronome();
    TSettings Settings;
    TComputerKeyboard Keyboard;
    /// Step input ends (play and record need the song, and the recording the input).
    void EndStepInput();
    /// The note window whose step input is on (at most one: it holds the input).
    TWindowRef<TNoteWindow> StepInputWindow;

    // Playing in time with others (seq_sync.cpp): Devices > Clock In (Internal or an input
    // whose MIDI clock the song follows) and Devices > JACK Transport (Off, Follow, Master),
    // kept in the settings; the link they make, and the master's PM_SYNC.
    void AddSyncMenu();
    void CmdSyncClock(TMessage& m);
    void CmdSyncJack(TMessage& m);
    /// Opens the link the settings choose (a port or server that is not there is said and
    /// left off). Not while the song plays.
    void ApplySync();
    /// The song about to play (PM_START), or stopped: the link serves it, or lets it go.
    void SyncSongStarts(Ticks from);
    void SyncSongStopped(bool pausing);
    void PMSync(TMessage& m);
    /// The tape panel's caption shows the followed clock's tempo.
    void ShowSyncTempo();
    std::unique_ptr<TSyncLink> Sync;

private:
    // Tracks commands (seq_tracks.cpp).
    bool RefuseFullSong(const char* caption);
    void DropNoteWindow(int i);
    void TellTrackInserted(int n);
    void RemoveTrack(int n);
    void SelectDevice(TDeviceGroup group, std::uint16_t value);
    // Whether the Devices menu found any output (the mapper counts) and any input at start.
    bool hasOutput_ = false;
    bool hasInput_ = false;
    int keyboardInput_ = -1;
    void AddInputQuantizeMenu();
    void AddLoopMenus();
    void CheckLoopMenus();
    // The recording under way: its kind, mode and range, and the track a punch goes into.
    enum class TLoopRecKind { Plain, Cycle, Punch };
    struct TLoopRecording {
        TLoopRecKind kind = TLoopRecKind::Plain;
        TCycleMode mode = TCycleMode::NewTake;
        TLoopTicks range;
        int target = -1;
    } loopRec_;
    void AddMetronomeMenu();
    void ShowMetronomeSettings();
    // Devices > Send Clock (seq_clock.cpp): the pop-up, its check marks from the settings, a
    // click on a port, the ports handed to the song before SetUpPlay, and the box for one that
    // did not open after it.
    void AddClockOutMenu();
    void ShowClockOutputs();
    void CmdClockOut(TMessage& m);
    void GiveClockOutputs();
    void TellClockOutFailed();
    // The bar of the last position handled while playing (-1: none since the start): the
    // engine may skip positions the ring could not take, so the bars passed are counted.
    std::int32_t lastTimeBar_ = -1;
    void PostToNoteWindows(unsigned msg, WPARAM w, LPARAM l);
    void SetSongRange();
    void ClearListing();
    /// Reads FileName into a new song (File Open after its dialog).
    void ReadSong();
    /// Cut (true) or Copy of the bars selected in the bar window into a new clipboard track.
    void CutOrCopyBars(bool cut);
    void UndoOrRedo(bool undo);
};
