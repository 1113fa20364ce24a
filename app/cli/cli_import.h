#pragma once
// Reading a song for the modes that play or convert it: a format 0 file (one track holding
// every channel) is opened with one track per channel, as File Open offers to.
#include <string>

#include "songcore/songcore.h"

/// Reads path into song (new and empty) as CliReadSong does, no listing kept. A format 0 file
/// is split by channel and read, and a line on standard error says so. Returns the reader's code.
int CliReadSongSplitting(const std::string& path, TSong& song);
