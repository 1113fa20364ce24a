/*
 * The About box: its OK command closes the dialog with IDOK, and every other message follows the
 * dialog's own map.
 */
#include "frame/about.h"

#include "newres.h"
#include "frame/seq.h"

TAboutDialog::TAboutDialog(TSeqWindow* parent, const std::string& templateName)
    : TDialog(parent, templateName), Parent(parent)
{
}

const TMessageMap& TAboutDialog::MessageMap() const
{
    static const TMessageMap map = TMessageMap(&TDialog::MessageMap()).Command(IDC_ABOUT_OK, &TAboutDialog::HandleOK);
    return map;
}

void TAboutDialog::HandleOK() { CloseWindow(IDOK); }
