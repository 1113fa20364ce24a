#pragma once
// TDialog: a window built from a dialog template of the resources (caption, style, place and
// size in dialog units, controls). Controls constructed by the derived class with a template
// control's id are bound to it; the other template controls get plain library objects.
// A dialog with the "child" style is a captioned frame in the main window; otherwise it is a
// popup window of its own. Execute runs it modally through the dialog provider; Create shows it
// modelessly. Commands IDOK and IDCANCEL (buttons 1 and 2, Enter on the default button,
// Escape, the close box) call Ok and Cancel. The keyboard works the same in every dialog,
// popup or child: Return that no control of the dialog takes presses the push button that has
// the focus, else the default button, else sends IDOK; Escape sends IDCANCEL.
// User-interface thread.
#include <string>

#include "ui/templates.h"
#include "ui/window.h"

class TButton;

class ZUI_API TDialog : public TWindow {
public:
    TDialog(TWindow* parent, const std::string& templateName);

    const std::string& TemplateName() const { return name_; }
    /// The template, or null when the resource is missing.
    const TDialogTemplate* Template() const { return template_; }
    /// The base units of the template's font.
    TBaseUnits BaseUnits() const { return base_; }

    /// Runs the dialog modally (through the dialog provider) and returns its result: the id
    /// given to CloseWindow (IDOK, IDCANCEL, …). Afterwards the window is gone from the screen;
    /// the object stays (owned by its parent) and may be run again.
    int Execute();
    bool IsModal() const { return modal_; }
    /// Ends the dialog with `result`: a modal run returns it; a modeless dialog is destroyed.
    void CloseWindow(int result);
    using TWindow::CloseWindow;
    int Result() const { return result_; }

    /// IDOK: asks CanClose, then ends with IDOK.
    virtual void Ok(TMessage& m);
    /// IDCANCEL: ends with IDCANCEL.
    virtual void Cancel(TMessage& m);
    /// The button Return presses now: the push button with the focus, else the default
    /// button (null when there is none on screen).
    TButton* ReturnButton() const;

    const TMessageMap& MessageMap() const override;
    std::string GetClassName() const override;
    void GetWindowClass(TWindowClass& wc) const override;
    void DefWndProc(TMessage& m) override;

    // Provider side of a modal run: BeginModal builds the window, RunModalLoop waits for its
    // end, EndModal takes it off the screen. Scripted providers call BeginModal and EndModal.
    bool BeginModal();
    int RunModalLoop();
    void EndModal();

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void CreateFrame() override;

private:
    void BindControls();
    // Return and Escape that reached the dialog itself: true when taken.
    bool DialogKey(int key);

    std::string name_;
    const TDialogTemplate* template_ = nullptr;
    TBaseUnits base_;
    bool modal_ = false;
    bool bound_ = false;
    int result_ = IDCANCEL;
};

/// The base units of a template font (face and points, empty face: the application font).
ZUI_API TBaseUnits BaseUnitsOfFont(const std::string& face, int points);
