#pragma once
// Plain arithmetic of the Tracks commands: the track numbers typed into their input dialogs
// and the song's solo number after a track was inserted or deleted. Any thread.
#include <optional>
#include <string>

/// A track number typed into an input dialog: digits only, an empty answer counting as 0.
std::optional<int> ParseTrackNumber(const std::string& text);
/// The solo number once a track was inserted at n: a solo track at or after n moved up.
int SoloAfterInsert(int solo, int n);
/// The solo number once track n was deleted: -1 when it was the solo track, one less when the
/// solo track came after it.
int SoloAfterDelete(int solo, int n);
/// The message of Append and Insert when the song has no room for another track.
const char* FullSongText();
