// The bar commands on the song's time line (see songcore/bar_edits.h): the track's own edit is
// made on the bars as they are, then the meter and tempo maps are edited as a list of bars,
// and every track is laid into the new bars with each event at its ticks from its bar's start.
// Program thread, not while the song plays.
#include "songcore/bar_edits.h"

#include <algorithm>
#include <climits>

#include "songcore/rebar.h"
#include "songcore/song.h"
#include "songcore/song_image.h"

namespace {

// One bar of the time line as the list edit sees it.
struct TBarMeter {
    TMeter meter;
    Ticks length = 1;
    bool entry = false; // starts a meter entry (a time signature is written there)
};

std::int32_t Clamp32(std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, INT32_MAX)); }

// The song's bars 0 .. count - 1 as a list.
std::vector<TBarMeter> BarList(const TMeterMap& map, std::int32_t count)
{
    std::vector<TBarMeter> list;
    list.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        // An entry the bars would not need by themselves (the meter of the bar before, after a
        // whole bar) is kept as the file had it; the others follow from the meters.
        const TMeter meter = map.MeterOfBar(i);
        bool redundant = false;
        if (i > 0 && map.StartsEntry(i)) {
            const TMeter before = map.MeterOfBar(i - 1);
            redundant = meter == before &&
                        map.Bar(i - 1).length == MeterBarLength(before.nNumerator, before.nDenominator, map.Division());
        }
        list.push_back(TBarMeter{meter, map.Bar(i).length, redundant});
    }
    return list;
}

// Bars enough to hold every track, every entry of the map and bar `extra`, plus one past them
// whose meter runs on.
std::int32_t ListSize(const TSong& song, std::int64_t extra)
{
    std::int64_t n = extra;
    for (int i = 0; i < song.GetTracksNum(); ++i)
        n = std::max<std::int64_t>(n, song.GetTrack(i)->GetBarsNum());
    for (const TMeterMap::Entry& e : song.MeterMap().Entries())
        n = std::max<std::int64_t>(n, e.bar + 1);
    return Clamp32(n + 1);
}

// The meter at tick 0 and the changes after it that give the bars of list: a change where the
// meter differs from the bar before, where the bar before is cut short, or where the bar was an
// entry of its own.
void MapOfList(const std::vector<TBarMeter>& list, Ticks division, TMeter& first, std::vector<TMeterChange>& changes)
{
    first = list.empty() ? TMeter{} : list[0].meter;
    changes.clear();
    std::int64_t tick = 0;
    for (std::size_t i = 1; i < list.size(); ++i) {
        const TBarMeter& before = list[i - 1];
        tick += before.length;
        if (tick >= kNeverTicks)
            break;
        const bool shortBefore =
            before.length != MeterBarLength(before.meter.nNumerator, before.meter.nDenominator, division);
        if (list[i].entry || shortBefore || !(list[i].meter == before.meter))
            changes.push_back(TMeterChange{static_cast<Ticks>(tick), list[i].meter});
    }
    // A last bar cut short needs an entry after it, or it would run on at its full length.
    if (!list.empty()) {
        const TBarMeter& last = list.back();
        tick += last.length;
        if (tick < kNeverTicks &&
            last.length != MeterBarLength(last.meter.nNumerator, last.meter.nDenominator, division))
            changes.push_back(TMeterChange{static_cast<Ticks>(tick), last.meter});
    }
}

