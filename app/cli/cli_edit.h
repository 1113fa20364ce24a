#pragma once
// The note edits of --convert (--tracks, --quantize, --transpose, --velocity-scale): their
// values read from the arguments, and the edits made on the song between reading and writing,
// always quantize first, then transpose, then velocity, through the song library's note
// commands (the note window's). Program thread.
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_modes.h"
#include "songcore/note_edit.h"

/// The edit options as they are given, each at most once.
struct TCliEdits {
    std::optional<std::vector<int>> tracks; ///< track numbers from 0; none: every track
    std::optional<TQuantize> quantize;
    std::optional<int> transpose;
    std::optional<int> velocityScale; ///< percent
    bool Any() const { return quantize || transpose || velocityScale; }
};

/// The options --convert takes besides its files (each followed by a blank).
extern const char* const kCliEditOptions;

/// Reads the edit options of args into edits. A wrong value is reported in one line on standard
/// error and false returned.
bool ParseCliEdits(const TCliArgs& args, TCliEdits& edits);

/// Makes the edits on song, read from path (named in the lines). Returns 0, or 64 after one line
/// on standard error when a track is not in the song or a transposition would take a note
/// outside 0 .. 127: the song is then not to be written (it may be half edited).
int ApplyCliEdits(TSong& song, const TCliEdits& edits, const std::string& path);
