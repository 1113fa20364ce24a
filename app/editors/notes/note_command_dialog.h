#pragma once
// TNoteValuesDialog: the small modal dialogs of the note commands (Quantize, Transpose, the
// velocity commands, Humanize), each a template of the resources with edit fields (ids from
// 201) and at most one check box. Ok asks the command's check whether the texts are
// acceptable; a wrong entry shows "unacceptable value" and the dialog stays open. Return and
// Escape act as in every dialog. User-interface thread only.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/dialog.h"

class TEdit;
class TCheckBox;

class TNoteValuesDialog : public TDialog {
public:
    struct TField {
        int id;
        std::string text;  ///< shown when the dialog opens
    };
    /// checkId: the check box of the template (0: none), checked at first when `checked`.
    TNoteValuesDialog(TWindow* parent, const std::string& templateName, std::vector<TField> fields, int checkId = 0,
                      bool checked = false);

    /// Reads the fields' texts; false refuses them (the dialog stays open).
    std::function<bool(const TNoteValuesDialog&)> Accept;

    /// The text of field id (as typed, after the dialog ended with OK).
    std::string Text(int id) const;
    bool Checked() const { return checked_; }
    TEdit* Field(int id) const;
    TCheckBox* CheckBox() const { return check_; }

    void SetupWindow() override;
    void Ok(TMessage& m) override;

private:
    void Read();
    std::vector<TField> fields_;
    std::map<int, TEdit*> edits_;
    std::map<int, std::string> texts_;
    TCheckBox* check_ = nullptr;
    bool checked_;
};

/// A whole number in low .. high: digits with an optional sign, blanks around ignored.
bool ReadWhole(const std::string& text, long low, long high, long& out);
