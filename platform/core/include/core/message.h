#pragma once
// Window handles and posted messages: the one channel by which the engine's threads reach the
// user interface. Handles are small integers, never reused. PostMessage may be called from any
// thread: it never blocks and never allocates (a preallocated ring). The user-interface thread
// drains the ring with DispatchPending when WakeupFd becomes readable; per-receiver order is
// kept, and a message for a window that died meanwhile is dropped at delivery.
#include <cstddef>
#include <cstdint>

#include "core/export.h"

using HWND = std::uint32_t;   ///< window handle; 0 is "no window"
using WPARAM = std::uint16_t; ///< 16-bit message parameter
using LPARAM = std::intptr_t; ///< pointer-sized message parameter

/// First message number of the application's own messages.
constexpr unsigned WM_USER = 0x400;

struct PostedMessage {
    HWND hwnd;
    unsigned msg;
    WPARAM wParam;
    LPARAM lParam;
};

/// Receives the messages DispatchPending delivers, on the user-interface thread.
using MessageReceiver = void (*)(void* context, const PostedMessage& message);

/// Creates a live handle (never one handed out before). User-interface thread.
ZCORE_API HWND RegisterWindow();
/// Marks a handle dead; its pending messages are dropped at delivery. User-interface thread.
ZCORE_API void UnregisterWindow(HWND hwnd);
/// True while hwnd is registered and not yet unregistered. Any thread.
ZCORE_API bool IsWindowAlive(HWND hwnd);

/// Queues a message for hwnd. Any thread; never blocks; never allocates except on the
/// dispatching thread. On the dispatching thread (the one that calls DispatchPending) it never
/// fails: a message the ring cannot take waits in a list of that thread and keeps its place.
/// On any other thread it returns false when hwnd is 0 or the ring is nearly full (it leaves
/// the last cells to PostMessageSure): the message is then lost and the sender must cope
/// (post the latest state again later, say).
ZCORE_API bool PostMessage(HWND hwnd, unsigned msg, WPARAM wParam, LPARAM lParam);
/// Queues a message that must arrive (the end of a run, a stop): it may take the cells that
/// PostMessage leaves free, so it is queued while ordinary posts are refused, in order after
/// everything posted before it. Any thread; never blocks, never allocates off the dispatching
/// thread. False only for hwnd 0, or if the reserved cells were all taken by such messages.
ZCORE_API bool PostMessageSure(HWND hwnd, unsigned msg, WPARAM wParam, LPARAM lParam);

/// Installs the receiver DispatchPending delivers to (null: messages are dropped); a receiver
/// names the calling thread the dispatching one (as DispatchPending does).
ZCORE_API void SetMessageReceiver(MessageReceiver receiver, void* context);
/// A file descriptor that is readable while messages are pending (an eventfd).
ZCORE_API int MessageWakeupFd();
/// Delivers every queued message to live windows, in order. User-interface thread.
/// Returns the number delivered.
ZCORE_API std::size_t DispatchPending();
