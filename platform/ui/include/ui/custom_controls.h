#pragma once
// The custom controls of the dialog templates: push buttons drawn from pictures chosen by
// their control id (bitmap id + 1000 normally, id + 3000 while pressed), a bitmap panel
// (picture id + 1000), a shaded group panel that stays behind the other controls, and a
// static icon by resource name. Their check box is the plain TCheckBox.
#include "ui/button.h"
#include "ui/static.h"

class ZUI_API TBitmapButton : public TButton {
public:
    TBitmapButton(TWindow* parent, int id, int x, int y, int w, int h);
    TBitmapButton(TWindow* parent, int id);
    void DrawButton(TDC& dc, bool down) override;
    /// The resource numbers of the pictures of control id.
    static int NormalPicture(int id) { return id + 1000; }
    static int PressedPicture(int id) { return id + 3000; }

protected:
    void AfterCreateWidgets() override;

private:
    TBitmap normal_, pressed_;
};

class ZUI_API TBitmapPanel : public TControl {
public:
    TBitmapPanel(TWindow* parent, int id, int x, int y, int w, int h);
    TBitmapPanel(TWindow* parent, int id);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
};

class ZUI_API TShadePanel : public TControl {
public:
    TShadePanel(TWindow* parent, int id, int x, int y, int w, int h);
    TShadePanel(TWindow* parent, int id);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
};

/// Shows the icon resource named by its text.
class ZUI_API TIconStatic : public TControl {
public:
    TIconStatic(TWindow* parent, int id, const std::string& iconName, int x, int y, int w, int h);
    TIconStatic(TWindow* parent, int id);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
};
