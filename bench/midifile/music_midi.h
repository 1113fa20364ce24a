#pragma once
// A large file shaped like music, for the read-and-write comparison with portsmf: a format 1
// file at 480 ticks a beat of 16 tracks (channels 1 to 16) of 4-note chords, one every 60 ticks;
// each note lasts 50 to 230 ticks, so it sounds on into the next chords, and the chords share
// pitches, so notes of one pitch overlap; note-offs carry a release velocity; a controller every
// 16 chords. Running status where the status repeats, as sequencers write it.
#include <cstdint>
#include <string>

/// The file's bytes: a conductor track (name, tempo, meter) and `tracks` tracks of
/// `chordsPerTrack` chords of 4 notes each.
std::string MakeMusicFile(int tracks, int chordsPerTrack);

/// Writes MakeMusicFile(16, 46875) (3 million notes) to path; false when it cannot be written.
bool WriteMusicFile(const std::string& path);
