// The notes of a track as TNoteData: reading them, taking them out and putting them in.
// Program thread, while the song does not play.
#include "songcore/track_notes.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>

#include "songcore/song.h"

namespace {
// Calls visit(note, barStart) for every note of t, bar after bar, in chain order.
template <class F> void ForEachNote(const TTrack& t, F visit)
{
    Ticks base = 0;
    for (TBar* bar = t.GetFirst(); bar; bar = bar->Next()) {
        for (TEvent* e = bar->GetFirst(); e; e = e->Next())
            if (e->GetType() == EventType::Note)
                visit(static_cast<TNote*>(e), base);
        base += bar->BarLength();
    }
}

TNoteData DataAt(const TNote* n, Ticks base)
{
    return {base + n->GetStart(), n->GetDuration(), n->GetPitch(), n->GetVelocity()};
}

void SortByTime(std::vector<TNoteAt>& notes)
{
    std::stable_sort(notes.begin(), notes.end(),
                     [](const TNoteAt& a, const TNoteAt& b) { return EarlierNote(a.data, b.data); });
}

// Walks the bars of a track forward to the bar holding an absolute tick.
class TBarWalk {
public:
    explicit TBarWalk(TTrack& t) : bar_(t.GetFirst()) {}
    // The bar holding tick t (the last bar for a tick past it); ticks only grow.
    TBar* To(Ticks t)
    {
        while (bar_ && bar_->Next() && base_ + bar_->BarLength() <= t) {
            base_ += bar_->BarLength();
            bar_ = bar_->Next();
        }
        return bar_;
    }
    Ticks Base() const { return base_; }

private:
    TBar* bar_;
    Ticks base_ = 0;
};

// Writes v's values into n, which is in no bar; its start counted from base.
void SetValues(TNote* n, const TNoteData& v, Ticks base)
{
    n->SetStart(v.start - base);
    n->nDuration = v.duration;
    n->nPitch = static_cast<decltype(n->nPitch)>(v.pitch);
    n->nVelocity = static_cast<decltype(n->nVelocity)>(v.velocity);
}

// Puts the unplaced notes into t at the values given (pairs of note and value, any order),
// and returns the note holding each value, in the order given.
std::vector<TNote*> Place(TTrack& t, std::span<TNote* const> notes, std::span<const TNoteData> values,
                          TNotePlacement placement)
{
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return values[a].start < values[b].start; });
    std::vector<TNote*> holders(values.size(), nullptr);
    TBarWalk walk(t);
    for (std::size_t i : order) {
        TBar* bar = walk.To(values[i].start);
        if (!bar) {
            delete notes[i];
            continue;
        }
        TNote* n = notes[i];
        SetValues(n, values[i], walk.Base());
        if (placement == TNotePlacement::Apart) {
            bar->PutEvent(n);
            n->Expand();
            holders[i] = n;
        } else {
            n->SetBar(bar);
            bar->InsertNote(n); // may merge n into another note and delete it
        }
    }
    if (placement == TNotePlacement::Merge) {
        // Merging may have deleted notes placed earlier: look every value up once all are in.
        TBarWalk again(t);
        for (std::size_t i : order) {
            TBar* bar = again.To(values[i].start);
            if (bar)
                holders[i] = bar->GetNote(values[i].start - again.Base(), values[i].pitch);
        }
    }
    return holders;
}
} // namespace

TNoteBounds BoundsOf(const TTrack& t)
{
    Ticks end = 0;
    for (TBar* bar = t.GetFirst(); bar; bar = bar->Next())
        end += bar->BarLength();
    return TNoteBounds{end};
}

std::vector<TNoteAt> TrackNotes(const TTrack& t)
{
    std::vector<TNoteAt> notes;
    ForEachNote(t, [&](TNote* n, Ticks base) { notes.push_back({n, DataAt(n, base)}); });
    SortByTime(notes);
    return notes;
}

