#include "songcore/event.h"

#include "songcore/bar.h"

#include "block_pool.h"

TEvent::~TEvent() = default;

Ticks TEvent::SetRealStart(Ticks base)
{
    return nRealStart = base + nStart;
}

TTrack* TEvent::GetTrack() const
{
    return bpBar ? bpBar->GetTrack() : nullptr;
}

bool TEvent::Before(const TEvent* other) const
{
    return nStart < other->nStart || (nStart == other->nStart && GetType() == EventType::Ctrl);
}

bool TEvent::RealBefore(const TEvent* other) const
{
    const Ticks mine = GetRealStart();
    const Ticks theirs = other->GetRealStart();
    return mine < theirs || (mine == theirs && GetType() == EventType::Ctrl);
}

TEvent* TNote::Duplicate() const
{
    return new TNote(nStart, nDuration, nPitch, nVelocity);
}

TEvent* TCtrl::Duplicate() const
{
    return new TCtrl(nStart, d1, d2, d3);
}

TEvent* TInitTrack::Duplicate() const
{
    return new TInitTrack(tpTrack);
}

TEventList* TEventList::AddEvent(TEvent* e)
{
    auto* node = new TEventList(e);
    InsertAfter(node, node);
    return node;
}

TEventList* TEventList::FindEvent(const TEvent* e)
{
    for (TEventList* node = this; node; node = node->Next()) {
        if (node->epEvent == e)
            return node;
    }
    return nullptr;
}

void TEventList::Expand(TBar* bar)
{
    for (TEventList* node = this; node; node = node->Next())
        static_cast<TNote*>(node->epEvent)->Expand(bar);
}

void TEventList::Collapse(TBar* bar)
{
    for (TEventList* node = this; node; node = node->Next())
        static_cast<TNote*>(node->epEvent)->Collapse(bar);
}

void DeleteEventList(TEventList* head)
{
    while (head) {
        TEventList* next = head->Next();
        delete head;
        head = next;
    }
}

static_assert(alignof(TNote) <= songcore_pool::kAlignment && alignof(TCtrl) <= songcore_pool::kAlignment &&
              alignof(TInitTrack) <= songcore_pool::kAlignment && alignof(TLatestTime) <= songcore_pool::kAlignment &&
              alignof(TEventList) <= songcore_pool::kAlignment);

void* TEvent::operator new(std::size_t size) { return songcore_pool::Allocate(size); }

void TEvent::operator delete(void* block, std::size_t size) noexcept { songcore_pool::Release(block, size); }

void* TEventList::operator new(std::size_t size) { return songcore_pool::Allocate(size); }

void TEventList::operator delete(void* block, std::size_t size) noexcept { songcore_pool::Release(block, size); }
