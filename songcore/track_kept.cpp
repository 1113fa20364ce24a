// A track's kept events (system-exclusive and meta events of a file) on the append path and
// by type, and the own channels of its channel messages. Program thread (the append path also
// from the reader).
#include "songcore/song.h"
#include "songcore/track.h"

namespace {
// Returns e as a raw event only when it is a meta event of this type; otherwise returns null.
TRawEvent* KeptMeta(TEvent* e, int type)
{
    if (e->GetType() != EventType::Raw)
        return nullptr;
    auto* raw = static_cast<TRawEvent*>(e);
    return raw->IsMeta() && raw->GetMetaType() == type ? raw : nullptr;
}

// Only notes and channel messages are touched; other events have no channel.
void ClearChannel(TEvent* e)
{
    if (e->GetType() == EventType::Note) {
        auto* note = static_cast<TNote*>(e);
        if (note->nChannel != 0)
            note->nChannel = 0;
    } else if (e->GetType() == EventType::Ctrl) {
        auto* ctrl = static_cast<TCtrl*>(e);
        if (ctrl->nChannel != 0)
            ctrl->nChannel = 0;
    }
}
} // namespace

// Looks through the starting events first, then the bars in order, and returns the first meta
// event of this type, or null if none is found.
TRawEvent* TTrack::FindKeptMeta(int type) const
{
    for (TEventList* node = elpCtrl; node; node = node->Next())
        if (TRawEvent* raw = KeptMeta(node->GetEvent(), type))
            return raw;
    for (TBar* bar = bpFirst; bar; bar = bar->Next())
        for (TEvent* e = bar->GetFirst(); e; e = e->Next())
            if (TRawEvent* raw = KeptMeta(e, type))
                return raw;
    return nullptr;
}

// True as soon as one note or channel message has a channel other than 0.
bool TTrack::HasOwnChannels() const
{
    auto own = [](const TEvent* e) {
        if (e->GetType() == EventType::Note) return static_cast<const TNote*>(e)->nChannel != 0;
        if (e->GetType() == EventType::Ctrl) return static_cast<const TCtrl*>(e)->nChannel != 0;
        return false;
    };
    for (const TEventList* node = elpCtrl; node; node = node->Next())
        if (own(node->GetEvent()))
            return true;
    for (const TBar* bar = bpFirst; bar; bar = bar->Next())
        for (const TEvent* e = bar->GetFirst(); e; e = e->Next())
            if (own(e))
                return true;
    return false;
}

void TTrack::ClearOwnChannels()
{
    for (TEventList* node = elpCtrl; node; node = node->Next())
        ClearChannel(node->GetEvent());
    for (TBar* bar = bpFirst; bar; bar = bar->Next())
        for (TEvent* e = bar->GetFirst(); e; e = e->Next())
            ClearChannel(e);
}

void TTrack::AppStartingEvent(TEvent* e)
{
    if (!elpCtrl) {
        elpCtrl = elpCtrlLast = new TEventList(e);
        return;
    }
    // The tail is remembered; a list spliced by other code is walked once to find it again.
    if (!elpCtrlLast || elpCtrlLast->Next())
        elpCtrlLast = static_cast<TEventList*>(elpCtrl->End());
    // AddEvent returns the node it adds, which becomes the new remembered tail.
    elpCtrlLast = elpCtrlLast->AddEvent(e);
}

// Unlinks the node holding e and moves the head and the remembered tail past it. Only the node is
// freed; deleting the event is left to the caller, as RemoveTrackEvent does.
bool TTrack::TakeStartingEvent(const TEvent* e)
{
    TEventList* node = elpCtrl ? elpCtrl->FindEvent(e) : nullptr;
    if (!node)
        return false;
    if (node == elpCtrl)
        elpCtrl = node->Next();
    if (node == elpCtrlLast)
        elpCtrlLast = node->Prev();
    node->Break();
    delete node;
    return true;
}

// Takes ownership of e. When Advance fails, e is deleted and null is returned. At tick 0, before
// any bar holds events, e goes into the starting events. Otherwise it goes into the current bar
// with a start relative to that bar, and its absolute start is kept in nRealStart.
TRawEvent* TTrack::AppNewRaw(Ticks delta, TRawEvent* e)
{
    if (AtStart(delta)) {
        e->SetStart(0);
        AppStartingEvent(e);
        return e;
    }
    if (!Advance(delta)) {
        delete e;
        return nullptr;
    }
    e->SetStart(nTime - bpCurrentEdit->BarStart());
    bpCurrentEdit->AppEvent(e);
    e->nRealStart = nTime;
    return e;
}
