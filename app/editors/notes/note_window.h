#pragma once
// TNoteWindow "SEQ:NOTE": one track as a piano roll, a captioned child of the main window, one
// per track at most (the track remembers it). Three panes (the note view, the pitch ruler at
// the left, the bar ruler at the top), the mode buttons Insert, Edit, Erase and Def along the
// bottom, AddBar at the top right, and a status strip it draws itself: the edit mode, the
// position under the mouse and the note under it. It owns the roll's geometry, the drawing
// of notes and of the background, and the defaults of inserted notes.
// User-interface thread only.
#include <string>
#include <vector>

#include <map>
#include <memory>
#include <tuple>

#include "core/message.h"
#include "mm/midi_device.h"
#include "editors/notes/note_geometry.h"
#include "editors/notes/note_selection.h"
#include "ui/cursor.h"
#include "ui/gdi.h"
#include "ui/window.h"

class TSeqWindow;
class TSong;
class TTrack;
class TBar;
class TNote;
class TBitButton;
class TNoteViewWindow;
class TNotePitchWindow;
class TNoteNumWindow;
class TNoteDialog;
class TNoteLanes;

/// A heard note's end, posted to the note window a moment after it began (wParam: channel << 8
/// | pitch).
constexpr unsigned PM_NOTEHEARDOFF = WM_USER + 62;
/// A note-on or note-off from step input's input (lParam: the message packed status | data1 << 8
/// | data2 << 16).
constexpr unsigned PM_STEPMIDI = WM_USER + 63;

class TNoteWindow : public TWindow {
public:
    static constexpr TColor kNoteBlue = RGB(0, 0, 255);
    static constexpr TColor kPlayRed = RGB(255, 0, 0);

    /// Edit modes (MODE).
    static constexpr int kModeEdit = 0;
    static constexpr int kModeInsert = 1;
    static constexpr int kModeErase = 2;

    /// The note window of track `track` of the main window's song; the title given is replaced
    /// by "Track #n - name" on creation.
    TNoteWindow(TSeqWindow* parent, const std::string& title, int track);
    ~TNoteWindow() override;

    std::string GetClassName() const override;
    void GetWindowClass(TWindowClass& wc) const override;
    const TMessageMap& MessageMap() const override;
    void SetupWindow() override;
    /// A recording's window refuses while the song records (it minimises instead); otherwise
    /// the note view's answer.
    bool CanClose() override;
    void Paint(TDC& dc, const TRect& rect) override;

    /// The main window's song.
    TSong* Song() const;
    TTrack* Track() const { return tpTrack; }
    int TrackNum() const { return nTrack; }
    const notegrid::TRollGeometry& Geometry() const { return geo; }
    bool Update() const { return bUpdate; }
    void SetRecordTrack(int on) { RecordTrack = on != 0; }
    bool IsRecordTrack() const { return RecordTrack; }
    /// The song plays, pauses or records: nothing may be edited.
    bool SongBusy() const;
    /// Bars the roll may address: the track's bars (for a recording's window, the columns
    /// delivered so far, since the input thread is appending to the track).
    long TrackBars() const;

    long Tick2Pixel(long bar, long tick) const { return geo.Tick2Pixel(bar, tick); }
    long Pixel2Tick(long x) const { return geo.Pixel2Tick(x, TrackBars()); }
    /// The status strip: position of pixel x, and (type 1) the note shown.
    void SetPlace(long x, int type, long bar, long start, long length, int velocity);
    /// The status strip's note box says why the mouse edits nothing ("" again: the note box
    /// shows notes). Kept until the song stops or a press may edit again.
    void SetRefusal(const std::string& word);
    const std::string& Refusal() const { return refusal_; }

