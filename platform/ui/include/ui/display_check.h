#pragma once
// Tells, before any Qt object exists, whether the windowing platform Qt would choose can be
// used, so that the program can say so instead of Qt aborting. Free of Qt. Any thread.
#include <string>

#include "ui/export.h"

/// A parsed X11 display name ("host:display.screen").
struct TXDisplayName {
    bool valid = false;
    std::string host;  ///< empty or "unix" for the local socket
    int display = 0;
};

/// Parses an X11 display name such as ":0", ":1.0", "localhost:10.0" or "unix:2".
ZUI_API TXDisplayName ParseXDisplayName(const std::string& name);

/// Checks the platform Qt would pick from QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY.
/// Returns an empty string when it looks usable, else a one-line explanation for the user.
ZUI_API std::string CheckDisplay();
