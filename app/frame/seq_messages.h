#pragma once
// The notification messages: those shared with the song library (app.h) and the main
// window's own.
#include "app.h"

/// The main window to itself: open the file named on the command line.
constexpr unsigned PM_OPENSTARTFILE = WM_USER + 40;

/// To the song dialog: the song's settings changed (an Undo or Redo): show them again.
constexpr unsigned PM_CHANGESONG = WM_USER + 41;
