#pragma once
// The large file the read-and-write comparison runs on: a format 1 file of 16 tracks and 3
// million notes, every track under running status (a note-on, then a note-on of velocity 0 as
// its note-off), so that each note takes 6 bytes: about 18 MB in all.
#include <cstdint>
#include <string>

/// Appends v as four bytes, most significant first.
void Put32(std::string& s, std::uint32_t v);
/// Appends v as a variable-length quantity.
void PutVar(std::string& s, std::uint32_t v);

/// The file's bytes: a conductor track (name, tempo, meter) and `tracks` tracks of
/// `notesPerTrack` notes each, one every 2 × gap ticks, track t on channel t % 16.
std::string MakeRunningStatusFile(int tracks, int notesPerTrack, unsigned gap);

/// Writes MakeRunningStatusFile(16, 187500, 24) to path; false when it cannot be written.
bool WriteHugeFile(const std::string& path);
