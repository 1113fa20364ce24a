#pragma once
// Shared by the engine's source files only (not installed with the library's interface).
#include "app.h"
#include "core/message.h"
#include "mm/timer.h"
#include "songcore/song.h"

namespace engine {

/// True on the thread while it runs a timer step.
extern thread_local bool tInTimerStep;

/// What the timer calls: one step of the playing song (through TIMERDLL).
void TimerThunk(void* context, mm::TimerId id);

/// Posts a notification to the song's main window; any thread, never blocks or allocates.
inline void Post(const TSong* song, unsigned msg, long wParam, LPARAM lParam)
{
    PostMessage(song->GetMainWindow(), msg, static_cast<WPARAM>(wParam), lParam);
}

} // namespace engine
