#pragma once
// Builders of Standard MIDI File bytes for the fixtures the tests make in memory.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace smf {

/// The bytes given, each 0 .. 255.
std::string B(std::initializer_list<int> bytes);
/// A variable-length quantity.
std::string Vlq(std::uint32_t value);
/// 4 or 2 bytes, most significant first.
std::string Be32(std::uint32_t value);
std::string Be16(unsigned value);
/// "MThd", length 6, format, number of tracks, division.
std::string Header(int format, int tracks, int division);
/// A chunk with its true length.
std::string Chunk(const std::string& id, const std::string& body);
/// An MTrk chunk of body followed by an end-of-track event at delta 0.
std::string Track(const std::string& body);
/// A meta event: delta, 0xFF, type, length, data.
std::string Meta(std::uint32_t delta, int type, const std::string& data);
/// The end-of-track event.
std::string Eot(std::uint32_t delta = 0);
/// A note-on (0x90 | channel) and its note-off (0x80 | channel) duration ticks later.
std::string Note(std::uint32_t delta, int channel, int pitch, int velocity, std::uint32_t duration);

} // namespace smf
