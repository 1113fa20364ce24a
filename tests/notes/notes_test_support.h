#pragma once
// Shared by the note window tests: a main window that records the PM_CHANGENOTE and
// PM_CHANGEBARS messages it handles, a note window opened through Display Notes, real mouse
// input on the roll in roll coordinates, and the track's structure check.
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "app.h"
#include "app_test_support.h"
#include "editors/notes/note_window.h"
#include "invariants.h"

class TNotesMain : public TSeqWindow {
public:
    TNotesMain() : TSeqWindow("Zelmora") {}
    const TMessageMap& MessageMap() const override;
    void ChangeNote(TMessage& m);
    void ChangeBars(TMessage& m);
    std::vector<TPosted> changes;  ///< PM_CHANGENOTE and PM_CHANGEBARS, in order
};

/// Makes and creates the main window (answering the About dialog).
std::unique_ptr<TNotesMain> MakeNotesMain();
/// Opens the note window of track i with Display Notes, as a user does.
TNoteWindow* DisplayNotes(TSeqWindow& w, int track);
/// The widget the note view draws on and gets the mouse on.
QWidget* ViewSurface(const TNoteWindow& nw);
QWidget* SurfaceOf(const TWindow& w);

/// Real mouse input on the note view at roll coordinates (scroll position taken off).
QPoint ToView(const TNoteWindow& nw, long x, long y);
void PressAt(TNoteWindow& nw, long x, long y);
void MoveTo(TNoteWindow& nw, long x, long y);
void ReleaseAt(TNoteWindow& nw, long x, long y);
void ClickAt(TNoteWindow& nw, long x, long y);
void DragOnRoll(TNoteWindow& nw, long x1, long y1, long x2, long y2);
void DoubleClickAt(TNoteWindow& nw, long x, long y);
/// The y of the middle of the row of pitch p.
long RowY(int pitch);
/// A click on a child control of a window (a button) with the real mouse.
void ClickControl(TWindow& control);

/// The colour of a roll pixel in the note view's retained picture (after painting).
TColor RollPixel(TNoteWindow& nw, long x, long y);

/// Fails the current test unless the track's structure is sound.
#define CHECK_TRACK(track)                                                          \
    do {                                                                            \
        const testing::AssertionResult ok_ = TrackIsConsistent(track);              \
        QVERIFY2(static_cast<bool>(ok_), ok_.message());                            \
    } while (0)
