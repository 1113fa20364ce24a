#pragma once
// Message box and beep, as hooks: the library code (the song engine among it) reports through
// these without knowing the window system. The user interface installs real ones at start;
// until then, and in headless programs and tests, the defaults show and print nothing.
#include "core/export.h"
#include "core/message.h"

// Button sets of a message box (low bits of flags).
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNO = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_RETRYCANCEL = 0x4;
constexpr unsigned MB_BUTTONMASK = 0xF;
// Icons (next bits of flags).
constexpr unsigned MB_ICONINFORMATION = 0x10;
constexpr unsigned MB_ICONWARNING = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr unsigned MB_ICONERROR = 0x30;
constexpr unsigned MB_ICONQUESTION = 0x40;
constexpr unsigned MB_ICONMASK = 0xF0;
// Which button is the default (first when neither is given).
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_DEFMASK = 0xF00;

// What MessageBox returns: the button chosen.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 3;
constexpr int IDNO = 4;
constexpr int IDRETRY = 5;

/// Shows a message box; owner may be 0. Returns one of the ID... values.
using MessageBoxHook = int (*)(void* context, HWND owner, const char* text, const char* caption,
                               unsigned flags);
/// Sounds the system beep. Must not block; may be called from the engine's timer thread.
using BeepHook = void (*)();

/// Installs the message box hook (null: the default). Any thread; usually the UI thread at start.
ZCORE_API void SetMessageBoxHook(MessageBoxHook hook, void* context);
/// Installs the beep hook (null: the default, which does nothing). Any thread.
ZCORE_API void SetBeepHook(BeepHook hook);
/// Installs the hook of the accented beep (the metronome's first beat of a bar; null: the
/// plain beep hook sounds it). Any thread.
ZCORE_API void SetAccentBeepHook(BeepHook hook);

/// Shows a message box through the hook and returns the button chosen. The default hook shows
/// nothing and returns the default button of the set (the first, or the one MB_DEFBUTTONn names).
/// Called on the user-interface thread (the hook runs on the caller's thread).
ZCORE_API int MessageBox(HWND owner, const char* text, const char* caption, unsigned flags);
/// The same without an owner window.
ZCORE_API int MessageBox(const char* text, const char* caption, unsigned flags);
/// Sounds the beep through the hook. Any thread; never blocks, never allocates.
ZCORE_API void MessageBeep();
/// Sounds the accented beep through its hook, or the plain one when it has none. Any thread;
/// never blocks, never allocates.
ZCORE_API void MessageBeepAccent();

/// The answer the default hook gives for flags: the default button of the set.
ZCORE_API int DefaultMessageBoxAnswer(unsigned flags);
