#pragma once
// TAboutDialog: the About box from template "ABOUT_DIALOG" (picture 1700, the program icon,
// OK). Run modally by Help About and once at start. User-interface thread.
#include "ui/dialog.h"

class TSeqWindow;

class TAboutDialog : public TDialog {
public:
    TAboutDialog(TSeqWindow* parent, const std::string& templateName);
    const TMessageMap& MessageMap() const override;
    void HandleOK();

    TSeqWindow* Parent;
};
