#pragma once
// A small independent parser of written track chunks, so that the tests check the writer's
// bytes event by event (times absolute, running status resolved) without the program's reader.
#include <cstdint>
#include <string>
#include <vector>

namespace smf {

struct FileEvent {
    std::int64_t tick = 0;
    std::string bytes; ///< status (0xFF type for meta, 0xF7 / 0xF0 for escapes) and data
    friend bool operator==(const FileEvent&, const FileEvent&) = default;
};

/// The chunks of a file after its header: id and body. Empty when the bytes are not well formed.
std::vector<std::pair<std::string, std::string>> Chunks(const std::string& file);
/// The events of a track chunk's body; throws std::runtime_error on a malformed body.
std::vector<FileEvent> ParseTrack(const std::string& body);

} // namespace smf
