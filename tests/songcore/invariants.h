#pragma once
// Structural checks of the song model, run after every editing operation in the tests, and
// small builders for test tracks.
#include <gtest/gtest.h>

#include "songcore/songcore.h"

/// Checks a structured track: bar count and links, ordered event chains whose events point at
/// their bar, controller lists that match the chains, and every note listed exactly once in the
/// unfinished list of each bar it reaches and nowhere else.
testing::AssertionResult TrackIsConsistent(const TTrack& track);

/// Bar number n (1-based) of track, or null.
TBar* BarAt(const TTrack& track, int n);

/// Inserts a note with the full rules into bar n (1-based) of track.
void AddNote(TTrack& track, int bar, Ticks start, Ticks duration, int pitch, int velocity = 100);

/// The notes starting in bar n (1-based) as "start+duration@pitch" strings, in chain order.
std::vector<std::string> NotesOf(const TTrack& track, int bar);

/// The notes listed as unfinished in bar n (1-based), as the same strings, sorted.
std::vector<std::string> UnfinishedOf(const TTrack& track, int bar);

/// Every note of the track as "bar:start+duration@pitch", in bar and chain order.
std::vector<std::string> AllNotes(const TTrack& track);
