#pragma once
// Looks at a song the reader built: its structure (for every input, however malformed) and
// its events as text, for comparisons in the tests. Free of the test framework, so that the
// fuzz target uses it too.
#include <string>
#include <vector>

#include "songcore/songcore.h"

/// Problems in the song's structure, "" when there are none: bar chains and counts, events
/// inside their bars in time order, controller lists matching the chains, every note listed as
/// unfinished in exactly the bars it reaches.
std::string ModelProblems(const TSong& song);

/// A track's events in chain order: "N start+duration pitch velocity" for notes and
/// "C start status d1 d2" (hexadecimal bytes) for controllers, start in absolute ticks;
/// the starting controllers first, as "S status d1 d2".
std::vector<std::string> Events(const TTrack& track);
