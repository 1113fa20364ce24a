// TNoteValuesDialog: the note commands' dialogs. User-interface thread.
#include "editors/notes/note_command_dialog.h"

#include "ui/button.h"
#include "ui/edit.h"
#include "ui/provider.h"

namespace {
constexpr int kFieldLimit = 12;
}

// One edit is made per field, keyed by id, so a repeated id keeps only the last edit. A check box
// is made only when checkId is nonzero.
TNoteValuesDialog::TNoteValuesDialog(TWindow* parent, const std::string& templateName, std::vector<TField> fields,
                                     int checkId, bool checked)
    : TDialog(parent, templateName), fields_(std::move(fields)), checked_(checked)
{
    for (const TField& f : fields_) edits_[f.id] = new TEdit(this, f.id, kFieldLimit);
    if (checkId) check_ = new TCheckBox(this, checkId);
}

void TNoteValuesDialog::SetupWindow()
{
    TDialog::SetupWindow();
    for (const TField& f : fields_) edits_[f.id]->SetText(f.text);
    if (check_) check_->SetCheck(checked_ ? 1 : 0);
    // Reading at once lets Text and Checked answer the opening values even before Ok.
    Read();
}

void TNoteValuesDialog::Read()
{
    for (const auto& [id, e] : edits_) texts_[id] = e->GetText();
    if (check_) checked_ = check_->GetCheck() != 0;
}

std::string TNoteValuesDialog::Text(int id) const
{
    const auto it = texts_.find(id);
    // An unknown id gives an empty text, which ReadWhole refuses.
    return it == texts_.end() ? std::string() : it->second;
}

TEdit* TNoteValuesDialog::Field(int id) const
{
    const auto it = edits_.find(id);
    return it == edits_.end() ? nullptr : it->second;
}

void TNoteValuesDialog::Ok(TMessage&)
{
    Read();
    // Read runs first so Accept sees what was typed. With no Accept set, every entry is taken.
    if (Accept && !Accept(*this)) {
        ShowMessageBox(this, "unacceptable value", "ERROR", MB_OK);
        return;
    }
    CloseWindow(IDOK);
}

// Only spaces are trimmed, and a single sign is allowed. At most nine digits are accepted, so v
// stays below 10^9 and fits a 32-bit long. Example: " -42 " gives -42; "", "-" and "4 2" give
// false and leave out untouched.
bool ReadWhole(const std::string& text, long low, long high, long& out)
{
    size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    while (n > i && text[n - 1] == ' ') --n;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i >= n || n - i > 9) return false;
    long v = 0;
    for (; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    if (negative) v = -v;
    if (v < low || v > high) return false;
    out = v;
    return true;
}
