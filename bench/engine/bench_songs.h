#pragma once
// The songs the engine bench plays.
#include "songcore/songcore.h"

/// One track, a note on every tick (each one tick long), 4 beats a bar, 120 beats a minute,
/// division ticks a beat, about seconds long.
void MakeDenseSong(TSong& song, int division, double seconds);
/// Eight tracks in the manner of a real arrangement (drums, bass, chords, melody, a pad with
/// controller sweeps, a looping percussion bar), division 480, 132 beats a minute.
void MakeArrangement(TSong& song, double seconds);
