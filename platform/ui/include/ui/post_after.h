#pragma once
// A message posted to a window after a delay (a note that must stop a moment later), without
// a timer object of the caller's own. User-interface thread.
#include "core/message.h"
#include "ui/export.h"

/// Posts (msg, wParam, lParam) to hwnd after `ms` milliseconds; a window that died meanwhile
/// never gets it.
ZUI_API void PostMessageAfter(HWND hwnd, unsigned ms, unsigned msg, WPARAM wParam, LPARAM lParam);
