#pragma once
// TNoteViewWindow "SEQ:NOTE:VIEW": the roll itself, scrolled by whole bars and pitch rows. It
// paints only the exposed area (background tiles and the notes of the exposed bars and rows),
// edits notes with the mouse (insert, move, lengthen, shorten, erase; a double click opens
// Enter Note), shows the playing note in red, and shows a recording's notes as they arrive.
// User-interface thread only.
#include <memory>
#include <optional>
#include <vector>

#include "editors/history/song_edit.h"
#include "ui/window.h"

class TNoteWindow;
class TEditNote;
class TTrack;
class TNote;

class TNoteViewWindow : public TWindow {
public:
    static constexpr int kId = 101;

    TNoteViewWindow(TNoteWindow* parent);
    ~TNoteViewWindow() override;

    std::string GetClassName() const override;
    void GetWindowClass(TWindowClass& wc) const override;
    const TMessageMap& MessageMap() const override;
    void Paint(TDC& dc, const TRect& rect) override;
    /// Ends the play display if it runs; always true.
    bool CanClose() override;

    /// The roll scrolls down only until its lowest row and the line under it are in view: the
    /// vertical range of the view and of the pitch ruler follow the view's height.
    void FitRows();

    // Play display.
    void PlaySetup();
    void PlayFinish();
    bool PlayHeld() const { return hdcTime.has_value(); }
    int PlaySetups() const { return nPlaySetups; }
    void DrawTime(TDC& dc, bool normal);

    // Status strip through the note window.
    /// Ends a drag in progress at once: a note the hand took up goes back where it was. Called
    /// before the song starts playing or recording, which forbid editing until they end (the
    /// release would otherwise find editing refused and leave the note out of the song).
    void SettleEdit();
    void SetPlaceNoEdit(const TEditNote& e, long x);
    void SetPlaceEdit(const TEditNote& e, long x);

    /// A note delivered by PM_RECORDNOTE, copied when it arrived (the recording's window draws
    /// only these: the track itself is being appended to by the input thread); also the note
    /// PM_NOTE lit. bar is the note's column, start its tick in that bar.
    struct TRecorded {
        long bar, start, duration;
        int pitch;
    };
    /// The values of a PM_NOTE or PM_RECORDNOTE in this window's bars (bar not wrapped).
    TRecorded Shown(const TMessage& m) const;
    const std::vector<TRecorded>& Recorded() const { return recorded; }

    /// A drag of the selection in progress: by how much it would move (or lengthen) the notes.
    struct TGroupDrag {
        bool active = false;
        bool resize = false;
        long ticks = 0;
        int semitones = 0;
    };
    TGroupDrag GroupDrag() const { return drag_; }
    /// The rubber band in progress (roll pixels), if any.
    bool BandActive() const { return band_; }

    void PMChangeBars(TMessage& m);
    void PMStop(TMessage& m);
    void PMTime(TMessage& m);
    void PMNote(TMessage& m);
    void PMRecordNote(TMessage& m);
    void WMMouseMove(TMessage& m);
    void WMLButtonUp(TMessage& m);
    void WMLButtonDown(TMessage& m);
    void WMLButtonDblClk(TMessage& m);
    void WMSetCursor(TMessage& m);
    void WMSize(TMessage& m);
    void WMKeyDown(TMessage& m);
    void WMMouseWheel(TMessage& m);
    void WMRButtonDown(TMessage& m);

    TNoteWindow* Parent;
    std::unique_ptr<TEditNote> EditNote;
    /// The playing note shown in red (from the last PM_NOTE), if any.
    std::optional<TRecorded> Playing;
    bool CAPTURE = false;
    /// The history step of the gesture in progress: opened by the press that begins an edit,
    /// closed when the note is down again (release, double click's dialog, SettleEdit).
    THeldEdit HeldEdit;

private:
    /// Opens HeldEdit on the window's track.
    void BeginEdit();
    /// A context on the retained image with the view origin set (roll coordinates).
    TDC ViewDC();
    bool CanEdit() const;
    /// CanEdit at a press; a refused press shows why in the status strip.
    bool MayEditAtPress();
    /// The gesture in progress was allowed to edit at its press.
    bool editing = false;
    /// Puts back the note of the Enter Note dialog (edited or as it was).
    void RunEnterNote();
    void ReleaseEdit(long x, long y);

    // The hand mode's selection gestures (note_view_select.cpp): true when the press was taken.
    bool SelectPress(const TMessage& m, long x, long y);
    bool SelectMove(long x, long y);
    bool SelectRelease(const TMessage& m, long x, long y);
    void DrawBand(TDC& dc) const;
    bool band_ = false;
    bool bandAdds_ = false;
    long bandX0_ = 0, bandY0_ = 0, bandX1_ = 0, bandY1_ = 0;
    TGroupDrag drag_;
    bool dragPending_ = false;  ///< a press on a selected note: a drag once the mouse moves
    long dragX0_ = 0, dragY0_ = 0;
    long anchorStart_ = 0, anchorEnd_ = 0;  ///< the pressed note's absolute start and end

    std::optional<TDC> hdcTime;
    int nPlaySetups = 0;
    std::vector<TRecorded> recorded;
};
