#pragma once
// Windows that the song refers to by a plain pointer (a track's note window) are registered
// here with their handle, so that their liveness is asked by address without touching an
// object that may be gone. User-interface thread.
#include "core/message.h"

class TWindow;

/// Remembers w's address with its handle (a note window calls it when constructed).
void RegisterSeqWindow(const TWindow* w, HWND hwnd);
/// The window at address p when it was registered and its handle is still alive, else null.
TWindow* LiveSeqWindow(const void* p);
