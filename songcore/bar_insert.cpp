// Ordered insertion into a bar, the note merge rules, lookup and bar copies.
#include "songcore/bar.h"

#include <algorithm>

void TBar::PutEvent(TEvent* e)
{
    e->SetBar(this);
    if (!epFirst) {
        e->lpPrev = e->lpNext = nullptr;
        epFirst = epLast = e;
        return;
    }
    TEvent* p = epFirst;
    while (p && p->Before(e))
        p = p->Next();
    if (p) {
        p->InsertBefore(e, e);
        if (p == epFirst)
            epFirst = e;
    } else {
        epLast->InsertAfter(e, e);
        epLast = e;
    }
}

void TBar::InsertEvent(TEvent* e)
{
    if (e->GetType() == EventType::Note)
        InsertNote(static_cast<TNote*>(e));
    else if (e->GetType() == EventType::Raw)
        PutEvent(e); // kept events are in the chain only, after the others of their tick
    else
        InsertCtrl(static_cast<TCtrl*>(e));
}

void TBar::InsertCtrl(TCtrl* c)
{
    auto* node = new TEventList(c);
    PutEvent(c);
    if (!elpCtrl) {
        elpCtrl = elpLast = node;
        return;
    }
    TEventList* p = elpCtrl;
    while (p && p->GetEvent()->Before(c))
        p = p->Next();
    if (p) {
        p->InsertBefore(node, node);
        if (p == elpCtrl)
            elpCtrl = node;
    } else {
        elpLast->InsertAfter(node, node);
        elpLast = node;
    }
}

namespace {
// Whether bar lists note as unfinished.
bool Lists(const TBar* bar, const TNote* note)
{
    return bar && bar->GetUnfinished() && bar->GetUnfinished()->FindEvent(note);
}

// The number of bars from note's own bar to bar, for a note that starts in bar or is listed
// there. Counted from the note's end rather than its start, so that looking up a long note
// near its end (the usual case while notes are inserted in order) does not walk every bar the
// note has sounded through.
Ticks GapOfSoundingNote(const TNote* note, const TBar* bar)
{
    if (note->GetBar() == bar)
        return 0;
    Ticks reach = 0;
    for (const TBar* b = bar->Next(); Lists(b, note); b = b->Next())
        ++reach;
    return note->GetBarsExtended() - reach;
}
} // namespace

TNote* TBar::GetNote(Ticks time, int pitch)
{
    if (IsEmpty())
        return nullptr;
    for (TEvent* e = epFirst; e && e->GetStart() <= time; e = e->Next()) {
        if (e->GetType() != EventType::Note)
            continue;
        auto* note = static_cast<TNote*>(e);
        if (note->GetPitch() == pitch && note->GetEnd() >= time)
            return note;
    }
    for (TEventList* node = elpUnfinished; node; node = node->Next()) {
        auto* note = static_cast<TNote*>(node->GetEvent());
        if (note->GetPitch() != pitch)
            continue;
        // A note the next bar lists too sounds through the whole of this one; otherwise this
        // is its last bar and its end here is its end in its last bar.
        if (Lists(Next(), note) || note->GetEndEx() >= time)
            return note;
    }
    return nullptr;
}

void TBar::InsertNote(TNote* n)
{
    const Ticks start = n->GetStart();
    const int pitch = n->GetPitch();
    Ticks end = n->GetEnd();

    // The note being built, the gap from its bar to this one, and how many bars after its own
    // already list it.
    TNote* built;
    Ticks gap = 0;
    Ticks distance = 0; // ticks from the built note's bar to this one
    Ticks listed = 0;
    TEvent* q;
    if (TNote* found = GetNote(start, pitch)) {
        gap = GapOfSoundingNote(found, this);
        distance = found->GetBar()->Distance(this);
        if (found->GetEnd() - distance >= end) {
            delete n; // lies within an existing note
            return;
        }
        // The new note lengthens the one already sounding; the bars that list it keep it.
        q = found->GetBar() == this ? found->Next() : epFirst;
        delete n;
        built = found;
        listed = found->GetBarsExtended();
    } else {
        PutEvent(n);
        built = n;
        q = n->Next();
    }

    // Swallow the same-pitch notes the new span covers, in this bar and the bars it enters. A
    // swallowed note that ends at or after the span's end sets the end and finishes the scan.
    Ticks sum = 0;
    TBar* b = this;
    bool finished = false;
    while (b && sum < end && !finished) {
        while (q && q->GetStart() + sum <= end) {
            TEvent* current = q;
            q = q->Next();
            if (current->GetType() != EventType::Note || static_cast<TNote*>(current)->GetPitch() != pitch)
                continue;
            const Ticks swallowedEnd = static_cast<TNote*>(current)->GetEnd() + sum;
            b->ClearNote(static_cast<TNote*>(current));
            if (swallowedEnd >= end) {
                end = swallowedEnd;
                finished = true;
                break;
            }
        }
        if (finished || q)
            break; // q starts after the end
        sum += b->BarLength();
        b = b->Next();
        q = b ? b->GetFirst() : nullptr;
    }

    // The new end, counted from this bar; list the note in the bars it now reaches beyond
    // those that list it already.
    built->nDuration = end + distance - built->GetStart();
    built->ExpandFrom(listed > gap ? Next(listed - gap) : this, std::max(listed, gap));
}

void TBar::Merge(TBar* dest)
{
    for (TEvent* e = epFirst; e; e = e->Next())
        dest->InsertEvent(e->Duplicate());
}

void TBar::Duplicate(TBar* dest)
{
    for (TEvent* e = epFirst; e; e = e->Next())
        dest->PutEvent(e->Duplicate());
}
