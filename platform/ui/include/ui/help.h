#pragma once
// The help viewer: opens a help file of ours (an HTML document; "index" is its table of
// contents) in a window of its own, which Escape closes. A missing or unreadable file is reported in a message box.
// User-interface thread.
#include <string>

#include "ui/export.h"

class QWidget;
class TWindow;

/// Opens `path` at its index; false (after the message box) when the file cannot be read.
ZUI_API bool ShowHelpIndex(TWindow* owner, const std::string& path);
/// The viewer window while it is open, else null.
ZUI_API QWidget* HelpViewer();
/// Closes the viewer (the application does it when it ends).
ZUI_API void CloseHelp();
