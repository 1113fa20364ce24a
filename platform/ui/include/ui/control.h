#pragma once
// TControl: the base of the controls. A control is a child window with an id whose
// notifications (clicks, changes, scroll actions) go first to its own message map
// (Message(WM_NOTIFY_CONTROL, …), TMessage::Code tells which) and, unless that handler
// consumes them, to its parent's map: Notify(id), or Command(id) for clicks.
// User-interface thread.
#include <string>

#include "ui/templates.h"
#include "ui/window.h"

class ZUI_API TControl : public TWindow {
public:
    /// A control at (x, y) of w × h pixels in the parent's client area.
    TControl(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h);
    /// A control bound to control `id` of the parent dialog's template (which gives the rest).
    TControl(TWindow* parent, int id);

    /// Takes rectangle (already in pixels), text and styles from a template control.
    virtual void ApplyTemplate(const TControlTemplate& t, const TRect& pixels);
    void SetText(const std::string& text);
    std::string GetText() const;
    /// Sends notification `code` to the control's own map, then to the parent.
    void Notify(int code);

protected:
    void GetWindowClass(TWindowClass& wc) const override;
    /// Installs the input filter on the toolkit control (every control widget calls it).
    void Watch(QWidget* w);
    virtual void ApplyText(const std::string& text) { (void)text; }
    virtual std::string ReadText() const { return text_; }
    void AfterCreateWidgets() override;

    std::string text_;
    std::vector<std::string> templateStyles_;
    bool HasTemplateStyle(std::string_view s) const;
};
