// The rows of the event list: walking a track's events forward and back from a cursor.
#include "editors/events/event_rows.h"

#include "songcore/song.h"

TEventRows::TEventRows(const TTrack* track, TKindFilter filter) : track_(track), filter_(filter)
{
    Refresh();
}

void TEventRows::SetTrack(const TTrack* track)
{
    track_ = track;
    Refresh();
}

void TEventRows::SetFilter(TKindFilter filter)
{
    // Bits beyond the known kinds are dropped, so a filter of every kind compares equal to
    // kEveryKind.
    filter_ = filter & kEveryKind;
    Refresh();
}

void TEventRows::Refresh()
{
    // The cursor and all anchors are thrown away, since they point into chains that may have
    // changed.
    cursor_ = {};
    cursorRow_ = 0;
    count_ = 0;
    lastBase_ = 0;
    anchorCount_ = 0;
    stride_ = 1;
    if (!track_) return;
    // The starting events come first as rows; Anchor itself skips those off the stride.
    for (TEventList* node = track_->GetCtrl(); node; node = node->Next())
        if (filter_ & KindBit(EventKindOf(*node->GetEvent()))) Anchor({node, nullptr, nullptr, 0}, count_++);
    // base is each bar's start, the sum of the lengths before it; event starts are relative to
    // their bar.
    Ticks base = 0;
    for (TBar* bar = track_->GetFirst(); bar; bar = bar->Next()) {
        lastBase_ = base;
        for (TEvent* e = bar->GetFirst(); e; e = e->Next())
            if (filter_ == kEveryKind || (filter_ & KindBit(EventKindOf(*e)))) {
                // After the stride doubles, only rows on the new stride are offered as anchors.
                if (count_ % stride_ == 0) Anchor({nullptr, bar, e, base}, count_);
                ++count_;
            }
        base += bar->BarLength();
    }
}

// Example: with 64 anchors at stride 1 (rows 0 to 63), row 64 keeps rows 0, 2, …, 62 as anchors 0
// to 31, doubles the stride to 2, and 64 becomes anchor 32.
void TEventRows::Anchor(const TPlace& p, std::size_t row)
{
    if (row % stride_ != 0) return;
    if (anchorCount_ == kAnchors) {
        // Full: every other anchor goes and the stride doubles.
        for (std::size_t k = 0; k < kAnchors / 2; ++k) anchors_[k] = anchors_[2 * k];
        anchorCount_ = kAnchors / 2;
        stride_ *= 2;
        // The row that filled the array is kept only if it lies on the doubled stride.
        if (row % stride_ != 0) return;
    }
    anchors_[anchorCount_++] = p;
}

bool TEventRows::Shown(const TPlace& p) const
{
    return filter_ == kEveryKind || (filter_ & KindBit(EventKindOf(*p.Event())));
}

TEventRows::TPlace TEventRows::Next(TPlace p) const
{
    TBar* bar;
    Ticks base;
    if (p.node) {
        // Past the last starting event comes the first event of the first non-empty bar.
        if (p.node->Next()) return {p.node->Next(), nullptr, nullptr, 0};
        bar = track_->GetFirst();
        base = 0;
    } else {
        if (p.event->Next()) return {nullptr, p.bar, p.event->Next(), p.base};
        base = p.base + p.bar->BarLength();
        bar = p.bar->Next();
    }
    // Empty bars are skipped, with base still advanced by their lengths.
    for (; bar; base += bar->BarLength(), bar = bar->Next())
        if (bar->GetFirst()) return {nullptr, bar, bar->GetFirst(), base};
    return {};
}

TEventRows::TPlace TEventRows::Prev(TPlace p) const
{
    if (p.node) return p.node->Prev() ? TPlace{p.node->Prev(), nullptr, nullptr, 0} : TPlace{};
    if (p.event->Prev()) return {nullptr, p.bar, p.event->Prev(), p.base};
    Ticks base = p.base;
    for (TBar* bar = p.bar->Prev(); bar; bar = bar->Prev()) {
        // Stepping back a bar takes its own length off before its start is used.
        base -= bar->BarLength();
        if (bar->epLast) return {nullptr, bar, bar->epLast, base};
    }
    // Before the first bar's events come the starting events, last one first.
    TEventList* node = track_->GetCtrl();
    if (!node) return {};
    while (node->Next()) node = node->Next();
    return {node, nullptr, nullptr, 0};
}

