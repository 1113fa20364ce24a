#pragma once
// Tick and position arithmetic of the main window and the tape panel, free of any window.
// Any thread.
#include <cstdint>
#include <string>

/// A play position as bar and beat within the bar, both counted from 0.
struct TBarBeat {
    std::int32_t bar = 0;
    std::int32_t beat = 0;
    friend bool operator==(const TBarBeat&, const TBarBeat&) = default;
};

/// Converts a time in ticks into bar and beat: bar = t / barLength, beat = (t − bar × barLength)
/// / division, as truncating 32-bit divisions. A bar length or division of 0 gives 0 for the
/// part that would divide by it.
TBarBeat TicksToBarBeat(std::int32_t t, std::int32_t barLength, std::int32_t division);

/// The tape panel's text for a position counted from 0: "bar+1:beat+1:tick". Never cut.
std::string FormatPosition(std::int32_t bar, std::int32_t beat, std::int32_t tick);

/// What the tape panel shows at a stop reported at time t (ticks) on beat `beat`: the bar
/// t / barLength (kept to 16 bits), the beat, and the ticks past that beat, kept to 16 bits
/// (the bar × meter product also 16 bits) as the panel's arithmetic does.
struct TStopDisplay {
    std::int32_t bar = 0;    ///< from 0
    std::int32_t beat = 0;   ///< from 0
    std::int32_t ticks = 0;  ///< ticks past the beat
};
TStopDisplay StopDisplay(std::int32_t t, int beat, std::int32_t barLength, int meterUp, std::int32_t division);

/// The main window's frame from the screen size: 2 % in from the top left, 96 % of each side,
/// each product truncated.
struct TFrameRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const TFrameRect&, const TFrameRect&) = default;
};
TFrameRect MainFrameRect(int screenW, int screenH);

/// True when text is made only of the digits 0–9 (an empty text counts as digits, value 0).
bool AllDigits(const std::string& text);
/// The decimal value of a text of digits (saturated at INT32_MAX; 0 for an empty text).
std::int32_t DigitsValue(const std::string& text);
