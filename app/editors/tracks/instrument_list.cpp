/*
 * Reads up to 128 lines of a text file as program names, drops line ends, cuts each line to 32
 * characters, and pads a short file with copies of its last line.
 */
#include "editors/tracks/instrument_list.h"

#include <fstream>

namespace tracks {

std::vector<std::string> ReadInstrumentList(const std::string& path)
{
    std::vector<std::string> out;
    if (path.empty()) return out;
    std::ifstream in(path);
    if (!in) return out;
    std::string line;
    while (static_cast<int>(out.size()) < kInstrumentCount && std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (static_cast<int>(line.size()) > kInstrumentLineLimit) line.resize(kInstrumentLineLimit);
        out.push_back(line);
    }
    // Padding needs a last line to copy.
    if (out.empty()) return out;
    while (static_cast<int>(out.size()) < kInstrumentCount) out.push_back(out.back());
    return out;
}

}  // namespace tracks