    // Drawing, in roll coordinates (the caller sets the view origin).
    /// Draws a note starting in column bar as solid bars of colour c (the note blue unless
    /// told): white erases it, red shows it playing.
    void DrawNote(TDC& dc, long bar, const TNote* note, TColor c = kNoteBlue) const;
    void DrawNote(TDC& dc, long bar, long start, long duration, int pitch, TColor c = kNoteBlue) const;
    /// The notes of the track that lie in the roll rectangle r (columns first .. last visible
    /// bar counted from firstVisible, the view's XPos).
    void DrawNotes(TDC& dc, const TRect& r, long firstVisible, long xRange) const;
    /// Selected notes' pieces: a thick black frame with a light inside.
    void DrawSelected(TDC& dc, const std::vector<TRect>& pieces) const;
    /// Thin lines at the snap value's grid lines in columns colFirst .. colLast.
    void DrawSnapLines(TDC& dc, long colFirst, long colLast, long rowFirst, long rowLast) const;
    /// The background (grid tiles, bar lines, the line under the lowest row) of r.
    void DrawBG(TDC& dc, const TRect& r, long xRange) const;
    void PrepareBG();

    /// The bar `column` of the track (null past the last), walking from the note-display bar.
    TBar* BarAtColumn(long column, long firstVisible) const;
    /// Posts PM_CHANGENOTE (track, bar) to the main window.
    void NoteChanged(long bar) const;
    /// The track went away (its song closes or it is deleted): forget it and close at once.
    void Detach();

    // Messages and commands.
    void WMSize(TMessage& m);
    void WMDestroy(TMessage& m);
    void PMStart(TMessage& m);
    void PMStop(TMessage& m);
    void PMTime(TMessage& m);
    void PMNote(TMessage& m);
    void PMRecordNote(TMessage& m);
    void PMChangeTrack(TMessage& m);
    void PMChangeBars(TMessage& m);
    void PMUpdate(TMessage& m);
    void HandleEdit();
    void HandleInsert();
    void HandleErase();
    void HandleDef();
    void HandleAddBar();
    void ArrangeWindow(int cx, int cy);
    /// Once, when the view first has its size: scrolls the first note into the middle rows.
    void CenterFirstNote();
    void SetMode(int mode);

    // Selection, clipboard, snap, zoom and the note commands (note_commands_window.cpp,
    // note_zoom.cpp). Each command is one undoable step, refused while the song plays.
    /// The status strip's fourth box: how many notes are selected, or why a move stopped short.
    void SetStatusText(const std::string& text);
    const std::string& StatusText() const { return status_; }
    /// The selection changed: the strip says how many, the view shows them.
    void SelectionChanged();
    void SelectAll();
    void SelectNone();
    void CmdCut();
    void CmdCopy();
    void CmdPaste();
    void CmdDelete();
    void CmdQuantize();
    void CmdTranspose();
    void CmdVelocity(TMessage& m);
    void CmdHumanize();
    void CmdSnap(TMessage& m);
    void CmdZoom(TMessage& m);
    void CmdFit();
    /// Moves the selection by ticks and semitones, as far as the track and 0 .. 127 allow.
    void Nudge(long ticks, int semitones);
    /// Runs a note command on the selection (every note with none selected) as one step;
    /// the notes that hold the results become the selection. False when nothing was done.
    bool RunNoteCommand(const TNoteCommand& command);
    /// Puts copies of notes (values within the track) in as one step and selects them.
    void InsertSelected(const std::vector<TNoteData>& notes);
    /// Changes every selected note's length by ticks (at least one tick is left) as one step.
    void ResizeSelection(long ticks);
    /// The window may change its track now (asks MayEditSong, which says why not).
    bool MayEditNotes();
    TGrid Grid() const;
    TBarRuler Ruler() const;
    /// Absolute tick of roll pixel x (no clamping to the track: for drags).
    long AbsTick(long x) const;
    /// The zoom: pixels per 1/64 note (kUnitWidth, 3, is the default scale) and per pitch row
    /// (kPitchWide, 11); the view keeps the bar and the row it showed first. Remembered for the
    /// next note window of the song.
    void SetZoom(int unitWidth, int rowHeight);
    int ZoomX() const { return geo.unitWidth; }
    int ZoomY() const { return geo.rowHeight; }

    /// Sounds a note inserted or moved (the song stopped, Hear Notes on); note_audition.cpp.
    void NoteHeard(int pitch, int velocity);
    void PMNoteHeardOff(TMessage& m);
    /// Closes the output opened for heard notes (before play, on close).
    void CloseAudition();
    void CmdHear();
    /// Opens the track's event list (defined with the event list).
    void CmdEvents();
    /// The lane menus' commands sent to the window (lane_menu.cpp).
    void CmdLanes(TMessage& m);
    bool HearNotes = true;   ///< notes sound on insert and move while the song is stopped

