#pragma once
// The sentences that say why a song file could not be read or written, one table for the
// command line and the window program: each names the file and the reason, as
// "<path>: not a MIDI file (no MThd header)". No window code; any thread.
#include <string>

/// Why ReadFile gave `code` (non-zero) for `path`; a file that could not be opened is looked
/// at again to say why (missing, a directory, not readable).
std::string ReadProblem(int code, const std::string& path);

/// Why SaveFile gave `code` (non-zero) for `path`. `error` is errno as SaveFile left it;
/// `shown` what the writer's message boxes said ("" when none).
std::string SaveProblem(int code, const std::string& path, int error, const std::string& shown = {});
