#pragma once
// The main window's arithmetic, free of any window (positions are songcore's: position.h).
// Any thread.
#include <cstdint>
#include <string>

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
