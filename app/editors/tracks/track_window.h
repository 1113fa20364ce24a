#pragma once
// TTrackWindow "Tracks": the table of the song's tracks, one row per track with its number,
// name, instrument, program, channel, bar count and transposition, and three boxes for mute,
// solo and loop. A click on a cell opens an edit field over it (TEditTrack), committed to the
// song when it loses the focus or Enter is typed; a double click in the instrument or program
// field opens the instrument list (TListDialog); a click on the number opens the track's note
// window. The main window forwards PM_CHANGETRACK and PM_CHANGEBARS to it.
// User-interface thread.
#include <string>
#include <vector>

#include "editors/tracks/track_layout.h"
#include "songcore/song.h"
#include "ui/button.h"
#include "ui/edit.h"
#include "ui/static.h"
#include "ui/window.h"

class TSeqWindow;
class TTrackWindow;
class TListDialog;

/// A text cell of the table. A click on it is a click on the table at that place.
class TTrackCell : public TStatic {
public:
    TTrackCell(TTrackWindow* parent, int column, int row, const std::string& text);
    const TMessageMap& MessageMap() const override;
    void WMLButtonDown(TMessage& m);
    TTrackWindow* Parent;
};

/// The edit field over a cell: Enter closes it (committing), losing the focus commits it, a
/// double click in the instrument or program field opens the instrument list.
class TEditTrack : public TEdit {
public:
    TEditTrack(TTrackWindow* parent, int column, int row, const std::string& text, int x, int y, int w, int h);
    ~TEditTrack() override;
    void GetWindowClass(TWindowClass& wc) const override;
    const TMessageMap& MessageMap() const override;
    void WMChar(TMessage& m);
    void WMKillFocus(TMessage& m);
    void WMLButtonDblClk(TMessage& m);
    /// The field counts as changed (its text was set by the instrument list).
    void MarkChanged() { changed_ = true; }
    /// Typed into or set by the list since the last commit.
    bool IsChanged() const { return changed_ || IsModified(); }
    void ClearChanged();

    TTrackWindow* Parent;
    int MyXNumber;          ///< the edit column (track_layout.h)
    int MyYNumber;          ///< the row
    unsigned short MyLength;  ///< text buffer size, terminator included

private:
    bool changed_ = false;
    /// The table, checked for life: a field destroyed (and deleted later) may outlive it.
    TWindowRef<TTrackWindow> owner_;
};

/// A mute, solo or loop box; its id tells the kind and the row.
class TCheckBoxTrack : public TCheckBox {
public:
    TCheckBoxTrack(TTrackWindow* parent, int id, int x, int y);
    const TMessageMap& MessageMap() const override;
    void BNClicked(TMessage& m);
    TTrackWindow* Parent;
};

class TTrackWindow : public TWindow {
public:
    static constexpr int kMaxRows = TSong::kMaxTracks;

    TTrackWindow(TSeqWindow* parent, const std::string& title);

    ~TTrackWindow() override;

    std::string GetClassName() const override;
    void GetWindowClass(TWindowClass& wc) const override;
    const TMessageMap& MessageMap() const override;
    void SetupWindow() override;
    bool CanClose() override;

    /// The main window's song, or null.
    TSong* Song();
    /// Commits the open edit field to the song (nothing without a song or a changed field).
    void Update();
    /// The instrument list's choice for the open instrument or program field: the field shows
    /// it, the track takes program `program` and instrument `name`, and the field is committed
    /// and closed, all in one step of the history.
    void CommitListChoice(int program, const std::string& name);
    /// Commits and closes the open edit field.
    void CloseEditBox();
    /// A click at client (x, y) of the table: opens an edit field or the note window.
    void ClickAt(int x, int y);
    /// Runs the instrument list for the open edit field.
    void RunListDialog();
    /// A box was clicked (it has already toggled).
    void BoxClicked(TCheckBoxTrack& box);

    void WMLButtonDown(TMessage& m);
    void WMKillFocus(TMessage& m);
    void PMChangeTrack(TMessage& m);
    void PMChangeBars(TMessage& m);

    /// The cell of column c in row r, or null.
    TTrackCell* CellAt(int c, int r) const;
    /// The box of kind k (track_layout.h) in row r, or null.
    TCheckBoxTrack* BoxAt(int k, int r) const;
    /// The open edit field, or null.
    TEditTrack* OpenEdit() const;

    TSeqWindow* Parent;
    int nTracks;
    TWindowRef<TEditTrack> EditBox;
    TListDialog* ListDialog = nullptr;
    TStatic* Header[tracks::COL_COUNT + tracks::BOX_COUNT] = {};

private:
    friend class TEditTrack;
    /// Creates the cells and boxes of row r (created on screen when the window is).
    void MakeRow(int r);
    void DestroyRow(int r);
    /// Fills the texts of row r from track r of the song.
    void FillRow(int r);
    /// Sets the boxes of every row from their tracks and the song's solo number.
    void FillBoxes();
    /// Shows program p and instrument name of every track on channel ch.
    void ShowChannel(int ch);
    /// The list's choice that comes with a commit (the value the field does not show).
    struct TListChoice {
        int program;
        std::string name;
    };
    /// Commits the open field, with the list's choice when there is one: the history's step
    /// is opened before anything of the song changes.
    void Commit(const TListChoice* choice);
    /// What the instrument column shows for t: its instrument name, or, when the file gave
    /// none, the General MIDI name of its program from the instrument list ("Percussion" on
    /// channel 10).
    std::string InstrumentText(const TTrack& t);
    void CommitName(TEditTrack& e, const std::string& text);
    void CommitInstrument(TEditTrack& e, const std::string& text);
    void CommitProgram(TEditTrack& e, const std::string& text);
    void CommitChannel(TEditTrack& e, const std::string& text);
    void CommitTranspose(TEditTrack& e, const std::string& text);
    /// The field's previous text comes back (a wrong entry).
    static void Restore(TEditTrack& e);
    int ScrollTop() const;

    TTrackCell* Cell[tracks::COL_COUNT][kMaxRows] = {};
    TCheckBoxTrack* CheckBox[tracks::BOX_COUNT][kMaxRows] = {};
    bool updating_ = false;
    std::vector<std::string> programNames_;  ///< the instrument list, read when first needed
    bool programNamesRead_ = false;
};
