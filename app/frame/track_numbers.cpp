/*
 * Parses typed track numbers and shifts the solo track number, -1 meaning none, as tracks are
 * inserted or deleted.
 */
#include "frame/track_numbers.h"

std::optional<int> ParseTrackNumber(const std::string& text)
{
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Digits after the value reaches 100000 are checked but not added, so it stays below
        // 1000000 and cannot overflow.
        if (v < 100000) v = v * 10 + (c - '0');
    }
    return v;
}

int SoloAfterInsert(int solo, int n) { return solo >= 0 && solo >= n ? solo + 1 : solo; }

int SoloAfterDelete(int solo, int n)
{
    if (solo == n) return -1;
    return solo > n ? solo - 1 : solo;
}

const char* FullSongText() { return "The song already has 64 tracks, the most it can hold: no track was added."; }
