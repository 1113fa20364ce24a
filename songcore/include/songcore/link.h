#pragma once
// The link primitive of every chain in the song model: bars of a track, events of a bar, and
// the pointer lists of a bar or track. A chain has no header; owners keep their own first and
// last pointers and update them when they splice.
#include "songcore/export.h"

class SONGCORE_API TLink {
public:
    /// Sets both pointers only; the neighbours are not touched.
    explicit TLink(TLink* prev = nullptr, TLink* next = nullptr) : lpPrev(prev), lpNext(next) {}

    TLink* Next() const { return lpNext; }
    TLink* Prev() const { return lpPrev; }
    /// Sets this link's own pointer only (no back link); returns the argument.
    TLink* SetNext(TLink* link) { return lpNext = link; }
    TLink* SetPrev(TLink* link) { return lpPrev = link; }

    /// Walks n steps forward; n <= 0 returns this; null when the walk runs off the chain.
    TLink* Next(Ticks n);
    /// Walks n steps backward; n <= 0 returns this; null when the walk runs off the chain.
    TLink* Prev(Ticks n);
    /// Next(n) for n > 0, otherwise Prev(-n).
    TLink* Move(Ticks n);

    /// Forward steps from this to other; when other is never reached, the number of links
    /// from this to the end of the chain, this included.
    Ticks GetGap(const TLink* other) const;

    TLink* Start();
    TLink* End();

    /// Unlinks the run this .. last (last reachable forward from this) and joins its former
    /// neighbours. Returns the link that preceded this, else the one that followed last.
    TLink* Break(TLink* last);
    TLink* Break() { return Break(this); }

    /// Splices first .. last in front of this; nothing when either is null; returns first.
    TLink* InsertBefore(TLink* first, TLink* last);
    /// Splices first and the rest of its chain in front of this; null when first is null.
    TLink* InsertBefore(TLink* first);
    /// Splices first .. last after this; nothing when either is null; returns last.
    TLink* InsertAfter(TLink* first, TLink* last);
    /// Splices first and the rest of its chain after this; returns that chain's end.
    TLink* InsertAfter(TLink* first);

    /// Joins other directly behind this without looking at existing neighbours.
    TLink* Append(TLink* other);

    TLink* lpPrev;
    TLink* lpNext;
};
