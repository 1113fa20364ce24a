#pragma once
// Shared by the engine's source files only (not installed with the library's interface).
#include <atomic>

#include "app.h"
#include "core/message.h"
#include "mm/timer.h"
#include "songcore/song.h"

namespace engine {

/// True on the thread while it runs a timer step.
extern thread_local bool tInTimerStep;

/// Set by Resume when it leaves the notes sounding at the start tick to a clock master's first
/// clock; taken by the timer step that plays them (engine_follow.cpp).
extern std::atomic<bool> gFollowNotesPending;

/// What the timer calls: one step of the playing song (through TIMERDLL).
void TimerThunk(void* context, mm::TimerId id);

/// Posts a notification that must arrive to the song's main window (it may use the ring's
/// reserved cells); any thread, never blocks, allocates only on the dispatching thread.
inline void Post(const TSong* song, unsigned msg, long wParam, LPARAM lParam)
{
    PostMessageSure(song->GetMainWindow(), msg, static_cast<WPARAM>(wParam), lParam);
}

} // namespace engine
