#pragma once
// A note as the note commands see it: its absolute start tick in its track, its length, pitch
// and velocity, and the bounds no command may take a note out of. Plain values; any thread.
#include <algorithm>

#include "songcore/export.h"

/// A note by its absolute start tick in its track.
struct SONGCORE_API TNoteData {
    Ticks start = 0;
    Ticks duration = 0;
    int pitch = 0;
    int velocity = 0;
    Ticks End() const { return start + duration; }
    bool operator==(const TNoteData&) const = default;
};

/// Orders notes by start, then pitch (the order the commands take them in).
inline bool EarlierNote(const TNoteData& a, const TNoteData& b)
{
    return a.start != b.start ? a.start < b.start : a.pitch < b.pitch;
}

/// Where a track's notes may lie: ticks [0, end) (the track's bars) and pitches 0 .. 127.
struct SONGCORE_API TNoteBounds {
    Ticks end = 0;
    static constexpr int kLowestPitch = 0;
    static constexpr int kHighestPitch = 127;
    static constexpr int kLowestVelocity = 1;
    static constexpr int kHighestVelocity = 127;
};

/// v held to 1 .. 127.
inline int LimitVelocity(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, TNoteBounds::kLowestVelocity, TNoteBounds::kHighestVelocity));
}
