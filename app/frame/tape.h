#pragma once
// TTapeDialog: the transport panel "TAPE" at the top left of the main window: record, play,
// stop, pause, go to start and end, the place bar choosing the start bar, and the position
// display. It owns no song data: it calls the song or posts PM_START and PM_RECORD to the main
// window, and shows the positions the main window forwards. User-interface thread.
#include "ui/dialog.h"
#include "ui/scrollbar.h"
#include "ui/static.h"

class TSeqWindow;
class TSong;

class TTapeDialog : public TDialog {
public:
    TTapeDialog(TSeqWindow* parent, const std::string& templateName);

    std::string GetClassName() const override;
    const TMessageMap& MessageMap() const override;
    void SetupWindow() override;
    /// The panel stays: Enter and Escape do not end it.
    void Ok(TMessage&) override {}
    void Cancel(TMessage&) override {}

    /// The current song, or null.
    TSong* Song();
    /// The place bar's range becomes 0 .. bars − 1 of the song (nothing without a song).
    void SetSongRange();
    /// The display and the place bar go back to the start (another song, or none).
    void ShowStart();

    void TapeRecord();
    void TapePlay();
    void TapeStop();
    void TapePause();
    void TapeHome();
    void TapeEnd();
    void TapeHandlePlaceBar();
    void PMTime(TMessage& m);
    void PMStop(TMessage& m);

    TSeqWindow* Parent;
    TStatic* Clock;
    TScrollBar* PlaceBar;
};
