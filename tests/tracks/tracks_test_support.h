#pragma once
// Shared by the track, song and mixer window tests: songs with named tracks, and real mouse
// presses and keys on the windows' controls.
#include <QtTest>
#include <string>

#include "app_test_support.h"

class TTrackWindow;
class TWindow;
class TDialog;

/// A song of `tracks` tracks named "T0", "T1", … on channels 1, 2, … (each with `bars` bars),
/// channel c's program c + 10, set as the main window's song and its menus enabled.
TSong* MakeTrackSong(TSeqWindow& w, int tracks, int bars = 2);
/// A left click at the middle of a window (a control) or at `p` in it.
void Click(TWindow* w);
void ClickAt(TWindow* w, QPoint p);
/// A left click on the square of a check box (at its left, where the toolkit draws it).
void ClickBox(TWindow* box);
/// In the instrument list dialog d: chooses entry `index` with a real click and double click
/// on it; returns the dialog's result.
int DoubleClickEntry(TDialog& d, int index);
/// Double click at the middle of a window.
void DoubleClick(TWindow* w);
/// Types `text` into the focused widget of w, replacing the selection, then Enter when asked.
void Type(TWindow* w, const std::string& text, bool enter);
/// Activates the main window so that focus changes happen as on a desktop.
void Activate(TSeqWindow& w);
/// The track window the main window keeps (opened by Display Tracks when needed).
TTrackWindow* OpenTracks(TSeqWindow& w);
/// The text of cell (column, row) of the track window.
std::string CellText(TTrackWindow* tw, int column, int row);
/// Clicks on cell (column, row), types text and presses Enter; returns false when no field opened.
bool EditCell(TTrackWindow* tw, int column, int row, const std::string& text, bool enter = true);
/// Drags the thumb of a scroll bar control to where `value` lies, with real press, moves and
/// release; returns the position it ended at.
int DragScrollBar(TWindow* bar, int value);
/// A left click on an arrow of a scroll bar control (first: up or left; else down or right).
void ClickArrow(TWindow* bar, bool first);
