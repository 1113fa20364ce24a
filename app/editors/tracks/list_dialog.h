#pragma once
// TListDialog "LIST_DIALOG": the 128 instrument names of the list file, for the instrument or
// program field open in the track window. OK (or a double click) puts the chosen program and
// name into the field and the track and commits the field; Cancel leaves the field open.
// Return picks the selected name as OK does (OK is the default button), Escape cancels.
// Runs modally. User-interface thread.
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/listbox.h"

class TTrackWindow;

class TListDialog : public TDialog {
public:
    TListDialog(TTrackWindow* parent, const std::string& templateName);

    const TMessageMap& MessageMap() const override;
    void SetupWindow() override;
    void Ok(TMessage& m) override;
    void Cancel(TMessage& m) override;
    void HandleOK();
    void HandleCancel();
    void WMLButtonDblClk();
    void ListNotify(TMessage& m);
    /// True when the list file was read (else the list holds the one entry "ERROR").
    bool HasNames() const { return hasNames_; }

    TTrackWindow* Parent;
    TListBoxControl* ListBox;
    TButton* CancelButton;
    TButton* OKButton;

private:
    /// Widens the list, and the dialog with it, so that every name shows whole.
    void FitNames();
    bool hasNames_ = false;
};
