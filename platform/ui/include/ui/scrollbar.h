#pragma once
// TScrollBar: a horizontal or vertical scroll bar control with a range and a position. A click
// on an arrow moves by the line step (1), in the page area by the page step (10 unless set),
// dragging the thumb follows the pointer; after each change the parent is notified with the
// position already moved: SB_LINEUP/DOWN, SB_PAGEUP/DOWN, SB_THUMBTRACK while dragging,
// SB_THUMBPOSITION at release.
#include "ui/control.h"

class ZUI_API TScrollBar : public TControl {
public:
    TScrollBar(TWindow* parent, int id, int x, int y, int w, int h, bool horizontal);
    TScrollBar(TWindow* parent, int id);
    void ApplyTemplate(const TControlTemplate& t, const TRect& pixels) override;

    void SetRange(int min, int max);
    void GetRange(int& min, int& max) const;
    /// Moves the thumb, clamped to the range; no notification.
    void SetPosition(int pos);
    int GetPosition() const;
    void SetLineMagnitude(int step);
    void SetPageMagnitude(int step);
    bool IsHorizontal() const { return horizontal_; }

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    bool horizontal_;
    int min_ = 0, max_ = 100, pos_ = 0, line_ = 1, page_ = 10;
};
