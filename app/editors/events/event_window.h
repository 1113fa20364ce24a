#pragma once
// TEventWindow "SEQ:EVENTS": every event of one track, a row each in the track's order, in a
// table of cells (position, kind, channel, number, value, length) edited in place from the
// keyboard. Insert puts a new event of a kind the person names at the current row's position,
// Delete takes the selected rows out; a check box per kind lets that kind through the list.
// Every change is one step of the song's history, refused while the song plays or records;
// the main window and the track's other windows are told at once. While the song plays the
// row of the last event reached is marked and kept in view. The rows are read from the song
// when shown (TEventRows): the window keeps nothing per row. User-interface thread.
#include <string>
#include <vector>

#include "editors/events/event_rows.h"
#include "songcore/meter_map.h"
#include "ui/cell_table.h"
#include "ui/window.h"

class TSeqWindow;
class TSong;
class TTrack;
class TCheckBox;

constexpr int IDC_EVENT_TABLE = 1300;
constexpr int IDC_EVENT_KIND = 1310; ///< + the kind's number: its filter check box

class TEventWindow : public TWindow, public TTableCells {
public:
    /// The list of track `track` of parent's song.
    TEventWindow(TSeqWindow* parent, int track);

    std::string GetClassName() const override { return "SEQ:EVENTS"; }
    const TMessageMap& MessageMap() const override;
    void SetupWindow() override;

    int TrackIndex() const { return track_; }
    /// The track shown; null when the song or the track is gone.
    TTrack* Track() const;
    /// The song changed (a step was made, undone or redone): the rows are counted again.
    void SongChanged();
    /// The person asked for a new event: asks which kind, then inserts it.
    void InsertRow();
    /// A new event of this kind at the current row's position (tick 0 without rows), as one
    /// step; it becomes the current row. False when refused.
    bool InsertKind(TEventKind kind);
    /// Takes the selected rows' events out, as one step. False when refused or none.
    bool DeleteRows();
    /// Lets the kinds of filter through (as the check boxes do).
    void SetFilter(TKindFilter filter);

    // The table's cells.
    int RowCount() const override;
    int ColumnCount() const override;
    std::string Heading(int column) const override;
    std::string Cell(int row, int column) const override;
    std::string CellName(int row, int column) const override;
    std::string CellDescription(int row, int column) const override;
    bool IsEditable(int row, int column) const override;
    std::string EditText(int row, int column) const override;
    bool SetCell(int row, int column, const std::string& text) override;

    void WMSize(TMessage& m);
    void PMTime(TMessage& m);
    void PMStop(TMessage& m);
    void KindClicked(TMessage& m);
    void TableNotify(TMessage& m);

    TSeqWindow* Parent;
    TCellTableControl* Table;
    TCheckBox* Kinds[kEventKinds] = {};
    /// The rows; mutable because finding a row moves their cursor.
    mutable TEventRows Rows;

private:
    TSong* Song() const;
    // The values of a row's event (empty kind Note at 0 when the row is gone).
    bool RowValues(int row, TEventValues& v) const;
    // Makes row (the event e when it is shown) current after an edit.
    void SelectEvent(const TEvent* e, Ticks start, int column);
    // Whether the song may be changed now (says why not).
    bool MayEdit();
    // The track's other windows are told that its events changed.
    void Tell();
    std::string Title() const;

    int track_;
    TMeterMap meters_; // the song's bars, read again when the song changes
};