TEventRows::TPlace TEventRows::StepShown(TPlace p, bool forward) const
{
    // Hidden events are stepped over until a shown one or the end is reached.
    do p = forward ? Next(p) : Prev(p);
    while (p && !Shown(p));
    return p;
}

TEventRows::TPlace TEventRows::FirstShown() const
{
    TPlace p;
    if (TEventList* node = track_->GetCtrl()) p = {node, nullptr, nullptr, 0};
    else if (TBar* bar = track_->GetFirst()) {
        // A place just before the first bar's first event: step from its bar with no event.
        Ticks base = 0;
        // Empty leading bars are skipped, adding their lengths to base.
        for (; bar && !bar->GetFirst(); bar = bar->Next()) base += bar->BarLength();
        if (!bar) return {};
        p = {nullptr, bar, bar->GetFirst(), base};
    } else {
        return {};
    }
    return Shown(p) ? p : StepShown(p, true);
}

TEventRows::TPlace TEventRows::LastShown() const
{
    TPlace p;
    Ticks base = lastBase_;
    TBar* bar = track_->GetLast();
    // Walking back from the last bar, whose start Refresh kept, each empty bar lowers base by the
    // length of the bar before it.
    for (; bar && !bar->epLast; bar = bar->Prev())
        if (bar->Prev()) base -= bar->Prev()->BarLength();
    if (bar) {
        p = {nullptr, bar, bar->epLast, base};
    } else {
        TEventList* node = track_->GetCtrl();
        if (!node) return {};
        while (node->Next()) node = node->Next();
        p = {node, nullptr, nullptr, 0};
    }
    return Shown(p) ? p : StepShown(p, false);
}

TEventAt TEventRows::At(std::size_t row)
{
    if (!track_ || row >= count_) return {};
    // Start from the nearest of the cursor, the anchors and the last row.
    std::size_t from = count_ - 1;
    std::size_t best = count_ - 1 - row;
    TPlace p;
    bool last = true;
    // With rows counted, row 0 is always anchor 0, so anchorCount_ is at least 1 here.
    const std::size_t k = std::min(row / stride_, anchorCount_ - 1);
    // Example: stride 2, row 5: anchors 2 (row 4) and 3 (row 6) are both 1 away; the first wins,
    // since only a strictly smaller gap replaces the best.
    for (std::size_t a : {k, std::min(k + 1, anchorCount_ - 1)}) {
        const std::size_t at = a * stride_;
        const std::size_t gap = at > row ? at - row : row - at;
        if (gap < best) {
            best = gap;
            from = at;
            p = anchors_[a];
            last = false;
        }
    }
    if (cursor_) {
        const std::size_t gap = row > cursorRow_ ? row - cursorRow_ : cursorRow_ - row;
        if (gap < best) {
            best = gap;
            from = cursorRow_;
            p = cursor_;
            last = false;
        }
    }
    if (last) p = LastShown();
    while (p && from < row) {
        p = StepShown(p, true);
        ++from;
    }
    while (p && from > row) {
        p = StepShown(p, false);
        --from;
    }
    if (!p) return {};
    // The row found becomes the cursor, so that the next nearby request costs only a step or two.
    cursor_ = p;
    cursorRow_ = row;
    return {p.Event(), p.Start()};
}

std::size_t TEventRows::RowAtTick(Ticks tick)
{
    if (count_ == 0) return 0;
    // A binary search over the rows: each probe walks from the cursor, which the probes
    // bring ever closer, so the whole costs about two walks of the distance.
    std::size_t low = 0, high = count_;
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        const TEventAt e = At(mid);
        // A lower bound: low ends at the first row whose start is not before tick; an empty result
        // counts as not before.
        if (e && e.start < tick) low = mid + 1;
        else high = mid;
    }
    return low;
}

std::size_t TEventRows::RowOf(const TEvent* e)
{
    std::size_t row = 0;
    // The walk runs from the first shown row, so it costs one step per row up to e, and the row
    // found becomes the cursor.
    for (TPlace p = count_ ? FirstShown() : TPlace{}; p; p = StepShown(p, true), ++row)
        if (p.Event() == e) {
            cursor_ = p;
            cursorRow_ = row;
            return row;
        }
    return count_;
}
