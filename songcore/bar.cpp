// A bar's construction, append path and removal.
#include "songcore/bar.h"

#include "songcore/track.h"

#include "block_pool.h"

// A new bar is linked between prev and next, with its event chain, controller list and unfinished
// list all empty.
TBar::TBar(TTrack* track, TBar* prev, TBar* next)
    : TLink(prev, next), epFirst(nullptr), epLast(nullptr), elpUnfinished(nullptr), elpLast(nullptr),
      elpCtrl(nullptr), tpTrack(track)
{
}

// Pool blocks are aligned only to kAlignment, so TBar must not need more.
static_assert(alignof(TBar) <= songcore_pool::kAlignment);

void* TBar::operator new(std::size_t size) { return songcore_pool::Allocate(size); }

// The sized delete passes the object size back, which the pool needs to find the block's size
// class.
void TBar::operator delete(void* block, std::size_t size) noexcept { songcore_pool::Release(block, size); }

TBar::~TBar()
{
    DeleteBar();
}

Ticks TBar::BarsReached(std::int64_t end) const
{
    // An end within this bar's length reaches no further bar. With nLength 1920, an end of 1920
    // gives 0.
    if (end <= nLength)
        return 0;
    return tpTrack->BarsReachedFrom(this, end);
}

std::int64_t TBar::OffsetOfNext(Ticks n) const
{
    return n <= 0 ? 0 : tpTrack->OffsetOfNextFrom(this, n);
}

TBar* TBar::MakeNext(Ticks n)
{
    return tpTrack->MakeNext(this, n);
}

// Unlike ordered insertion, this appends at the tail without comparing starts.
TEvent* TBar::AppEvent(TEvent* e)
{
    e->SetBar(this);
    if (epFirst)
        epLast->Append(e);
    else
        epFirst = e;
    epLast = e;
    return e;
}

TEventList* TBar::AppCtrl(TCtrl* c)
{
    // The controller list holds separate nodes pointing at events. elpLast is the tail of this
    // list, not of the unfinished list.
    auto* node = new TEventList(c);
    if (elpCtrl)
        elpLast->Append(node);
    else
        elpCtrl = node;
    elpLast = node;
    return node;
}

TNote* TBar::AppNewNote(Ticks start, Ticks duration, int pitch, int velocity)
{
    auto* note = new TNote(start, duration, pitch, velocity);
    AppEvent(note);
    return note;
}

TCtrl* TBar::AppNewCtrl(Ticks start, unsigned char d1, unsigned char d2, unsigned char d3)
{
    auto* ctrl = new TCtrl(start, d1, d2, d3);
    AppEvent(ctrl);
    // A controller lives in both the event chain and the controller list. ClearCtrl removes it
    // from both.
    AppCtrl(ctrl);
    return ctrl;
}

TEventList* TBar::AddUnfinished(TNote* n)
{
    if (elpUnfinished)
        elpUnfinished->AddEvent(n);
    else
        elpUnfinished = new TEventList(n);
    return elpUnfinished;
}

// Head and tail are fixed before Break detaches e. A sole event leaves both null.
void TBar::UnlinkEvent(TEvent* e)
{
    if (epFirst == e)
        epFirst = (epLast == e) ? nullptr : e->Next();
    if (epLast == e)
        epLast = e->Prev();
    e->Break();
}

TEvent* TBar::ClearEvent(TEvent* e)
{
    if (e->GetType() == EventType::Note)
        return ClearNote(static_cast<TNote*>(e));
    if (e->GetType() == EventType::Raw) {
        UnlinkEvent(e);
        delete e;
        // Returns the bar's first event after the removal.
        return epFirst;
    }
    return ClearCtrl(static_cast<TCtrl*>(e));
}

TEvent* TBar::ClearNote(TNote* n)
{
    n->Collapse();
    UnlinkEvent(n);
    delete n;
    return epFirst;
}

TEvent* TBar::ClearCtrl(TCtrl* c)
{
    ClearCtrlFromList(c);
    UnlinkEvent(c);
    delete c;
    return epFirst;
}

void TBar::ClearCtrlFromList(TCtrl* c)
{
    TEventList* node = elpCtrl ? elpCtrl->FindEvent(c) : nullptr;
    // A controller not found in the list leaves the list unchanged.
    if (!node)
        return;
    if (elpCtrl == node)
        elpCtrl = (elpLast == node) ? nullptr : node->Next();
    if (elpLast == node)
        elpLast = node->Prev();
    node->Break();
    delete node;
}

void TBar::DeleteUnfinished(TNote* n)
{
    if (TEventList* node = elpUnfinished ? elpUnfinished->FindEvent(n) : nullptr)
        DeleteUnfinished(node);
}

TEventList* TBar::DeleteUnfinished(TEventList* node)
{
    // The unfinished list keeps only a head, so only the head needs updating.
    if (elpUnfinished == node)
        elpUnfinished = node->Next();
    node->Break();
    delete node;
    return elpUnfinished;
}

void TBar::DeleteAllEvents()
{
    TEvent* e = epFirst;
    while (e) {
        TEvent* next = e->Next();
        delete e;
        e = next;
    }
    epFirst = epLast = nullptr;
}

void TBar::DeleteAllUnfinished()
{
    DeleteEventList(elpUnfinished);
    elpUnfinished = nullptr;
}

void TBar::DeleteAllCtrl()
{
    DeleteEventList(elpCtrl);
    elpCtrl = elpLast = nullptr;
}

void TBar::DeleteBar()
{
    // Frees the event chain, the controller list and the unfinished list.
    DeleteAllEvents();
    DeleteAllCtrl();
    DeleteAllUnfinished();
}
