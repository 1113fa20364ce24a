/*
 * Gives the song model's events their shared behaviour: a start relative to its bar and an
 * absolute (real) one, the order of events that share a tick, a copy of each kind of event, and
 * the lists that hold events. A raw event owns a heap byte block with its status or meta type in
 * front of the data. Events and list nodes come from the block pool, and compile-time checks make
 * each such type fit the pool's alignment.
 */
#include "songcore/event.h"

#include <cstring>

#include "songcore/bar.h"

#include "block_pool.h"

TEvent::~TEvent() = default;

Ticks TEvent::SetRealStart(Ticks base)
{
    // The real start is the bar's absolute start plus the event's offset in the bar: with base
    // 1920 and nStart 240, 2160 is stored and returned.
    return nRealStart = base + nStart;
}

TTrack* TEvent::GetTrack() const
{
    return bpBar ? bpBar->GetTrack() : nullptr;
}

bool TEvent::Before(const TEvent* other) const
{
    // At equal starts, an event that is not a note is before any other event, while a note is
    // before nothing that starts at its own tick.
    return nStart < other->nStart || (nStart == other->nStart && GetType() != EventType::Note);
}

bool TEvent::RealBefore(const TEvent* other) const
{
    const Ticks mine = GetRealStart();
    const Ticks theirs = other->GetRealStart();
    return mine < theirs || (mine == theirs && GetType() != EventType::Note);
}

TEvent* TNote::Duplicate() const
{
    auto* note = new TNote(nStart, nDuration, nPitch, nVelocity, nRelease, nChannel);
    // The constructor does not take the off place, so it is copied separately.
    note->nOffPlace = nOffPlace;
    return note;
}

TEvent* TCtrl::Duplicate() const
{
    return new TCtrl(nStart, d1, d2, d3, nChannel);
}

TRawEvent::TRawEvent(Ticks start, unsigned char status, unsigned char type, const unsigned char* data,
                     std::uint32_t length)
    : TEvent(start), pData(nullptr), nLength(0), nStatus(status), nMetaType(status == 0xFF ? type : 0)
{
    SetData(data, length);
}

TRawEvent::~TRawEvent()
{
    delete[] pData;
}

void TRawEvent::SetData(const unsigned char* data, std::uint32_t length)
{
    // One byte in front of the data holds the status (F0, F7) or the meta type, so that an F0
    // message is sent from the block as it is.
    auto* copy = new unsigned char[std::size_t(length) + 1];
    copy[0] = nStatus == 0xFF ? nMetaType : nStatus;
    if (length > 0)
        std::memcpy(copy + 1, data, length);
    // The old block is freed only after the new one is filled, so data may point into it.
    delete[] pData;
    pData = copy;
    nLength = length;
}

TEvent* TRawEvent::Duplicate() const
{
    return new TRawEvent(nStart, nStatus, nMetaType, GetData(), nLength);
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
    // Every node is taken to hold a note, and the cast is not checked.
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
        // Next is read before the node is deleted.
        TEventList* next = head->Next();
        delete head;
        head = next;
    }
}

static_assert(sizeof(TNote) == 56, "a song of millions of notes holds one TNote per note");
static_assert(alignof(TNote) <= songcore_pool::kAlignment && alignof(TCtrl) <= songcore_pool::kAlignment &&
              alignof(TRawEvent) <= songcore_pool::kAlignment &&
              alignof(TInitTrack) <= songcore_pool::kAlignment && alignof(TLatestTime) <= songcore_pool::kAlignment &&
              alignof(TEventList) <= songcore_pool::kAlignment);

void* TEvent::operator new(std::size_t size) { return songcore_pool::Allocate(size); }

void TEvent::operator delete(void* block, std::size_t size) noexcept { songcore_pool::Release(block, size); }

void* TEventList::operator new(std::size_t size) { return songcore_pool::Allocate(size); }

void TEventList::operator delete(void* block, std::size_t size) noexcept { songcore_pool::Release(block, size); }
