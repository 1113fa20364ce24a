#pragma once
// TSongDialog "SONG_DIALOG": the song's title, tempo, master volume, transposition,
// metronome and master loop, with its meter and division shown, and the meter's numerator and
// denominator to type. The scroll bars and boxes change the song at once; typed values reach
// it when a field is left, on Enter and on closing. The tempo field shows beats per minute
// with two decimals where the tempo is not whole, and takes decimals. A new meter rebuilds the
// bars of every track with each event at its tick (refused while the song plays). Every
// change of title, tempo, meter, volume or transposition marks the song modified.
// Without a song (after File Close) every handler does nothing. User-interface thread.
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/edit.h"
#include "ui/scrollbar.h"
#include "ui/static.h"

class TSeqWindow;
class TSong;
class TSongDialog;

/// An edit field of the dialog: Enter commits and keeps the caret in the field, losing the
/// focus commits, Escape drops what was typed and closes the dialog.
class TEditBox : public TEdit {
public:
    TEditBox(TSongDialog* parent, int id, int limit);
    const TMessageMap& MessageMap() const override;
    void WMChar(TMessage& m);
    void WMKeyDown(TMessage& m);
    void WMKillFocus(TMessage& m);
    TSongDialog* Parent;
};

/// The metronome and loop boxes.
class TSongCheck : public TCheckBox {
public:
    TSongCheck(TSongDialog* parent, int id);
    const TMessageMap& MessageMap() const override;
    void BNClicked(TMessage& m);
    TSongDialog* Parent;
};

class TSongDialog : public TDialog {
public:
    TSongDialog(TSeqWindow* parent, const std::string& templateName);

    std::string GetClassName() const override;
    void GetWindowClass(TWindowClass& wc) const override;
    const TMessageMap& MessageMap() const override;
    void SetupWindow() override;
    bool CanClose() override;
    /// Enter on CLOSE and Escape: commit, then close.
    void Ok(TMessage& m) override;
    void Cancel(TMessage& m) override;

    /// The main window's song, or null.
    TSong* Song();
    /// Commits the fields typed into.
    void Update();
    void CloseButtonMsg();
    void HandleTempoBarMsg();
    void HandleVolumeBarMsg();
    void HandleTransposeBarMsg();
    void CheckClicked(TSongCheck& box);
    /// Shows the song's title, tempo, volume and transposition (again).
    void ShowSong();
    /// PM_CHANGESONG: an Undo or Redo changed them.
    void PMChangeSong();

    TSeqWindow* Parent;
    TSongCheck* MetroCheck;
    TSongCheck* LoopCheck;
    TScrollBar* TempoBar;
    TScrollBar* VolumeBar;
    TScrollBar* TransposeBar;
    TButton* CloseButton;
    TEditBox* EditTitle;
    TEditBox* EditTempo;
    TEditBox* EditVolume;
    TEditBox* EditTranspose;
    TStatic* StaticMeter;
    TStatic* StaticDivision;
    TEditBox* EditMeterUp;
    TEditBox* EditMeterDown;

private:
    void SetTempo(TSong& s, int v);
    void SetTempoBpm(TSong& s, double bpm);
    // The meter typed into the two fields, when both are usable and differ from the song's.
    void SetMeter(TSong& s, int numerator, int denominator);
    void ShowMeter(TSong& s);
    void SetVolume(TSong& s, int v);
    void SetTranspose(TSong& s, int v);
    static void Restore(TEditBox& e);
    bool updating_ = false;
};
