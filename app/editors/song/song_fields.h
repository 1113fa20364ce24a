#pragma once
// The song dialog's fields as plain checks: what a typed tempo, volume or transposition means,
// and the ranges of its scroll bars. No window code; any thread.
#include <optional>
#include <string>

namespace songdlg {

constexpr int kTempoMin = 40;
constexpr int kTempoMax = 360;
constexpr int kVolumeMin = 0;
constexpr int kVolumeMax = 100;
constexpr int kTitleLimit = 51;
constexpr int kNumberLimit = 3;

/// A typed tempo: digits only and above 0 (the song's tick time is 1 / tempo).
std::optional<int> ParseTempo(const std::string& text);
/// A typed volume: digits only; an empty field is 0.
std::optional<int> ParseVolume(const std::string& text);
/// A typed transposition: digits, the first character may be a sign; an empty field or a sign
/// alone is 0.
std::optional<int> ParseTranspose(const std::string& text);
/// The transposition as the field shows it: "+t" above 0, else "t".
std::string TransposeText(int t);

}  // namespace songdlg
