/*
 * Helpers with no window code: the main frame's geometry from the screen size, and parsing of
 * digit strings.
 */
#include "frame/position.h"

#include <limits>

TFrameRect MainFrameRect(int screenW, int screenH)
{
    // For example, a 1920x1080 screen gives x 38, y 21, w 1843, h 1036.
    return {static_cast<int>(screenW * 0.02), static_cast<int>(screenH * 0.02), static_cast<int>(screenW * 0.96),
            static_cast<int>(screenH * 0.96)};
}

bool AllDigits(const std::string& text)
{
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::int32_t DigitsValue(const std::string& text)
{
    std::int64_t v = 0;
    for (char c : text) {
        // Parsing stops at the first character that is not a digit, so "12a3" gives 12.
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
        // The 64-bit sum is checked after each digit, so it reaches the limit before it could
        // overflow.
        if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(v);
}
