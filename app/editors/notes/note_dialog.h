#pragma once
// TNoteDialog: Enter Note ("NOTE1_DIALOG": bar, start, pitch, length and velocity of one note)
// and Default Note ("NOTE2_DIALOG": the length and velocity insert mode gives new notes).
// Ok checks every field the user changed; a wrong entry is set back, "unacceptable value" is
// shown and the dialog stays open. Enter Note runs modally while its note is out of the song,
// so nothing can play, save or change the track before the note is back (the note view puts
// it back, edited on OK, as it was on Cancel). Default Note is modeless.
// User-interface thread only.
#include <string>

#include "ui/dialog.h"

class TNoteWindow;
class TEdit;
class TButton;

class TNoteDialog : public TDialog {
public:
    static constexpr int kMaxDigits = 5;       ///< an edit field holds at most 5 characters
    static constexpr long kMaxLength = 32767;  ///< the longest length that can be entered

    TNoteDialog(TNoteWindow* parent, const std::string& templateName, int isDefault, long bar, long start, long length,
                int pitch, int velocity);

    const TMessageMap& MessageMap() const override;
    void SetupWindow() override;
    void Ok(TMessage& m) override;
    void Cancel(TMessage& m) override;

    /// Checks the changed fields and stores them in the new values; false when one was refused.
    bool ReadFields();

    int Default;
    long nBar, nNewBar;
    long nStart, nNewStart;
    long nLength, nNewLength;
    int nVelocity, nNewVelocity;
    int nPitch, nNewPitch;
    TNoteWindow* Parent;
    TEdit* EditBar = nullptr;
    TEdit* EditStart = nullptr;
    TEdit* EditPitch = nullptr;
    TEdit* EditLength = nullptr;
    TEdit* EditVolume = nullptr;

private:
    bool ReadField(TEdit* edit, long low, long high, long& value);
};

/// Control ids of the note dialogs.
constexpr int IDC_NOTE_BAR = 201;
constexpr int IDC_NOTE_START = 202;
constexpr int IDC_NOTE_PITCH = 203;
constexpr int IDC_NOTE_LENGTH = 204;
constexpr int IDC_NOTE_VELOCITY = 205;

/// Puts the note of an Enter Note dialog back into the track of `window`: with the edited
/// values (its length cut at the end of the track) when ok, else with the values it was
/// opened with. Drawn in the note view and announced with PM_CHANGENOTE.
void PutNoteBack(TNoteWindow& window, const TNoteDialog& dialog, bool ok);