// The first event of track image `image` that lies past the end of its bar in map (its bar
// number from 0 in bar, -1 when all fit).
std::int32_t FirstMisfit(const TTrackImage& image, const TMeterMap& map, Ticks& length)
{
    std::size_t e = 0;
    for (std::size_t i = 0; i < image.barEnd.size(); ++i) {
        length = map.Bar(static_cast<std::int32_t>(i)).length;
        for (; e < image.barEnd[i]; ++e)
            if (image.events[e].start >= length)
                return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::string MeterText(const TMeter& m) { return std::to_string(m.nNumerator) + "/" + std::to_string(m.nDenominator); }

// Makes the edit: trackEdit on the bars as they are, then the maps as given, then every track
// laid into the new bars. Refused (everything put back) where an event would not fit.
template <class F>
std::string Apply(TSong& song, F trackEdit, const std::vector<TBarMeter>& list, std::vector<TTempoChange> tempi)
{
    const TSongSettings settings = TakeSongSettings(song);
    std::vector<TTrackImage> before;
    for (int i = 0; i < song.GetTracksNum(); ++i)
        before.push_back(TakeTrackImage(*song.GetTrack(i), true));
    trackEdit();
    TMeter first;
    std::vector<TMeterChange> changes;
    MapOfList(list, song.GetDivision(), first, changes);
    const bool meterEvent = song.HasMeterEvent() || !(first == song.GetMeter());
    song.SetMeterMap(first, changes, false);
    song.SetMeterEvent(meterEvent);
    song.SetTempoChanges(std::move(tempi));
    const TMeterMap& map = song.MeterMap();
    std::vector<TTrackImage> after;
    std::string refusal;
    for (int i = 0; i < song.GetTracksNum() && refusal.empty(); ++i) {
        after.push_back(TakeTrackImage(*song.GetTrack(i), true));
        Ticks length = 0;
        const std::int32_t bar = FirstMisfit(after.back(), map, length);
        if (bar >= 0)
            refusal = "Bar " + std::to_string(bar + 1) + " of track " + std::to_string(i) +
                      " would hold notes or events past the end of its bar of " + MeterText(map.MeterOfBar(bar)) +
                      " (" + std::to_string(length) + " ticks), so the bars were not changed.";
    }
    if (!refusal.empty()) {
        PutSongSettings(song, settings);
        for (int i = 0; i < song.GetTracksNum(); ++i)
            PutTrackImage(*song.GetTrack(i), before[static_cast<std::size_t>(i)], false);
        song.SetLength();
        return refusal;
    }
    for (int i = 0; i < song.GetTracksNum(); ++i)
        PutTrackImage(*song.GetTrack(i), RebarTrackImage(after[static_cast<std::size_t>(i)], map, map), false);
    song.SetLength();
    return {};
}

TBar* BarOf(TTrack& t, std::int32_t i)
{
    TBar* first = t.GetFirst();
    return first && i >= 0 ? first->Next(static_cast<Ticks>(i)) : nullptr;
}

// The tempo changes with those from `at` on moved by `by` ticks (kept inside the tick range).
std::vector<TTempoChange> Shifted(const std::vector<TTempoChange>& tempi, Ticks at, std::int64_t by)
{
    std::vector<TTempoChange> out;
    for (TTempoChange c : tempi) {
        if (c.nTick >= at) {
            const std::int64_t t = std::int64_t(c.nTick) + by;
            if (t <= 0 || t >= kNeverTicks)
                continue;
            c.nTick = static_cast<Ticks>(t);
        }
        out.push_back(c);
    }
    return out;
}

} // namespace

Ticks TBarClip::Length() const
{
    std::int64_t sum = 0;
    for (Ticks l : lengths)
        sum += l;
    return static_cast<Ticks>(std::min<std::int64_t>(sum, kNeverTicks - 1));
}

TBarClip ClipOfBars(const TSong& song, std::int32_t first, std::int32_t count)
{
    TBarClip clip;
    const TMeterMap& map = song.MeterMap();
    for (std::int32_t i = 0; i < count; ++i) {
        clip.meters.push_back(map.MeterOfBar(first + i));
        clip.lengths.push_back(map.Bar(first + i).length);
    }
    const Ticks start = map.BarStart(first);
    const std::int64_t end = std::int64_t(start) + clip.Length();
    for (const TTempoChange& c : song.GetTempoChanges())
        if (c.nTick >= start && c.nTick < end)
            clip.tempi.push_back(TTempoChange{c.nTick - start, c.nMicros});
    return clip;
}

std::string CutSongBars(TSong& song, int t, std::int32_t first, std::int32_t count, TTrack& clipboard, TBarClip& clip)
{
    TTrack* track = song.GetTrack(t);
    TBar* from = track ? BarOf(*track, first) : nullptr;
    if (!from || count < 1)
        return {};
    count = static_cast<std::int32_t>(std::min<Ticks>(count, from->GetGap(nullptr)));
    TBarClip taken = ClipOfBars(song, first, count);
    std::vector<TBarMeter> list = BarList(song.MeterMap(), ListSize(song, std::int64_t(first) + count));
    list.erase(list.begin() + first, list.begin() + first + count);
    const Ticks start = song.MeterMap().BarStart(first);
    const Ticks length = taken.Length();
    std::vector<TTempoChange> tempi;
    for (const TTempoChange& c : song.GetTempoChanges())
        if (c.nTick < start || c.nTick >= std::int64_t(start) + length)
            tempi.push_back(c);
    tempi = Shifted(tempi, start + length, -std::int64_t(length));
    const std::string refusal =
        Apply(song, [&] { clipboard.Cut(from, count); }, list, std::move(tempi));
    if (refusal.empty())
        clip = std::move(taken);
    else
        clipboard.DeleteAllBars();
    return refusal;
}

std::string PasteSongBars(TSong& song, int t, std::int32_t place, const TTrack& clipboard, const TBarClip& clip,
                          bool merge)
{
    TTrack* track = song.GetTrack(t);
    if (!track || clipboard.GetBarsNum() == 0 || track == &clipboard)
        return {};
    auto& source = const_cast<TTrack&>(clipboard); // pasting only reads the clipboard's bars
    place = static_cast<std::int32_t>(std::min<Ticks>(std::max(place, 0), track->GetBarsNum()));
    TBar* at = BarOf(*track, place);
    const std::int32_t bars = static_cast<std::int32_t>(clipboard.GetBarsNum());
    std::vector<TBarMeter> list = BarList(song.MeterMap(), ListSize(song, std::int64_t(place) + bars));
    const Ticks start = song.MeterMap().BarStart(place);
    std::vector<TTempoChange> tempi = song.GetTempoChanges();
    // The clipboard's tempo changes at their places; one already at such a tick gives way.
    auto putClipTempi = [&](std::vector<TTempoChange>& into) {
        for (const TTempoChange& c : clip.tempi) {
            const std::int64_t tick = std::int64_t(start) + c.nTick;
            if (tick <= 0 || tick >= kNeverTicks)
                continue;
            std::erase_if(into, [&](const TTempoChange& o) { return o.nTick == tick; });
            into.push_back(TTempoChange{static_cast<Ticks>(tick), c.nMicros});
        }
    };
    if (merge && at) {
        putClipTempi(tempi);
        return Apply(song, [&] { source.PasteMerge(track, at); }, list, std::move(tempi));
    }
    // Inserted (a merge at the end inserts too): the clipboard's bars with their meters.
    std::vector<TBarMeter> inserted;
    for (std::int32_t i = 0; i < bars; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const TMeter meter = k < clip.meters.size() ? clip.meters[k] : song.MeterMap().MeterOfBar(place);
        const Ticks length = k < clip.lengths.size() ? clip.lengths[k]
                                                     : MeterBarLength(meter.nNumerator, meter.nDenominator,
                                                                      song.GetDivision());
        inserted.push_back(TBarMeter{meter, length, false});
    }
    std::int64_t length = 0;
    for (const TBarMeter& b : inserted)
        length += b.length;
    list.insert(list.begin() + place, inserted.begin(), inserted.end());
    tempi = Shifted(tempi, start, length);
    putClipTempi(tempi);
    return Apply(song, [&] { source.PasteInsert(track, at); }, list, std::move(tempi));
}

std::string InsertEmptySongBars(TSong& song, int t, std::int32_t place, std::int32_t count)
{
    TTrack* track = song.GetTrack(t);
    if (!track || count < 1)
        return {};
    place = static_cast<std::int32_t>(std::min<Ticks>(std::max(place, 0), track->GetBarsNum()));
    TBar* at = BarOf(*track, place);
    std::vector<TBarMeter> list = BarList(song.MeterMap(), ListSize(song, std::int64_t(place) + count));
    const TMeter meter = song.MeterMap().MeterOfBar(place);
    const Ticks barLength = MeterBarLength(meter.nNumerator, meter.nDenominator, song.GetDivision());
    // The new bars come in front of bar place, in its meter: its entry, if it starts one, now
    // starts at the first of them.
    const bool entry = list[static_cast<std::size_t>(place)].entry;
    list[static_cast<std::size_t>(place)].entry = false;
    list.insert(list.begin() + place, static_cast<std::size_t>(count), TBarMeter{meter, barLength, false});
    list[static_cast<std::size_t>(place)].entry = entry;
    const Ticks start = song.MeterMap().BarStart(place);
    std::vector<TTempoChange> tempi = Shifted(song.GetTempoChanges(), start, std::int64_t(barLength) * count);
    return Apply(song, [&] { track->InsertEmpty(at, count); }, list, std::move(tempi));
}