    // Step input (note_step_input.cpp): notes and chords played on the chosen input enter at a
    // cursor, one step of the snap value each. Refused while the song plays.
    /// Step input on or off (menu "Step Input", key I); on opens the chosen input.
    void CmdStepInput();
    bool StepInputOn() const { return stepIn_ != nullptr; }
    /// Step input off: the input closes (before play and record, on close).
    void StopStepInput();
    /// Tab: the cursor moves on by a step, entering nothing.
    void StepRest();
    /// Backspace: the last step's notes go (one step of history) and the cursor goes back.
    void StepBack();
    void PMStepMidi(TMessage& m);
    /// The cursor's absolute tick.
    long StepCursor() const { return stepCursor_; }
    /// The step length at tick: to the next snap line (a quarter note with the snap off).
    long StepLength(long tick) const;
    /// The cursor as an orange line, in roll coordinates of r.
    void DrawStepCursor(TDC& dc, const TRect& r) const;

    TNoteSelection Selection;
    TSnap Snap;              ///< off at creation: the pixel grid of the roll
    long PasteTick = -1;     ///< where Paste puts notes: the last press in the roll (-1: none)

    TSeqWindow* Parent;
    int nTrack;
    TTrack* tpTrack;
    notegrid::TRollGeometry geo;
    TBitmap hbmBG;  ///< the background tile: one bar by one octave of rows
    /// Tiles of bars whose meter or length differ from the first bar's, by numerator,
    /// denominator and length (made when first drawn; cleared with PrepareBG).
    mutable std::map<std::tuple<int, int, long>, TBitmap> meterTiles_;
    /// The tile of column col: hbmBG for a bar like the first, else one of meterTiles_.
    const TBitmap& TileOf(long col) const;
    TFont hfontPlace;
    bool bUpdate = true;
    bool CENTER = true;
    TNoteViewWindow* NoteViewWindow = nullptr;
    TNoteNumWindow* NoteNumWindow = nullptr;
    TNotePitchWindow* NotePitchWindow = nullptr;
    /// The lanes under the roll (lane_area.h).
    std::unique_ptr<TNoteLanes> Lanes;
    TWindowRef<TNoteDialog> DefDialog;
    TBitButton* EditBut = nullptr;
    TBitButton* EraseBut = nullptr;
    TBitButton* InsertBut = nullptr;
    TBitButton* AddBarBut = nullptr;
    TBitButton* DefBut = nullptr;
    TBitmap Pictures[10];  ///< up pictures 1201..1205, then down pictures 3201..3205
    int MODE = kModeInsert;
    long nInBar = 0;
    int nInBeat = 0, nInTick = 0;
    int nType = 0;
    long nNoteBar = 0;
    long nNoteStart = 0, nNoteLength = 0;
    int nNoteVel = 0;
    long DefLength;
    int DefVel = 64;
    TCursor hcErase, hcPen, hcHand;
    bool Play = false;
    bool RecordTrack = false;

private:
    /// The note pieces of one DrawNotes, kept so that a repaint allocates nothing new.
    mutable std::vector<TRect> pieces_, selPieces_, insides_, lines_;
    void Retitle();
    void EnsurePlay();
    std::string refusal_;
    std::string status_;
    std::unique_ptr<mm::MidiOut> audition_;
    // Step input's state: the open input, the cursor, the steps entered (for Backspace), the
    // chord being played and the keys held.
    struct TStepDone {
        long tick = 0, length = 0;
        std::vector<TNoteData> notes;
    };
    void EnterStep(const std::vector<std::pair<int, int>>& chord);
    std::unique_ptr<mm::MidiIn> stepIn_;
    long stepCursor_ = 0;
    std::vector<TStepDone> steps_;
    std::vector<std::pair<int, int>> chord_;  ///< pitch, velocity
    bool stepHeld_[128] = {};
};

/// The zoom the last note window of song had (the default scale when none).
struct TZoom {
    int unitWidth = notegrid::kUnitWidth;
    int rowHeight = notegrid::kPitchWide;
};
TZoom RememberedZoom(const TSong* song);

/// The mode names of the status strip.
const char* NoteModeText(int mode);
