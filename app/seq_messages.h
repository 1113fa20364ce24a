#pragma once
// The notification messages between the engine, the main window and the editor windows
// (numbers counted from WM_USER; parameters as the routing describes them).
#include "core/message.h"

constexpr unsigned PM_START = WM_USER + 1;
constexpr unsigned PM_TIME = WM_USER + 2;
constexpr unsigned PM_NOTE = WM_USER + 3;
constexpr unsigned PM_STOP = WM_USER + 4;
constexpr unsigned PM_RECORDNOTE = WM_USER + 7;
constexpr unsigned PM_RECORD = WM_USER + 8;
constexpr unsigned PM_UPDATE = WM_USER + 11;
constexpr unsigned PM_CHANGETRACK = WM_USER + 21;
constexpr unsigned PM_CHANGEBARS = WM_USER + 22;
constexpr unsigned PM_CHANGENOTE = WM_USER + 23;

// The main window to itself: open the file named on the command line.
constexpr unsigned PM_OPENSTARTFILE = WM_USER + 40;
