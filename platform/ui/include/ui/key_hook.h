#pragma once
// The application-wide key hook: sees every key pressed or released in a window of the
// program while no text field has the focus, before the window with the focus and before the
// keyboard shortcuts, and may take the key. It is told when the keys can no longer be seen
// released (the program lost the focus, or a text field took it). User-interface thread.
#include <functional>

#include "ui/export.h"

class TWindow;

/// One key event as the hook sees it.
struct TKeyHookEvent {
    enum Kind { Press, Release, FocusLost } kind = Press;
    int key = 0;             ///< letters upper case, digits and punctuation as ASCII, VK_TAB, VK_BACK
                             ///< (other keys do not reach the hook)
    unsigned keys = 0;       ///< MK_SHIFT, MK_CONTROL (and Alt as MK_ALT) held
    bool autoRepeat = false; ///< a press or release the key's auto-repeat made
};
/// The key code of Backspace (the key hook's and WM_KEYDOWN's).
constexpr int VK_BACK = 0x08;
/// MK_ flag of the Alt key (key hook only).
constexpr unsigned MK_ALT = 0x20;

/// Installs hook (an empty function removes it). It returns true to take the key (no window
/// sees it then); FocusLost's answer does not matter.
ZUI_API void SetKeyHook(std::function<bool(const TKeyHookEvent&)> hook);
/// True when the widget with the keyboard focus is w's or one inside it.
ZUI_API bool FocusIsWithin(const TWindow& w);
