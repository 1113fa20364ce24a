#pragma once
// The song dialog's fields as plain checks: what a typed tempo, volume or transposition means,
// and the ranges of its scroll bars. No window code; any thread.
#include <cstdio>
#include <optional>
#include <string>

namespace songdlg {

constexpr int kTempoMin = 40;
constexpr int kTempoMax = 360;
constexpr int kVolumeMin = 0;
constexpr int kVolumeMax = 100;
constexpr int kTitleLimit = 51;
constexpr int kNumberLimit = 3;
/// The tempo field takes beats per minute with two decimals ("128.99").
constexpr int kTempoLimit = 6;
/// The meter fields: a numerator of 1 .. 255, a denominator of 1 .. 128.
constexpr int kMeterLimit = 3;

/// A typed tempo: digits only and above 0 (the song's tick time is 1 / tempo).
std::optional<int> ParseTempo(const std::string& text);
/// A typed tempo in beats per minute: digits with at most one decimal point ("128.98", "90",
/// "7.5"), above 0.
std::optional<double> ParseTempoBpm(const std::string& text);
/// The tempo of micros microseconds per quarter note as the field shows it: beats per minute
/// with two decimals ("128.99"), or a whole number ("120") where those decimals are zero.
std::string TempoText(long micros);
/// A typed numerator: digits only, 1 .. 255.
std::optional<int> ParseMeterUp(const std::string& text);
/// A typed denominator: digits only, a power of two of 1 .. 128.
std::optional<int> ParseMeterDown(const std::string& text);
/// A typed volume: digits only; an empty field is 0.
std::optional<int> ParseVolume(const std::string& text);
/// A typed transposition: digits, the first character may be a sign; an empty field or a sign
/// alone is 0.
std::optional<int> ParseTranspose(const std::string& text);
/// The transposition as the field shows it: "+t" above 0, else "t".
std::string TransposeText(int t);

}  // namespace songdlg
