#pragma once
// TListBoxControl: a list box of text lines in the order they are added (never sorted). It is
// a TListBox of the platform core, so library code appends lines to it without the window
// library. Notifications: LBN_SELCHANGE, LBN_DBLCLK. Mouse and key messages reach its message
// map (WM_KEYDOWN for the keys pressed while it has the focus).
#include "core/listbox.h"
#include "ui/control.h"

class ZUI_API TListBoxControl : public TControl, public TListBox {
public:
    TListBoxControl(TWindow* parent, int id, int x, int y, int w, int h);
    TListBoxControl(TWindow* parent, int id);

    int AddString(const char* text) override;  ///< appends; returns the index
    void ClearList();
    int GetCount() const;
    std::string GetString(int index) const;
    int GetSelIndex() const;  ///< −1 when nothing is selected
    void SetSelIndex(int index);
    std::string GetSelString() const;  ///< "" when nothing is selected
    /// Every line measured for itself (before creation): no line is cut, a line wider than
    /// the box scrolls sideways. Off by default: long listings then lay out at once, every
    /// line as wide as the first.
    void SetWholeLines(bool whole) { wholeLines_ = whole; }
    /// The width, in pixels, that shows its longest line whole beside the vertical scroll bar
    /// (0 before it is created).
    int WidthForLines() const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    std::vector<std::string> pending_;  // lines added before the control was created
    int pendingSel_ = -1;
    bool wholeLines_ = false;
};
