#pragma once
// Import of format 0 files (one track holding every channel): the file is rewritten in memory as
// a format 1 file, which the reader then reads as it reads any other. The first track holds
// what belongs to the whole song (meta events such as the name, tempo and time signature,
// system-exclusive messages, and the events the reader skips), then comes one track per channel
// in use, in channel order. A channel prefix (FF 20) gives the meta and system-exclusive events
// after it, itself included, to its channel's track, up to the next channel message.
// Plain functions on bytes: no song, no window.
#include <string>

/// What SplitFormat0 made.
struct TFormat0Split {
    std::string file; ///< a format 1 file: the song's track, then the channel tracks
    int channels = 0; ///< channel tracks made
};

/// The format the file's header gives (found from the start of the bytes as the reader finds
/// it), or -1 when there is no header id.
int MidiFileFormat(const std::string& bytes);

/// Splits a format 0 file by channel. Every event keeps its absolute time; channel messages keep
/// their bytes (running status written out in full), and every track ends where the file's
/// track ended. False, leaving out unchanged, when the bytes are not a format 0 file.
bool SplitFormat0(const std::string& bytes, TFormat0Split& out);
