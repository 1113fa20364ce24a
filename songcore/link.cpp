/*
 * Walking, measuring, splitting and splicing a doubly linked chain of TLink nodes joined by lpPrev
 * and lpNext. A run of nodes is passed as a first..last pair: Break unhooks such a run and closes
 * the gap, InsertBefore and InsertAfter splice one in beside this node, and their one-argument
 * forms take the run on to its chain's end.
 */
#include "songcore/link.h"

// Steps n links forward and returns null if the chain ends first; n of zero or less returns this.
TLink* TLink::Next(Ticks n)
{
    TLink* link = this;
    while (link && n-- > 0)
        link = link->lpNext;
    return link;
}

TLink* TLink::Prev(Ticks n)
{
    TLink* link = this;
    while (link && n-- > 0)
        link = link->lpPrev;
    return link;
}

TLink* TLink::Move(Ticks n)
{
    return n > 0 ? Next(n) : Prev(-n);
}

// Counts the steps from this forward to other, 0 when other is this; if other never turns up, the
// result is the count of nodes from this to the chain's end.
Ticks TLink::GetGap(const TLink* other) const
{
    Ticks steps = 0;
    for (const TLink* link = this; link; link = link->lpNext, ++steps) {
        if (link == other)
            return steps;
    }
    return steps;
}

TLink* TLink::Start()
{
    TLink* link = this;
    while (link->lpPrev)
        link = link->lpPrev;
    return link;
}

TLink* TLink::End()
{
    TLink* link = this;
    while (link->lpNext)
        link = link->lpNext;
    return link;
}

// Unhooks the run this..last and joins its neighbours; returns the node before the run, else the
// one after it, else null when the run was the whole chain.
TLink* TLink::Break(TLink* last)
{
    TLink* before = lpPrev;
    TLink* after = last->lpNext;
    if (before)
        before->lpNext = after;
    if (after)
        after->lpPrev = before;
    lpPrev = nullptr;
    last->lpNext = nullptr;
    return before ? before : after;
}

TLink* TLink::InsertBefore(TLink* first, TLink* last)
{
    if (!first || !last)
        return first;
    if (lpPrev)
        lpPrev->lpNext = first;
    first->lpPrev = lpPrev;
    last->lpNext = this;
    lpPrev = last;
    return first;
}

TLink* TLink::InsertBefore(TLink* first)
{
    if (!first)
        return nullptr;
    return InsertBefore(first, first->End());
}

TLink* TLink::InsertAfter(TLink* first, TLink* last)
{
    if (!first || !last)
        return last;
    if (lpNext)
        lpNext->lpPrev = last;
    last->lpNext = lpNext;
    first->lpPrev = this;
    lpNext = first;
    return last;
}

TLink* TLink::InsertAfter(TLink* first)
{
    if (!first)
        return nullptr;
    return InsertAfter(first, first->End());
}

TLink* TLink::Append(TLink* other)
{
    lpNext = other;
    if (other)
        other->lpPrev = this;
    return other;
}
