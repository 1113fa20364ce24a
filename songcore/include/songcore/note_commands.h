#pragma once
// The note commands on a track of a song, each one function the note window and the command
// line both call: the selected notes (or every note of the track when none is selected) are
// read, transformed (note_transforms.h) and written back as notes of their own, and the notes
// that now hold them come back so a window keeps its selection. EditNotesStep makes the same
// call one step of an edit history, refused while the song plays or records. Program thread,
// only while the song does not play.
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "songcore/note_transforms.h"
#include "songcore/track_notes.h"

class TSong;
class TEditHistory;

/// Transposes by semitones; refused, nothing changed, when a note would leave 0 .. 127.
struct SONGCORE_API TTranspose {
    int semitones = 0;
};
/// Moves by ticks and semitones, as far as the track and 0 .. 127 allow (TMoveResult says).
struct SONGCORE_API TMoveBy {
    Ticks ticks = 0;
    int semitones = 0;
};

/// One note command with its settings.
using TNoteCommand = std::variant<TQuantize, TTranspose, TVelocityEdit, THumanize, TMoveBy>;

/// What a note command did.
struct SONGCORE_API TNoteCommandResult {
    enum Status {
        Done,      ///< notes changed
        Unchanged, ///< nothing to change (no notes, or already as asked)
        Refused,   ///< a transposition would take a note outside 0 .. 127: nothing changed
        Blocked,   ///< the song plays or records (EditNotesStep only): nothing changed
        NoTrack,   ///< no such track (EditNotesStep only)
    } status = Unchanged;
    /// The notes that hold the commanded notes now, in time order of the notes before.
    std::vector<TNote*> notes;
    std::size_t changed = 0;
    TMoveResult move;    ///< a move: how far it went
    TNoteData offending; ///< Refused: the first note that would leave 0 .. 127 (as it is now)
    std::string problem; ///< Refused or Blocked: the sentence that tells a person why
};

/// Runs command on the notes of t in selection (every note of t when selection is empty):
/// a transposition, a change of velocity, or a move of pitch alone, changes the notes where
/// they are; a command that moves notes in time takes them out and puts them back apart (two
/// repeated notes that come to touch or overlap stay two notes). The bars come from bars.
SONGCORE_API TNoteCommandResult EditTrackNotes(TTrack& t, std::span<TNote* const> selection,
                                               const TNoteCommand& command, const TBarRuler& bars);
/// EditTrackNotes on track index of song as one step of history (nothing recorded when
/// nothing changed); Blocked while the song plays, is paused or records.
SONGCORE_API TNoteCommandResult EditNotesStep(TSong& song, TEditHistory& history, int track,
                                              std::span<TNote* const> selection, const TNoteCommand& command);
/// The sentence a refused transposition shows, e.g. "Track 2: transposing by +12 would take
/// the note of pitch 120 at bar 5, beat 1, tick 0 above pitch 127." The track is numbered as
/// the track window numbers it (from 0); bars and beats from 1 (beats of division ticks).
SONGCORE_API std::string TransposeRefusalText(int track, const TNoteData& note, int semitones,
                                              const TBarRuler& bars, Ticks division);
