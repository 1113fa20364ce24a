#pragma once
// TBarWindow "SEQ:BAR": the song as a grid of bars, one row per track and one 20 × 20 cell per
// bar, with a names pane on the left and a bar numbers pane along the top, all three kept at
// the same scroll position. The main window's bar commands read the selection and the cursor
// set with the mouse in the grid. It gets PM_TIME, PM_STOP, PM_CHANGETRACK, PM_CHANGEBARS and
// PM_CHANGENOTE from the main window and passes them on to its panes. User-interface thread.
#include <cstdint>
#include <string>

#include "ui/window.h"

class TSeqWindow;
class TSong;
class TStatic;
class TBarViewWindow;
class TBarNumWindow;
class TBarNamesWindow;

/// Codes of PM_UPDATE: the pane whose scroll position moved.
constexpr int BARPANE_VIEW = 101;
constexpr int BARPANE_NAMES = 102;
constexpr int BARPANE_NUM = 103;

class TBarWindow : public TWindow {
public:
    TBarWindow(TSeqWindow* parent, const std::string& title);

    std::string GetClassName() const override { return "SEQ:BAR"; }
    void GetWindowClass(TWindowClass& wc) const override;
    const TMessageMap& MessageMap() const override;
    void SetupWindow() override;

    /// The main window's song (null when none).
    TSong* Song() const;
    /// 1 normally; 0 while PMUpdate moves the panes.
    int Update() const { return bUpdate; }

    // The selection and the cursor of the grid, read by the bar commands.
    /// The first selected bar index (0 when nothing is selected).
    std::int32_t SelFirst() const;
    /// The last selected bar index, inclusive (−1 when nothing is selected).
    std::int32_t SelLast() const;
    /// The selected track index (0 when nothing is selected).
    int SelTrack() const;
    /// The cursor's track index (−1 without cursor).
    int CurTrack() const;
    /// The 1-based number of the bar before which the cursor stands (−1 without cursor).
    std::int32_t CurPlace() const;

    /// A pane tells that its scroll position may have moved (from its Paint): posts
    /// PM_UPDATE (code) when it differs from the position the panes share.
    void PaneScrolled(int code, long xPos, long yPos);

    void WMSize(TMessage& m);
    void PMTime(TMessage& m);
    void PMStop(TMessage& m);
    void PMUpdate(TMessage& m);
    void PMChangeTrack(TMessage& m);
    void PMChangeBars(TMessage& m);
    void PMChangeNote(TMessage& m);

    TSeqWindow* Parent;
    int nNamesWide;   ///< width of the names pane: nLetterWide × 20 + 30
    int nLetterWide;  ///< pixels per letter; the names pane's horizontal scroll unit
    int bUpdate;
    TBarViewWindow* BarViewWindow;
    TBarNumWindow* BarNumWindow;
    TBarNamesWindow* BarNamesWindow;
    TStatic* BarWndTitle;

private:
    // The ranges of the three panes from the song's bars and tracks.
    void SetPaneRanges(bool namesScroll);

    // The scroll position the panes share (grid columns, rows).
    long syncX_ = 0;
    long syncY_ = 0;
};
