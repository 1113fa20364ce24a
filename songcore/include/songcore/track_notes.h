#pragma once
// Reading and writing the notes of a track as TNoteData: all of them or those of a selection,
// taking notes out, putting notes in and changing notes where they are, so that a window keeps
// its selection after a command (the functions return the notes that now hold the values).
// Program thread, only while the song does not play (the timer step walks the bars then).
#include <span>
#include <vector>

#include "songcore/note_data.h"

class TTrack;
class TNote;

/// A note of a track and its values.
struct SONGCORE_API TNoteAt {
    TNote* note = nullptr;
    TNoteData data;
};

/// How notes put into a track meet the same-pitch notes already there.
enum class TNotePlacement {
    /// Each note stays a note of its own, as a file's notes do: repeated notes that touch stay
    /// apart, notes that overlap stay two. What the note commands use.
    Apart,
    /// The note window's rule for a drawn note (TBar::InsertNote): a note that overlaps or
    /// touches a same-pitch note becomes one note with it.
    Merge,
};

/// The bounds of track t's notes: its bars, pitches 0 .. 127.
SONGCORE_API TNoteBounds BoundsOf(const TTrack& t);
/// Every note of t, in time order (start, then pitch, then chain order).
SONGCORE_API std::vector<TNoteAt> TrackNotes(const TTrack& t);
/// The notes of t that are in `notes` (pointers t does not hold are left out), in time order.
SONGCORE_API std::vector<TNoteAt> SelectedNotes(const TTrack& t, std::span<TNote* const> notes);
/// The values of the notes of `notes`, in the same order.
SONGCORE_API std::vector<TNoteData> DataOf(std::span<const TNoteAt> notes);

/// Takes the notes out of t and deletes them (each must be a note of t, each given once).
SONGCORE_API void RemoveNotes(TTrack& t, std::span<TNote* const> notes);
/// Puts new notes with these values into t; returns, in the order of `data`, the note that
/// holds each (with Merge several may share one). Each value must lie within BoundsOf(t)
/// (LimitToTrack makes it so).
SONGCORE_API std::vector<TNote*> InsertNotes(TTrack& t, std::span<const TNoteData> data,
                                             TNotePlacement placement = TNotePlacement::Apart);
/// Gives notes[i].note the values values[i] (each a note of t, each given once): a note whose
/// velocity or pitch alone changes is changed where it is; one whose start or length changes is
/// taken out and put back (a copy of it, so whatever else the note carries goes with it).
/// Returns the notes that now hold the values, in the order given. Values must lie within
/// BoundsOf(t).
SONGCORE_API std::vector<TNote*> ReplaceNotes(TTrack& t, std::span<const TNoteAt> notes,
                                              std::span<const TNoteData> values,
                                              TNotePlacement placement = TNotePlacement::Apart);
/// v held inside bounds: pitch 0 .. 127, velocity 1 .. 127, start in [0, end - 1], end no
/// later than bounds.end (a note too long is shortened), length not negative.
SONGCORE_API TNoteData LimitToTrack(TNoteData v, const TNoteBounds& bounds);
