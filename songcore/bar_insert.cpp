// Ordered insertion into a bar, the note merge rules, lookup and bar copies.
#include "bar.h"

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
        if (note->GetPitch() == pitch && note->GetEndEx(this) >= time)
            return note;
    }
    return nullptr;
}

void TBar::InsertNote(TNote* n)
{
    const Ticks start = n->GetStart();
    const int pitch = n->GetPitch();
    Ticks end = n->GetEnd();

    TNote* built;
    TEvent* q;
    if (TNote* found = GetNote(start, pitch)) {
        if (found->GetEndEx(this) >= end) {
            delete n; // lies within an existing note
            return;
        }
        // The new note lengthens the one already sounding.
        found->Collapse();
        q = found->GetBar() == this ? found->Next() : epFirst;
        delete n;
        built = found;
    } else {
        PutEvent(n);
        built = n;
        q = n->Next();
    }

    // Swallow the same-pitch notes the new span covers, in this bar and the bars it enters.
    const Ticks length = BarLength();
    Ticks sum = 0;
    TBar* b = this;
    while (b && sum < end) {
        while (q && q->GetStart() + sum <= end) {
            if (q->GetType() == EventType::Note && static_cast<TNote*>(q)->GetPitch() == pitch) {
                auto* swallowed = static_cast<TNote*>(q);
                q = q->Next();
                if (swallowed->GetEnd() + sum < end) {
                    b->ClearNote(swallowed);
                } else {
                    end = swallowed->GetEnd() + sum;
                    b->ClearNote(swallowed);
                    built->SetEndEx(this, end);
                    return;
                }
            } else {
                q = q->Next();
            }
        }
        if (q)
            break; // q starts after the end
        b = b->Next();
        sum += length;
        q = b ? b->GetFirst() : nullptr;
    }
    built->SetEndEx(this, end);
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
