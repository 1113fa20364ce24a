#pragma once
// Shared by the bar window tests: songs drawn as rows of bars, the bar window opened by its
// command, real mouse presses and drags on a pane, and the pixels the screen shows of a pane.
#include <QImage>
#include <QPoint>
#include <string>
#include <vector>

#include "../app/app_test_support.h"
#include "editors/bars/bar_view.h"
#include "editors/bars/bar_window.h"
#include "invariants.h"
#include "mm/devices.h"

/// A new song of the main window with one track per row: row "x..x" gives its track four bars
/// with a note (pitch 60, one beat long) at the start of the first and the fourth. Tracks are
/// named "T0", "T1", …
TSong* GridSong(TSeqWindow& w, int division, int meter, const std::vector<std::string>& rows);
/// A song of `tracks` tracks of `bars` bars each, a note in every third bar.
TSong* LargeSong(TSeqWindow& w, int tracks, int bars);
/// The track's bars as a row of the same notation ('x' a bar with events, '.' without).
std::string RowOf(const TTrack& t);

/// Opens the bar window with Display Bars; null when none opened.
TBarWindow* OpenBars(TSeqWindow& w);
/// A real press, moves in steps and a release on the drawing surface of a pane (client pixels).
void DragOn(TWindow* pane, QPoint from, QPoint to);
/// A real click (press and release at one point).
void ClickOn(TWindow* pane, QPoint at);
/// What the screen shows of a pane's drawing surface.
QImage ScreenOf(TWindow* pane);
/// The colour at the centre of grid cell (col, row) as the screen shows it, the grid scrolled
/// to (0, 0).
QRgb CellCentre(TBarWindow* bars, int col, int row);
/// Every track of the song passes the model's structural checks.
testing::AssertionResult SongIsConsistent(const TSong& s);
/// Fails the test with the model's own words when the song is not consistent.
#define QVERIFY_CONSISTENT(song)                        \
    do {                                                \
        const testing::AssertionResult r_ = SongIsConsistent(song); \
        QVERIFY2(r_, r_.message());                     \
    } while (false)

constexpr QRgb kCellBlue = 0xff0000ff;
constexpr QRgb kCellRed = 0xffff0000;
constexpr QRgb kCellWhite = 0xffffffff;
constexpr QRgb kCellYellow = 0xffffff00;  // blue inverted (a selected full bar)
constexpr QRgb kCellBlack = 0xff000000;   // white inverted (a selected empty bar)

/// The test program's main: the application on the program's resources, no MIDI devices.
#define BARS_TEST_MAIN(TestClass)                        \
    int main(int argc, char** argv)                      \
    {                                                    \
        mm::MidiDevices devices;                         \
        mm::SetDevices(&devices);                        \
        TestApplication();                               \
        int status = 0;                                  \
        {                                                \
            TestClass t;                                 \
            status = QTest::qExec(&t, argc, argv);       \
        }                                                \
        EndTestApplication();                            \
        mm::SetDevices(nullptr);                         \
        return status;                                   \
    }
