/*
 * Draws a button from pictures. The constructor points every state's up and down pictures at two
 * default bitmaps, and SetupWindow paints those defaults. DrawButton copies the current state's
 * picture for the pressed or released look.
 */
#include "frame/bitbutton.h"

#include <algorithm>

#include "ui/dc.h"

TBitButton::TBitButton(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h, bool isDefault,
                       int states)
    : TButton(parent, id, text, x, y, w, h, isDefault), nStatesNum(std::clamp(states, 1, kMaxStates))
{
    // Each bitmap is at least 1 by 1, so a zero-size button still gets bitmaps.
    hbmDefUp = TBitmap::Create(std::max(w, 1), std::max(h, 1), true);
    hbmDefDown = TBitmap::Create(std::max(w, 1), std::max(h, 1), true);
    SetOwnerDraw(true);
    Attr.Style |= Style::ClipSiblings;
    for (auto& pictures : hbmBM) {
        pictures[0] = hbmDefUp;
        pictures[1] = hbmDefDown;
    }
}

void TBitButton::SetupWindow()
{
    TButton::SetupWindow();
    const TRect r = GetClientRect();
    for (int down = 0; down < 2; ++down) {
        // Pass 0 paints the up default and pass 1 the down one, both at the client size.
        TDC dc(down ? hbmDefDown : hbmDefUp);
        dc.PatBlt(0, 0, r.w, r.h, TRop::Whiteness);
        dc.SelectPen({kBlack, 2});
        dc.SelectBrush({down ? kWhite : kBlack});
        dc.Rectangle(0, 0, r.w, r.h);
    }
}

void TBitButton::SetBM(int state, int updown, const TBitmap& bitmap)
{
    // Any state up to kMaxStates is accepted, even past the button's own count.
    if (state < 1 || state > kMaxStates || updown < 0 || updown > 1) return;
    hbmBM[state - 1][updown] = bitmap;
}

void TBitButton::SetState(int state)
{
    if (state < 1 || state > nStatesNum) return;
    nState = state - 1;
    Redraw();
}

void TBitButton::DrawButton(TDC& dc, bool down)
{
    const TRect r = GetClientRect();
    dc.BitBlt(0, 0, r.w, r.h, hbmBM[nState][down ? 1 : 0], 0, 0, TRop::SrcCopy);
}
