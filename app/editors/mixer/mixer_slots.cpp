/*
 * Works only on an array of kSlots track indexes kept in the song, and keeps that array
 * consecutive.
 */
#include "editors/mixer/mixer_slots.h"

#include <algorithm>

namespace mixer {

bool ClampSlots(int* slots, int tracks)
{
    // Example: 14 tracks with slots[0] at 8 clamps the first slot to 0..4, so the slots become
    // 4..13. With 6 tracks the upper bound is max(0, -4) = 0, so the slots read 0..9.
    const int first = std::clamp(slots[0], 0, std::max(0, tracks - kSlots));
    bool moved = false;
    for (int i = 0; i < kSlots; ++i) {
        moved = moved || slots[i] != first + i;
        slots[i] = first + i;
    }
    return moved;
}

bool ShiftLeft(int* slots)
{
    if (slots[0] <= 0) return false;
    for (int i = 0; i < kSlots; ++i) --slots[i];
    return true;
}

bool ShiftRight(int* slots, int tracks)
{
    if (tracks <= kSlots || slots[kSlots - 1] >= tracks - 1) return false;
    for (int i = 0; i < kSlots; ++i) ++slots[i];
    return true;
}

// The two functions mirror each other: volume 10 gives position 0, and position 3 gives volume 7.
// Input out of range is clamped first.
int PositionOfVolume(int volume) { return kMaxVolume - std::clamp(volume, 0, kMaxVolume); }

int VolumeOfPosition(int position) { return kMaxVolume - std::clamp(position, 0, kMaxVolume); }

int SlotCount(int tracks) { return std::clamp(tracks, 0, kSlots); }

}  // namespace mixer
