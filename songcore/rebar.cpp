// A new bar length for tracks that have bars (see songcore/rebar.h). Program thread.
#include "songcore/rebar.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "songcore/song.h"

namespace {
std::uint32_t Size(std::size_t n) { return static_cast<std::uint32_t>(n); }

// Later bars a note reaches: ceil(end / length - 1) with end counted from its bar's start (the
// rule of TNote::GetBarsExtended).
std::int64_t Reach(std::int64_t start, std::int64_t duration, std::int64_t length)
{
    const std::int64_t end = start + duration;
    if (duration <= 0 || end <= length) return 0;
    return (end - 1) / length;
}
}  // namespace

TTrackImage RebarTrackImage(const TTrackImage& image, Ticks oldLength, Ticks newLength)
{
    if (!image.hasContent || oldLength == newLength || oldLength <= 0 || newLength <= 0) return image;
    TTrackImage out;
    out.properties = image.properties;
    out.hasContent = true;
    out.starting = image.starting;
    out.events = image.events;
    const std::int64_t l0 = oldLength, l1 = newLength;
    const std::size_t n = image.events.size();
    std::vector<std::int64_t> bar(n);
    std::int64_t bars = (std::int64_t(image.BarsNum()) * l0 + l1 - 1) / l1;
    std::size_t e = 0;
    for (std::size_t i = 0; i < image.barEnd.size(); ++i) {
        for (; e < image.barEnd[i]; ++e) {
            const std::int64_t at = std::int64_t(i) * l0 + image.events[e].start;
            bar[e] = at / l1;
            out.events[e].start = static_cast<Ticks>(at % l1);
            std::int64_t last = bar[e];
            if (image.events[e].type == EventType::Note)
                last += Reach(out.events[e].start, image.events[e].duration, l1);
            bars = std::max(bars, last + 1);
        }
    }
    const auto count = static_cast<std::size_t>(bars);
    // Events: in their order, bar after bar (the bar of each is never before the one before).
    out.barEnd.assign(count, 0);
    for (std::size_t k = 0; k < n; ++k) ++out.barEnd[static_cast<std::size_t>(bar[k])];
    for (std::size_t b = 1; b < count; ++b) out.barEnd[b] += out.barEnd[b - 1];
    // Controller lists: the old nodes in their order, each in its event's new bar.
    std::vector<std::vector<std::uint32_t>> ctrl(count), unfinished(count);
    for (std::uint32_t k : image.ctrlList) ctrl[static_cast<std::size_t>(bar[k])].push_back(k);
    // Unfinished lists: each note added to the bars it reaches in event order, as the model
    // adds them (the first becomes the head, each later one goes in right after the head).
    for (std::size_t k = 0; k < n; ++k) {
        if (out.events[k].type != EventType::Note) continue;
        const std::int64_t reach = Reach(out.events[k].start, out.events[k].duration, l1);
        for (std::int64_t r = 1; r <= reach; ++r) {
            std::vector<std::uint32_t>& list = unfinished[static_cast<std::size_t>(bar[k] + r)];
            list.insert(list.empty() ? list.end() : list.begin() + 1, Size(k));
        }
    }
    out.ctrlEnd.reserve(count);
    out.unfinishedEnd.reserve(count);
    for (std::size_t b = 0; b < count; ++b) {
        out.ctrlList.insert(out.ctrlList.end(), ctrl[b].begin(), ctrl[b].end());
        out.ctrlEnd.push_back(Size(out.ctrlList.size()));
        out.unfinished.insert(out.unfinished.end(), unfinished[b].begin(), unfinished[b].end());
        out.unfinishedEnd.push_back(Size(out.unfinished.size()));
    }
    return out;
}

bool RebarSong(TSong& song, const TMeter& meter)
{
    if (!MeterUsable(meter) || song.IsPlaying() || song.IsTimerRunning()) return false;
    const Ticks oldLength = song.BarLength();
    std::vector<TTrackImage> images;
    images.reserve(static_cast<std::size_t>(song.GetTracksNum()));
    for (int i = 0; i < song.GetTracksNum(); ++i) images.push_back(TakeTrackImage(*song.GetTrack(i), true));
    song.SetMeter(meter);
    const Ticks newLength = song.BarLength();
    if (newLength != oldLength)
        for (int i = 0; i < song.GetTracksNum(); ++i)
            PutTrackImage(*song.GetTrack(i), RebarTrackImage(images[static_cast<std::size_t>(i)], oldLength, newLength),
                          false);
    song.SetLength();
    return true;
}
