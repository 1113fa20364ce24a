// The message box and beep hooks (see core/hooks.h).
#include "core/hooks.h"

#include <atomic>
#include <mutex>

namespace {

// Guards the hook and its context together, so MessageBox never pairs one installed hook with
// another's context.
std::mutex g_boxMutex;
MessageBoxHook g_boxHook = nullptr;
void* g_boxContext = nullptr;

// The beep hooks are atomics rather than mutex-guarded, so the engine's timer thread can beep
// without taking a lock.
std::atomic<BeepHook> g_beepHook{nullptr};
std::atomic<BeepHook> g_accentHook{nullptr};

} // namespace

void SetMessageBoxHook(MessageBoxHook hook, void* context)
{
    std::lock_guard lock(g_boxMutex);
    g_boxHook = hook;
    g_boxContext = context;
}

void SetBeepHook(BeepHook hook)
{
    g_beepHook.store(hook, std::memory_order_release);
}

void SetAccentBeepHook(BeepHook hook)
{
    g_accentHook.store(hook, std::memory_order_release);
}

int DefaultMessageBoxAnswer(unsigned flags)
{
    // Slots a set lacks stay 0; MB_OK or an unknown set answers IDOK.
    int buttons[3] = {IDOK, 0, 0};
    switch (flags & MB_BUTTONMASK) {
    case MB_OKCANCEL: buttons[0] = IDOK; buttons[1] = IDCANCEL; break;
    case MB_YESNO: buttons[0] = IDYES; buttons[1] = IDNO; break;
    case MB_YESNOCANCEL: buttons[0] = IDYES; buttons[1] = IDNO; buttons[2] = IDCANCEL; break;
    case MB_RETRYCANCEL: buttons[0] = IDRETRY; buttons[1] = IDCANCEL; break;
    default: break;
    }
    int index = 0;
    if ((flags & MB_DEFMASK) == MB_DEFBUTTON2) index = 1;
    if ((flags & MB_DEFMASK) == MB_DEFBUTTON3) index = 2;
    // For example, MB_YESNO | MB_DEFBUTTON3 picks slot 2, which is 0, so IDYES is returned.
    return buttons[index] != 0 ? buttons[index] : buttons[0];
}

int MessageBox(HWND owner, const char* text, const char* caption, unsigned flags)
{
    MessageBoxHook hook;
    void* context;
    {
        std::lock_guard lock(g_boxMutex);
        hook = g_boxHook;
        context = g_boxContext;
    }
    if (hook == nullptr) return DefaultMessageBoxAnswer(flags);
    // Null strings become "", so a hook always receives text.
    return hook(context, owner, text ? text : "", caption ? caption : "", flags);
}

int MessageBox(const char* text, const char* caption, unsigned flags)
{
    return MessageBox(0, text, caption, flags);
}

void MessageBeep()
{
    if (BeepHook hook = g_beepHook.load(std::memory_order_acquire)) hook();
}

void MessageBeepAccent()
{
    if (BeepHook hook = g_accentHook.load(std::memory_order_acquire)) {
        hook();
        return;
    }
    MessageBeep();
}
