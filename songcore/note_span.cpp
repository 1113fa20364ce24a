// The cross-bar representation of notes: which later bars list a note as unfinished.
#include <cstdint>

#include "songcore/bar.h"
#include "songcore/event.h"

// Counts the later bars the note reaches into: 0 for a note without length or bar, or one ending
// inside its own bar, since the start is measured within that bar's length.
Ticks TNote::GetBarsExtended() const
{
    if (nDuration == 0 || !bpBar)
        return 0;
    const std::int64_t end = std::int64_t(nStart) + nDuration;
    if (end <= 0 || end <= bpBar->BarLength())
        return 0; // most notes end in their own bar: no search
    return bpBar->BarsReached(end);
}

Ticks TNote::GetEndEx() const
{
    if (!bpBar)
        return GetEnd();
    const Ticks reached = GetBarsExtended();
    // Subtracts the offset of the last bar reached, giving the end measured from that bar.
    return static_cast<Ticks>(GetEnd() - (reached > 0 ? bpBar->OffsetOfNext(reached) : 0));
}

Ticks TNote::GetEndEx(const TBar* bar) const
{
    return GetEnd() - bpBar->Distance(bar);
}

Ticks TNote::Expand(TBar* bar)
{
    const Ticks gap = bpBar->GetGap(bar);
    ExpandFrom(bar, gap);
    return gap;
}

// Lists the note as unfinished in each bar past the gap that it reaches, taking each next bar from
// MakeNext.
void TNote::ExpandFrom(TBar* bar, Ticks gap)
{
    for (Ticks i = GetBarsExtended() - gap; i > 0; --i) {
        bar = bar->MakeNext(1);
        bar->AddUnfinished(this);
    }
}

Ticks TNote::Expand()
{
    return Expand(bpBar);
}

// Mirrors ExpandFrom but stops at the last bar; it counts from the current duration, so it has to
// run before nDuration changes.
Ticks TNote::Collapse(TBar* bar)
{
    const Ticks gap = bpBar->GetGap(bar);
    for (Ticks i = GetBarsExtended() - gap; i > 0; --i) {
        bar = bar->Next();
        if (!bar)
            break; // never walk past the last bar
        bar->DeleteUnfinished(this);
    }
    return gap;
}

Ticks TNote::Collapse()
{
    return Collapse(bpBar);
}

// Only Expand runs here: later bars the note no longer reaches keep it listed unless Collapse ran
// first with the old length.
void TNote::SetDuration(Ticks duration)
{
    nDuration = duration;
    Expand();
}

void TNote::SetEnd(Ticks end)
{
    nDuration = end - nStart;
    Expand();
}

void TNote::SetEndEx(TBar* bar, Ticks end)
{
    nDuration = end + bpBar->Distance(bar) - nStart;
    Expand();
}

Ticks TNote::InsertNoteOff(Ticks t)
{
    // The duration counts from nRealStart, not from nStart.
    nDuration = t - nRealStart;
    Expand();
    return nDuration;
}
