/*
 * Keeps the selected notes twice, as a vector in the order they were added (for walking) and as an
 * unordered set (for membership tests); Add, Toggle and Clear change both together, so the two
 * always hold the same notes. The clipboard is one function-local static vector, created on first
 * use and shared by every caller. The free functions are plain tick and pitch arithmetic on note
 * values and touch neither the selection nor the clipboard.
 */
#include "editors/notes/note_selection.h"

#include <algorithm>
#include <cmath>

void TNoteSelection::Clear()
{
    notes_.clear();
    set_.clear();
}

void TNoteSelection::Set(const std::vector<TNote*>& notes)
{
    Clear();
    for (TNote* n : notes) Add(n);
}

void TNoteSelection::Add(TNote* n)
{
    // A null note is ignored, and insert().second is false for a note already in the set, so a
    // duplicate is never pushed onto the vector twice.
    if (n && set_.insert(n).second) notes_.push_back(n);
}

bool TNoteSelection::Toggle(TNote* n)
{
    if (!n) return false;
    if (set_.erase(n)) {
        // The set answered whether the note was there; the vector copy is removed with
        // erase-remove, which is linear in the selection's size.
        notes_.erase(std::remove(notes_.begin(), notes_.end(), n), notes_.end());
        return false;
    }
    Add(n);
    return true;
}

namespace {
std::vector<TNoteData>& Store()
{
    static std::vector<TNoteData> clip;
    return clip;
}
}  // namespace

void TNoteClipboard::Put(std::span<const TNoteData> notes) { Store() = RelativeToFirst(notes); }

const std::vector<TNoteData>& TNoteClipboard::Notes() { return Store(); }

std::vector<std::size_t> NotesInBand(std::span<const TNoteData> notes, Ticks tickFrom, Ticks tickTo, int lowPitch,
                                     int highPitch)
{
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const TNoteData& n = notes[i];
        if (n.pitch < lowPitch || n.pitch > highPitch) continue;
        // A note of no length at tickFrom has End() equal to tickFrom, so the first test fails and
        // the second admits it: with a band of 100..200, a note at 100 of length 0 counts, and a
        // note starting at 200 does not.
        const bool touches = n.start < tickTo && (n.End() > tickFrom || n.start == tickFrom);
        if (touches) out.push_back(i);
    }
    return out;
}

std::vector<TNoteData> RelativeToFirst(std::span<const TNoteData> notes)
{
    std::vector<TNoteData> out(notes.begin(), notes.end());
    if (out.empty()) return out;
    // Example: starts 960 and 480 give first 480, so they become 480 and 0, then sorted into 0,
    // 480.
    const Ticks first = std::min_element(out.begin(), out.end(), EarlierNote)->start;
    for (TNoteData& n : out) n.start -= first;
    std::sort(out.begin(), out.end(), EarlierNote);
    return out;
}

std::vector<TNoteData> PlacedAt(std::span<const TNoteData> clip, Ticks at, const TNoteBounds& bounds)
{
    std::vector<TNoteData> out;
    for (TNoteData n : clip) {
        n.start += at;
        // A shifted start before 0 or at or past the track's end drops the note before
        // LimitToTrack sees it.
        if (n.start < 0 || n.start >= bounds.end) continue;
        out.push_back(LimitToTrack(n, bounds));
    }
    return out;
}

Ticks GridFloor(const TGrid& grid, const TBarRuler& bars, Ticks t)
{
    // Negative ticks clamp to 0 whether the snap is on or off.
    if (grid.snap.IsOff() || t <= 0) return std::max<Ticks>(t, 0);
    // Passing t + 1 lets a tick that lies exactly on a grid line return that line itself.
    return PrevGridLine(grid, bars, t + 1);
}

Ticks SnapTicks(const TSnap& snap, Ticks division)
{
    // Example: division 96 gives 24; a division below 4 still gives 1.
    if (snap.IsOff()) return std::max<Ticks>(1, division / 4);
    // The snap step may be fractional; llround takes the nearest whole tick, and the max keeps it
    // at least 1.
    return std::max<Ticks>(1, static_cast<Ticks>(std::llround(SnapStep(snap, division).Value())));
}
