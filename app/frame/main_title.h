#pragma once
// The main window's caption: the program's name, after the open song's file name and a mark
// while the song has changes not saved ("song.mid* - Zelmora"); the name alone without a song.
// Plain text, no window code; any thread.
#include <string>

/// The caption for `program` with the song of file `path` ("" for a song never saved, shown
/// as "Untitled"); `hasSong` false gives `program` alone.
std::string MainTitle(const std::string& program, bool hasSong, const std::string& path, bool modified);
