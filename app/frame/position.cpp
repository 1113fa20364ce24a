#include "frame/position.h"

#include <cstdio>
#include <limits>

TBarBeat TicksToBarBeat(std::int32_t t, std::int32_t barLength, std::int32_t division)
{
    TBarBeat p;
    p.bar = barLength != 0 ? t / barLength : 0;
    const std::int64_t rest = std::int64_t(t) - std::int64_t(p.bar) * barLength;
    p.beat = division != 0 ? static_cast<std::int32_t>(rest / division) : 0;
    return p;
}

std::string FormatPosition(std::int32_t bar, std::int32_t beat, std::int32_t tick)
{
    char text[48];
    std::snprintf(text, sizeof text, "%ld:%ld:%ld", long(bar) + 1, long(beat) + 1, long(tick));
    return text;
}

TStopDisplay StopDisplay(std::int32_t t, int beat, std::int32_t barLength, int meterUp, std::int32_t division)
{
    TStopDisplay d;
    d.bar = static_cast<std::int16_t>(barLength != 0 ? t / barLength : 0);
    d.beat = beat;
    const std::int32_t barBeats = static_cast<std::int16_t>(d.bar * meterUp);
    const std::int64_t ticks = std::int64_t(t) - std::int64_t(barBeats) * division - std::int64_t(beat) * division;
    d.ticks = static_cast<std::int16_t>(static_cast<std::int32_t>(ticks));
    return d;
}

TFrameRect MainFrameRect(int screenW, int screenH)
{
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
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
        if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(v);
}
