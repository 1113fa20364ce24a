#pragma once
// TButton: a push button whose click reaches the parent as command `id` (or Notify(id)).
// An owner-drawn button paints itself through DrawButton. TCheckBox: an automatic check box.
#include "ui/control.h"

class ZUI_API TButton : public TControl {
public:
    TButton(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h, bool isDefault = false);
    TButton(TWindow* parent, int id);
    void ApplyTemplate(const TControlTemplate& t, const TRect& pixels) override;

    bool IsDefault() const { return default_; }
    /// Owner-drawn buttons show only what DrawButton draws.
    void SetOwnerDraw(bool ownerDraw) { ownerDraw_ = ownerDraw; }
    bool IsOwnerDraw() const { return ownerDraw_; }
    /// Draws the button at its client size; down while it is pressed. Owner-drawn buttons only.
    virtual void DrawButton(TDC& dc, bool down);
    /// Redraws now.
    void Redraw();
    /// Presses the button as a click does (its command reaches the parent); false when it is
    /// not on screen or is disabled.
    bool Click();

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void ApplyText(const std::string& text) override;

private:
    bool default_;
    bool ownerDraw_ = false;
};

class ZUI_API TCheckBox : public TControl {
public:
    TCheckBox(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h);
    TCheckBox(TWindow* parent, int id);
    /// 1 checked, 0 not.
    int GetCheck() const;
    void SetCheck(int state);
    void Check() { SetCheck(1); }
    void Uncheck() { SetCheck(0); }

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void ApplyText(const std::string& text) override;

private:
    int pending_ = 0;
};
