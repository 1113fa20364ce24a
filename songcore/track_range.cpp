// Bar-range edits: clear, remove, insert empty bars, copy, cut, paste and merge. A note keeps
// its start and duration throughout; only the bars that list it as unfinished change.
#include <algorithm>

#include "songcore/track.h"

void TTrack::ClearBars(TBar* first, TBar* last)
{
    if (RunLength(first, last) == 0)
        return;
    for (TBar* bar = first; bar; bar = bar->Next()) {
        while (TEvent* e = bar->GetFirst())
            bar->ClearEvent(e);
        if (bar == last)
            break;
    }
}

void TTrack::BreakUnf(TBar* first, TBar* last, TEventList*& into, TEventList*& out)
{
    into = out = nullptr;
    if (!first)
        first = bpFirst;
    if (!first)
        return;
    // The notes sounding into the range: take them off every bar after its first.
    into = first->GetUnfinished();
    if (into) {
        into->Collapse(first);
        first->SetUnfinished(nullptr);
    }
    if (!last)
        last = bpLast;
    TBar* next = last->Next();
    if (!next)
        return;
    // The notes sounding out of the range: take them off the bars after it.
    out = next->GetUnfinished();
    if (out) {
        out->Collapse(next);
        next->SetUnfinished(nullptr);
    }
}

void TTrack::RemoveBars(TBar* first, TBar* last)
{
    if (!last)
        last = bpLast;
    if (!first)
        first = bpFirst;
    if (RunLength(first, last) == 0)
        return;
    TBar* next = last->Next();
    TEventList* into;
    TEventList* out;
    BreakUnf(first, last, into, out);
    DeleteBars(first, last);
    // Every note on out either started inside the range (and is gone) or is on into too.
    DeleteEventList(out);
    if (!into)
        return;
    if (!next && bpLast) {
        // The range reached the end: a note from before it keeps its duration, so it gets a
        // bar appended to sound into, as it would get the bars after a removed middle range.
        next = InsertBetween(bpLast, nullptr, 1);
    }
    if (!next) {
        DeleteEventList(into); // no bar is left before the range either
        return;
    }
    next->SetUnfinished(into);
    into->Expand(next);
}

void TTrack::InsertEmpty(TBar* before, Ticks n)
{
    if (n < 1)
        return;
    if (!before) {
        InsertBetween(bpLast, nullptr, n);
        return;
    }
    TBar* prev = before->Prev();
    TEventList* unf = before->GetUnfinished();
    if (!unf) {
        InsertBetween(prev, before, n);
        return;
    }
    unf->Collapse(before);
    before->SetUnfinished(nullptr);
    InsertBetween(prev, before, n);
    TBar* firstNew = prev ? prev->Next() : bpFirst;
    firstNew->SetUnfinished(unf);
    unf->Expand(firstNew);
}

void TTrack::Copy(TBar* from, Ticks n)
{
    if (!from || n < 1)
        return;
    n = std::min(n, from->GetGap(nullptr)); // the bars from `from` to the end
    // The copies keep the lengths of the bars they were copied from.
    bOwnBars = true;
    TBar* dest = InsertBetween(nullptr, nullptr, n);
    dest = static_cast<TBar*>(dest->Start());
    TBar* const first = dest;
    for (Ticks i = 0; i < n; ++i) {
        dest->nLength = from->BarLength();
        from->Duplicate(dest);
        from = from->Next();
        dest = dest->Next();
    }
    StampBars(first);
}

void TTrack::Cut(TBar* from, Ticks n)
{
    if (!from || n < 1)
        return;
    n = std::min(n, from->GetGap(nullptr));
    Copy(from, n);
    from->GetTrack()->RemoveBars(from, from->Next(n - 1));
}

void TTrack::Merge(TBar* src, TBar* dst, Ticks n)
{
    for (; n > 0 && src && dst; --n) {
        src->Merge(dst);
        src = src->Next();
        dst = dst->Next();
    }
}

void TTrack::PasteInsert(TTrack* dest, TBar* before)
{
    // Merging a track into itself would edit the bars it reads from.
    if (nBars == 0 || dest == this)
        return;
    TBar* prev = before ? before->Prev() : dest->GetLast();
    dest->InsertEmpty(before, nBars);
    TBar* firstNew = prev ? prev->Next() : dest->GetFirst();
    Merge(bpFirst, firstNew, nBars);
}

void TTrack::PasteMerge(TTrack* dest, TBar* at)
{
    if (nBars == 0 || dest == this)
        return;
    if (!at) {
        PasteInsert(dest, nullptr);
        return;
    }
    at->MakeNext(nBars - 1);
    Merge(bpFirst, at, nBars);
}
