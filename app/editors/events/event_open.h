#pragma once
// The event lists of a main window: opening the list of a track (Display Events, and the note
// window's command), and what they are told: every change of the song (a step made, undone or
// redone) at once, the play position, the stop, and that their tracks may have moved (they
// close then). User-interface thread.
#include "core/message.h"

class TSeqWindow;
class TEventWindow;

/// Opens the event list of track `track` of main's song, or brings the open one to the top.
/// Returns it (null without a song or such a track).
TEventWindow* OpenEventWindow(TSeqWindow& main, int track);
/// The open event list of track `track`, or null.
TEventWindow* EventWindowOf(TSeqWindow& main, int track);
/// Every open list of main counts its rows again (the song changed).
void EventWindowsSongChanged(TSeqWindow& main);
/// Sends msg (PM_TIME, PM_STOP) to every open list of main.
void TellEventWindows(TSeqWindow& main, unsigned msg, WPARAM w, LPARAM l);
/// Closes every open list of main (a new song, tracks inserted or removed).
void CloseEventWindows(TSeqWindow& main);
