#pragma once
// The two rulers of a note window: TNotePitchWindow "SEQ:NOTE:NAMES" at the left (a label per
// pitch row; its own horizontal scroll bar switches between names and numbers) and
// TNoteNumWindow "SEQ:NOTE:NUM" at the top (the bar numbers; a click centres the view on the
// first note of that bar). Both follow the note view's scroll position.
// User-interface thread only.
#include "ui/gdi.h"
#include "ui/window.h"

class TNoteWindow;

class TNotePitchWindow : public TWindow {
public:
    static constexpr int kId = 102;
    static constexpr int kColumn = 40;  ///< width of one label column (names, numbers)

    explicit TNotePitchWindow(TNoteWindow* parent);
    std::string GetClassName() const override;
    void GetWindowClass(TWindowClass& wc) const override;
    void Paint(TDC& dc, const TRect& rect) override;

    TNoteWindow* Parent;
    TFont hfontPitch;
};

class TNoteNumWindow : public TWindow {
public:
    static constexpr int kId = 103;

    explicit TNoteNumWindow(TNoteWindow* parent);
    std::string GetClassName() const override;
    void GetWindowClass(TWindowClass& wc) const override;
    const TMessageMap& MessageMap() const override;
    void Paint(TDC& dc, const TRect& rect) override;
    void PMChangeBars(TMessage& m);
    void WMLButtonDown(TMessage& m);

    TNoteWindow* Parent;
    TFont hfontNum;
};

/// The label of pitch p in the names column: a pitch-class name, or "C" and the octave.
std::string PitchName(int p);