std::vector<TNoteAt> SelectedNotes(const TTrack& t, std::span<TNote* const> selection)
{
    std::vector<TNoteAt> notes;
    if (selection.empty())
        return notes;
    const std::unordered_set<const TNote*> wanted(selection.begin(), selection.end());
    notes.reserve(wanted.size());
    ForEachNote(t, [&](TNote* n, Ticks base) {
        if (wanted.count(n))
            notes.push_back({n, DataAt(n, base)});
    });
    SortByTime(notes);
    return notes;
}

std::vector<TNoteData> DataOf(std::span<const TNoteAt> notes)
{
    std::vector<TNoteData> data;
    data.reserve(notes.size());
    for (const TNoteAt& n : notes)
        data.push_back(n.data);
    return data;
}

void RemoveNotes(TTrack&, std::span<TNote* const> notes)
{
    for (TNote* n : notes)
        if (n && n->GetBar())
            n->GetBar()->ClearNote(n);
}

std::vector<TNote*> InsertNotes(TTrack& t, std::span<const TNoteData> data, TNotePlacement placement)
{
    std::vector<TNote*> fresh;
    fresh.reserve(data.size());
    for (const TNoteData& v : data)
        fresh.push_back(new TNote(0, v.duration, v.pitch, v.velocity));
    return Place(t, fresh, data, placement);
}

std::vector<TNote*> ReplaceNotes(TTrack& t, std::span<const TNoteAt> notes, std::span<const TNoteData> values,
                                 TNotePlacement placement)
{
    std::vector<TNote*> holders(notes.size(), nullptr);
    std::vector<TNote*> moved;
    std::vector<TNoteData> movedValues;
    std::vector<std::size_t> movedIndex;
    for (std::size_t i = 0; i < notes.size() && i < values.size(); ++i) {
        TNote* n = notes[i].note;
        const TNoteData& was = notes[i].data;
        const TNoteData& v = values[i];
        const bool samePlace = v.start == was.start && v.duration == was.duration;
        if (samePlace && (v.pitch == was.pitch || placement == TNotePlacement::Apart)) {
            n->nPitch = static_cast<decltype(n->nPitch)>(v.pitch);
            n->nVelocity = static_cast<decltype(n->nVelocity)>(v.velocity);
            holders[i] = n;
            continue;
        }
        // A copy goes in (so whatever else the note carries goes with it), the note goes out.
        moved.push_back(static_cast<TNote*>(n->Duplicate()));
        movedValues.push_back(v);
        movedIndex.push_back(i);
        n->GetBar()->ClearNote(n);
    }
    const std::vector<TNote*> placed = Place(t, moved, movedValues, placement);
    for (std::size_t j = 0; j < placed.size(); ++j)
        holders[movedIndex[j]] = placed[j];
    if (placement == TNotePlacement::Merge && !moved.empty()) {
        // A merge may have swallowed any note, one changed in place too: look every value up.
        std::vector<std::size_t> order(holders.size());
        std::iota(order.begin(), order.end(), std::size_t(0));
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return values[a].start < values[b].start; });
        TBarWalk walk(t);
        for (std::size_t i : order)
            if (TBar* bar = walk.To(values[i].start))
                holders[i] = bar->GetNote(values[i].start - walk.Base(), values[i].pitch);
    }
    return holders;
}

TNoteData LimitToTrack(TNoteData v, const TNoteBounds& bounds)
{
    v.pitch = std::clamp(v.pitch, TNoteBounds::kLowestPitch, TNoteBounds::kHighestPitch);
    v.velocity = LimitVelocity(v.velocity);
    const Ticks last = std::max<Ticks>(0, bounds.end - 1);
    v.start = std::clamp<Ticks>(v.start, 0, last);
    v.duration = std::clamp<Ticks>(v.duration, 0, std::max<Ticks>(0, bounds.end - v.start));
    return v;
}
