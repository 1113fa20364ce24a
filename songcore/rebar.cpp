// A new bar length for tracks that have bars (see songcore/rebar.h). Program thread.
#include "songcore/rebar.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "songcore/song.h"

namespace {
std::uint32_t Size(std::size_t n) { return static_cast<std::uint32_t>(n); }

Ticks Clamp(std::int64_t t) { return static_cast<Ticks>(std::clamp<std::int64_t>(t, 0, INT32_MAX)); }

// Later bars of map a note from absolute tick `at` lasting `duration` reaches (the rule of
// TNote::GetBarsExtended: none while it ends inside its own bar).
std::int64_t Reach(const TMeterMap& map, std::int64_t bar, std::int64_t at, std::int64_t duration)
{
    if (duration <= 0) return 0;
    const std::int64_t last = map.BarAt(Clamp(at + duration - 1));
    return std::max<std::int64_t>(0, last - bar);
}
}  // namespace

TTrackImage RebarTrackImage(const TTrackImage& image, const TMeterMap& oldMap, const TMeterMap& newMap)
{
    if (!image.hasContent) return image;
    TTrackImage out;
    out.properties = image.properties;
    out.hasContent = true;
    out.starting = image.starting;
    out.events = image.events;
    // The kept events' bytes: their images refer to them by index, which does not change.
    out.raws = image.raws;
    const std::size_t n = image.events.size();
    std::vector<std::int64_t> bar(n), at(n);
    const std::int64_t covered = oldMap.BarStart(static_cast<std::int32_t>(image.BarsNum()));
    std::int64_t bars = covered > 0 ? std::int64_t(newMap.BarAt(Clamp(covered - 1))) + 1 : 0;
    std::size_t e = 0;
    std::int64_t lastBar = 0;
    for (std::size_t i = 0; i < image.barEnd.size(); ++i) {
        const std::int64_t base = oldMap.BarStart(static_cast<std::int32_t>(i));
        for (; e < image.barEnd[i]; ++e) {
            at[e] = base + image.events[e].start;
            // Events keep their order: none goes into a bar before the one before it.
            bar[e] = std::max<std::int64_t>(lastBar, newMap.BarAt(Clamp(at[e])));
            lastBar = bar[e];
            out.events[e].start = static_cast<Ticks>(at[e] - newMap.BarStart(static_cast<std::int32_t>(bar[e])));
            std::int64_t last = bar[e];
            if (image.events[e].type == EventType::Note) last += Reach(newMap, bar[e], at[e], image.events[e].duration);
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
        const std::int64_t reach = Reach(newMap, bar[k], at[k], out.events[k].duration);
        for (std::int64_t r = 1; r <= reach && std::size_t(bar[k] + r) < count; ++r) {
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
    return song.SetMeter(meter);
}

std::vector<TTrackImage> TakeBarredTracks(const TSong& song)
{
    std::vector<TTrackImage> images;
    bool any = false;
    for (int i = 0; i < song.GetTracksNum(); ++i) any = any || song.GetTrack(i)->GetBarsNum() > 0;
    if (!any) return images;
    images.reserve(static_cast<std::size_t>(song.GetTracksNum()));
    for (int i = 0; i < song.GetTracksNum(); ++i) images.push_back(TakeTrackImage(*song.GetTrack(i), true));
    return images;
}

void PutRebarredTracks(TSong& song, const std::vector<TTrackImage>& images, const TMeterMap& oldMap)
{
    const TMeterMap& newMap = song.MeterMap();
    for (std::size_t i = 0; i < images.size() && int(i) < song.GetTracksNum(); ++i)
        PutTrackImage(*song.GetTrack(int(i)), RebarTrackImage(images[i], oldMap, newMap), false);
    song.SetLength();
}
