#include "editors/tracks/list_dialog.h"

#include "editors/tracks/instrument_list.h"
#include "editors/tracks/track_layout.h"
#include "editors/tracks/track_window.h"
#include "frame/paths.h"
#include "frame/seq.h"
#include "newres.h"
#include "ui/provider.h"

TListDialog::TListDialog(TTrackWindow* parent, const std::string& templateName)
    : TDialog(parent, templateName), Parent(parent)
{
    ListBox = new TListBoxControl(this, IDC_LISTBOX);
    ListBox->SetWholeLines(true);
    CancelButton = new TButton(this, IDC_LIST_CANCEL);
    OKButton = new TButton(this, IDC_LIST_OK);
}

const TMessageMap& TListDialog::MessageMap() const
{
    static const TMessageMap map = TMessageMap(&TDialog::MessageMap())
                                       .Command(IDC_LIST_OK, &TListDialog::HandleOK)
                                       .Command(IDC_LIST_CANCEL, &TListDialog::HandleCancel)
                                       .Notify(IDC_LISTBOX, &TListDialog::ListNotify)
                                       .Message(WM_LBUTTONDBLCLK, &TListDialog::WMLButtonDblClk);
    return map;
}

void TListDialog::SetupWindow()
{
    TDialog::SetupWindow();
    const std::vector<std::string> names = tracks::ReadInstrumentList(FindInstrumentList(Parent->Parent->WorkingDir));
    hasNames_ = !names.empty();
    if (!hasNames_) {
        ListBox->AddString("ERROR");
        return;
    }
    for (const std::string& n : names) ListBox->AddString(n.c_str());
    FitNames();
    TSong* s = Parent->Song();
    const TEditTrack* e = Parent->OpenEdit();
    const TTrack* t = s && e ? s->GetTrack(e->MyYNumber) : nullptr;
    if (t) ListBox->SetSelIndex(t->GetProgram());
}

void TListDialog::FitNames()
{
    // The dialog grows to the right until the longest name shows whole; the buttons move along.
    const TRect list = ListBox->GetWindowRect();
    const int grow = ListBox->WidthForLines() - list.w;
    if (grow <= 0) return;
    ListBox->MoveWindow(list.x, list.y, list.w + grow, list.h);
    for (TButton* b : {OKButton, CancelButton}) {
        const TRect r = b->GetWindowRect();
        b->MoveWindow(r.x + grow, r.y, r.w, r.h);
    }
    // The size the template gave (the widgets are not laid out yet while the dialog is set up).
    MoveWindow(Attr.X, Attr.Y, Attr.W + grow, Attr.H);
}

void TListDialog::Ok(TMessage&) { HandleOK(); }
void TListDialog::Cancel(TMessage&) { HandleCancel(); }

void TListDialog::ListNotify(TMessage& m)
{
    if (m.Code == LBN_DBLCLK) HandleOK();
}

void TListDialog::WMLButtonDblClk() { HandleOK(); }

void TListDialog::HandleOK()
{
    const int sel = ListBox->GetSelIndex();
    if (sel < 0) {
        ShowMessageBox(this, "Select an item or Press Cancel", "ERROR", MB_OK);
        return;
    }
    // Without the list file there is nothing to choose: OK leaves everything as it was.
    if (!hasNames_) {
        HandleCancel();
        return;
    }
    if (Parent->OpenEdit() && Parent->Song()) {
        std::string line = ListBox->GetString(sel);
        if (line.size() > 51) line.resize(51);
        // The track window opens the history's step, then sets the program and the name.
        Parent->CommitListChoice(sel, tracks::InstrumentName(line));
    }
    CloseWindow(IDOK);
}

void TListDialog::HandleCancel() { CloseWindow(IDCANCEL); }
