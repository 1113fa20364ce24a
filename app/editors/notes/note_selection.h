#pragma once
// The selection of a note window (the notes a person picked, by the song's own note objects)
// and the program-wide clipboard of notes, plus the plain arithmetic they need: which notes a
// rubber band touches, where a pasted note lands, the grid line at or before a tick. Free of
// windows. User-interface thread (the clipboard is one store for every window and song).
#include <cstddef>
#include <span>
#include <unordered_set>
#include <vector>

#include "songcore/note_edit.h"

class TTrack;
class TNote;

class TNoteSelection {
public:
    void Clear();
    /// The selection becomes exactly `notes` (each once).
    void Set(const std::vector<TNote*>& notes);
    /// Adds n, or takes it out when it is selected; true when it is selected afterwards.
    bool Toggle(TNote* n);
    void Add(TNote* n);
    bool Contains(const TNote* n) const { return set_.count(n) != 0; }
    std::size_t Count() const { return notes_.size(); }
    bool Empty() const { return notes_.empty(); }
    const std::vector<TNote*>& Notes() const { return notes_; }

private:
    std::vector<TNote*> notes_;
    std::unordered_set<const TNote*> set_;
};

/// The notes cut or copied last, in any note window of any song: their values with the start
/// counted from the first note's start (pitches as they were).
class TNoteClipboard {
public:
    static void Put(std::span<const TNoteData> notes);
    static const std::vector<TNoteData>& Notes();
    static bool Empty() { return Notes().empty(); }
};

/// The notes of `notes` that a band touches: starts before `tickTo` and ends after `tickFrom`
/// (a note of no length at tickFrom counts), pitch in lowPitch .. highPitch. Indices in order.
std::vector<std::size_t> NotesInBand(std::span<const TNoteData> notes, Ticks tickFrom, Ticks tickTo, int lowPitch,
                                     int highPitch);

/// Clipboard values (starts relative) placed at tick `at`: starts at + relative start, pitches
/// and lengths kept, each held inside bounds (a note past the track's end is left out).
std::vector<TNoteData> PlacedAt(std::span<const TNoteData> clip, Ticks at, const TNoteBounds& bounds);

/// Values relative to the earliest start among them (for the clipboard).
std::vector<TNoteData> RelativeToFirst(std::span<const TNoteData> notes);

/// The grid line at or before t (t itself with the snap off).
Ticks GridFloor(const TGrid& grid, const TBarRuler& bars, Ticks t);
/// The step of the snap in whole ticks (at least 1): a sixteenth note when the snap is off.
Ticks SnapTicks(const TSnap& snap, Ticks division);
