#pragma once
// The instrument list file "zelmora.txt": one instrument per program number, line p naming
// program p, each line a five-character prefix (the number) and the name. No window code.
#include <string>
#include <vector>

namespace tracks {

constexpr int kInstrumentCount = 128;
constexpr int kInstrumentLineLimit = 32;  ///< characters kept of each line

/// The 128 entries of the list at `path`, each cut to 32 characters without its line end.
/// A file shorter than 128 lines repeats its last line. Empty when the file cannot be read or
/// holds no line at all (the caller shows "ERROR" then).
std::vector<std::string> ReadInstrumentList(const std::string& path);

}  // namespace tracks
