#pragma once
// The two side panes of the bar window: TBarNamesWindow "SEQ:BAR:NAMES" lists each track's
// number and name beside its row of the grid; TBarNumWindow "SEQ:BAR:NUM" labels every fifth
// bar above the grid. Both paint only their exposed part and scroll with the grid.
// User-interface thread.
#include "ui/gdi.h"
#include "ui/window.h"

class TBarWindow;
class TSong;

class TBarNamesWindow : public TWindow {
public:
    explicit TBarNamesWindow(TBarWindow* parent);
    std::string GetClassName() const override { return "SEQ:BAR:NAMES"; }
    void GetWindowClass(TWindowClass& wc) const override;
    const TMessageMap& MessageMap() const override;
    void Paint(TDC& dc, const TRect& rect) override;
    TSong* Song() const;
    /// Kind 3: row k shows its track's new name; kinds 1 and 2: the rows from k on change.
    void PMChangeTrack(TMessage& m);

    TBarWindow* Parent;
};

class TBarNumWindow : public TWindow {
public:
    explicit TBarNumWindow(TBarWindow* parent);
    std::string GetClassName() const override { return "SEQ:BAR:NUM"; }
    void GetWindowClass(TWindowClass& wc) const override;
    const TMessageMap& MessageMap() const override;
    void Paint(TDC& dc, const TRect& rect) override;
    TSong* Song() const;
    /// The labels from bar index lParam on are drawn again.
    void PMChangeBars(TMessage& m);

    TBarWindow* Parent;
    TFont hfontNum;
};
