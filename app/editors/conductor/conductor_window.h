#pragma once
// TConductorWindow "Conductor" (Display menu): the song's tempo map and meter map as one list
// in time order, a row per tempo ("5:1:0  tempo 120.00") and per meter entry ("9:1:0  meter
// 3/4"). Insert (or Add...) adds a row typed as "POSITION TEMPO" or "BAR METER"; Enter, a
// double click (or Change...) changes the selected row; Delete deletes it (not the rows at
// 1:1:0); Ramp... puts a ritardando or accelerando over a bar range, one change per beat. Each
// change is one undoable step, refused while the song plays; a wrong entry is refused with a
// sentence saying why and nothing changed. The other windows are told at once.
// User-interface thread.
#include <vector>

#include "editors/conductor/conductor_rows.h"
#include "ui/button.h"
#include "ui/listbox.h"
#include "ui/window.h"

class TSeqWindow;
class TSong;
class TConductorWindow;

/// The list of rows: Insert, Delete and Enter reach the window's commands.
class TConductorList : public TListBoxControl {
public:
    TConductorList(TConductorWindow* parent, int x, int y, int w, int h);
    const TMessageMap& MessageMap() const override;
    void WMKeyDown(TMessage& m);
    TConductorWindow* Parent;
};

class TConductorWindow : public TWindow {
public:
    TConductorWindow(TSeqWindow* parent, const std::string& title);

    std::string GetClassName() const override;
    void GetWindowClass(TWindowClass& wc) const override;
    const TMessageMap& MessageMap() const override;
    void SetupWindow() override;

    /// The main window's song, or null.
    TSong* Song();
    /// Shows the song's rows again, keeping the selection on the same row where it is still there.
    void ShowRows();
    /// PM_CHANGESONG: the maps changed (an Undo or Redo, another window).
    void PMChangeSong();

    void CmdAdd();
    void CmdChange();
    void CmdDelete();
    void CmdRamp();
    void ListNotify(TMessage& m);

    /// The rows shown, in the list's order.
    const std::vector<conductor::TRow>& Rows() const { return rows_; }

    TSeqWindow* Parent;
    TConductorList* List = nullptr;
    TButton* AddButton = nullptr;
    TButton* ChangeButton = nullptr;
    TButton* DeleteButton = nullptr;
    TButton* RampButton = nullptr;

private:
    /// The selected row, or null.
    const conductor::TRow* Selected() const;
    /// Makes maps the song's in one undoable step and tells the other windows; false when the
    /// song may not be edited now (it says so) or nothing changed.
    bool Apply(const conductor::TMaps& maps);
    void Refuse(const std::string& text);
    std::vector<conductor::TRow> rows_;
};
