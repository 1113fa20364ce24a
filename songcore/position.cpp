// BAR:BEAT:TICK from the meter map, and its text.
#include "songcore/position.h"

#include <algorithm>
#include <charconv>
#include <climits>

TPosition PositionAt(const TMeterMap& map, Ticks t)
{
    // A negative tick is treated as tick 0.
    if (t < 0)
        t = 0;
    const std::int32_t bar = map.BarAt(t);
    const TBarSpan span = map.Bar(bar);
    const TMeter meter = map.MeterOfBar(bar);
    const std::int64_t offset = std::int64_t(t) - span.start;
    // A bar rounded up to whole ticks may reach a tick past its last beat's start: that tick
    // still belongs to the last beat.
    const std::int64_t beat = std::min<std::int64_t>(map.BeatAt(meter, offset), meter.nNumerator - 1);
    const std::int64_t tick = offset - map.BeatOffset(meter, beat);
    // Bar and beat become 1-based, while the tick stays 0-based, so the song's first tick reads
    // 1:1:0.
    return TPosition{bar + 1, static_cast<std::int32_t>(beat + 1), static_cast<std::int32_t>(tick)};
}

Ticks TickAt(const TMeterMap& map, const TPosition& p)
{
    // Out-of-range fields are clamped: a bar or beat below 1 counts as 1, and a negative tick
    // counts as 0.
    const std::int32_t bar = std::max(1, p.bar) - 1;
    const std::int64_t beat = std::max(1, p.beat) - 1;
    const std::int64_t tick = std::max(0, p.tick);
    const std::int64_t t = std::int64_t(map.BarStart(bar)) + map.BeatOffset(map.MeterOfBar(bar), beat) + tick;
    return static_cast<Ticks>(std::clamp<std::int64_t>(t, 0, INT32_MAX));
}

std::string FormatPosition(const TPosition& p)
{
    return std::to_string(p.bar) + ":" + std::to_string(p.beat) + ":" + std::to_string(p.tick);
}

namespace {

bool ReadField(std::string_view text, std::int32_t& out)
{
    // At most nine digits keep the value below INT32_MAX. An empty field, as in "1::0", is
    // rejected.
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    // Every character has been checked to be a digit and the length is bounded, so the conversion
    // cannot fail.
    std::from_chars(text.data(), text.data() + text.size(), out);
    return true;
}

} // namespace

bool ParsePosition(std::string_view text, TPosition& out)
{
    // Missing fields take these defaults, so "5" reads as 5:1:0 and "5:2" as 5:2:0.
    std::int32_t fields[3] = {0, 1, 0};
    int n = 0;
    while (true) {
        // A fourth field makes the text invalid.
        if (n == 3)
            return false;
        const std::size_t colon = text.find(':');
        // When no colon is found, substr(0, npos) takes the rest of the text as the last field.
        if (!ReadField(text.substr(0, colon), fields[n++]))
            return false;
        if (colon == std::string_view::npos)
            break;
        text.remove_prefix(colon + 1);
    }
    // Bar and beat are 1-based, while a tick of 0 is allowed.
    if (fields[0] < 1 || fields[1] < 1)
        return false;
    out = TPosition{fields[0], fields[1], fields[2]};
    return true;
}
