#pragma once
// TBitButton: a push button drawn entirely from pictures, with 1 to 3 states and an up and a
// down picture per state. The owner supplies the pictures (SetBM, still owned by the owner)
// and switches the state; pictures never set show the defaults: all black at rest, white with
// a black frame while pressed. Its click reaches the parent as the command of its id.
// User-interface thread.
#include "ui/button.h"
#include "ui/gdi.h"

class TBitButton : public TButton {
public:
    static constexpr int kMaxStates = 3;

    /// states: 1 to 3; other numbers are brought into that range.
    TBitButton(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h, bool isDefault,
               int states);

    void SetupWindow() override;
    /// The picture of state (from 1) for updown 0 (up) or 1 (down); not redrawn.
    void SetBM(int state, int updown, const TBitmap& bitmap);
    /// 1 ≤ state ≤ number of states: the state becomes current and the button is redrawn;
    /// otherwise nothing.
    void SetState(int state);
    int GetState() const { return nState + 1; }
    int GetStatesNum() const { return nStatesNum; }
    /// Copies the picture of the current state (down or up) at the client size.
    void DrawButton(TDC& dc, bool down) override;

    const TBitmap& DefaultUp() const { return hbmDefUp; }
    const TBitmap& DefaultDown() const { return hbmDefDown; }

private:
    int nStatesNum;
    int nState = 0;
    TBitmap hbmDefUp;
    TBitmap hbmDefDown;
    TBitmap hbmBM[kMaxStates][2];
};
