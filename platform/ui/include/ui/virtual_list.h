#pragma once
// TVirtualListControl: a list box whose lines are kept by its owner in a TListLines, which it
// asks only for the lines in view. Millions of lines cost the toolkit nothing per line in
// memory: no item and no string per line, every row of the same height. Lines are never
// sorted. Notifications, selection and accessors are those of TListBoxControl:
// LBN_SELCHANGE, LBN_DBLCLK.
// Lines appended to the TListLines directly (many at once, by library code) appear when
// LinesChanged() is called; lines added through the control appear at once.
// User-interface thread.
#include <string>

#include "core/listbox.h"
#include "ui/control.h"

class ZUI_API TVirtualListControl : public TControl, public TListBox {
public:
    /// A list showing lines, which must outlive the control.
    TVirtualListControl(TWindow* parent, int id, TListLines& lines, int x, int y, int w, int h);
    ~TVirtualListControl() override;

    int AddString(const char* text) override;  ///< appends to the lines; returns the index
    void ClearList();                          ///< clears the lines
    /// Shows what was appended to the lines since the control last looked (all of it again
    /// when there are fewer lines than it showed). One update, whatever the number of lines.
    void LinesChanged();
    int GetCount() const;
    std::string GetString(int index) const;
    int GetSelIndex() const;  ///< −1 when nothing is selected
    void SetSelIndex(int index);
    std::string GetSelString() const;  ///< "" when nothing is selected
    TListLines& Lines() const { return lines_; }

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    class TModel;
    TListLines& lines_;
    TModel* model_ = nullptr;  // owned by the view once created
    int pendingSel_ = -1;
};
