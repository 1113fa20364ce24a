// The cross-bar representation of notes: which later bars list a note as unfinished.
#include <cstdint>

#include "songcore/bar.h"
#include "songcore/event.h"

Ticks TNote::GetBarsExtended() const
{
    if (nDuration == 0 || !bpBar)
        return 0;
    // ceil(end / L - 1), exactly, in integers wide enough for any start and duration.
    const std::int64_t end = std::int64_t(nStart) + nDuration;
    const std::int64_t length = bpBar->BarLength();
    if (end <= 0 || end <= length)
        return 0; // most notes end in their own bar: no division
    return static_cast<Ticks>((end - 1) / length);
}

Ticks TNote::GetEndEx() const
{
    const Ticks length = bpBar ? bpBar->BarLength() : 0;
    return GetEnd() - GetBarsExtended() * length;
}

Ticks TNote::GetEndEx(const TBar* bar) const
{
    return GetEnd() - bpBar->GetGap(bar) * bpBar->BarLength();
}

Ticks TNote::Expand(TBar* bar)
{
    const Ticks gap = bpBar->GetGap(bar);
    ExpandFrom(bar, gap);
    return gap;
}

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
    nDuration = end + bpBar->GetGap(bar) * bpBar->BarLength() - nStart;
    Expand();
}

Ticks TNote::InsertNoteOff(Ticks t)
{
    nDuration = t - nRealStart;
    Expand();
    return nDuration;
}
