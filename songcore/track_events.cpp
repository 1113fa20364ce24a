// Every event of a track as values: finding, putting in, taking out and changing them.
// Program thread, while the song does not play.
#include "songcore/track_events.h"

#include "songcore/song.h"

namespace {
// Calls visit(event, absoluteStart) for the events of t from its starting events on, in the
// track's order, while visit returns true; skips the bars that end before from and stops at the
// first bar that starts at or after to.
template <class F> void Walk(const TTrack& t, Ticks from, Ticks to, F visit)
{
    // Starting events are reported at tick 0, and only when the range [from, to) contains 0.
    if (from <= 0 && to > 0)
        for (TEventList* node = t.GetCtrl(); node; node = node->Next())
            if (!visit(node->GetEvent(), Ticks(0)))
                return;
    Ticks base = 0;
    // base is the absolute start of bar, summed from the lengths of the bars before it. A bar
    // whose end is at or before from is not scanned.
    for (TBar* bar = t.GetFirst(); bar && base < to; bar = bar->Next()) {
        const Ticks length = bar->BarLength();
        if (base + length > from)
            for (TEvent* e = bar->GetFirst(); e; e = e->Next()) {
                const Ticks start = base + e->GetStart();
                // The whole walk stops at the first event at or after to. Nothing later in this
                // bar or in later bars is visited.
                if (start >= to)
                    return;
                if (start >= from && !visit(e, start))
                    return;
            }
        base += length;
    }
}

// Raw events carry no channel, so they report 0.
int Channel(const TEvent& e)
{
    if (e.GetType() == EventType::Note) return static_cast<const TNote&>(e).GetChannel();
    if (e.GetType() == EventType::Ctrl) return static_cast<const TCtrl&>(e).GetChannel();
    return 0;
}

// The kept event's status and meta type for values v (SysEx: its first byte).
int RawStatus(const TEventValues& v)
{
    return v.kind == TEventKind::Meta ? 0xFF : (v.bytes.empty() ? 0xF0 : v.bytes.front());
}

// Returns the status with the channel bits left at 0, since the channel is kept apart in nChannel.
// Notes, SysEx and meta kinds get 0.
unsigned char StatusOf(TEventKind kind)
{
    switch (kind) {
    case TEventKind::Controller: return 0xB0;
    case TEventKind::ProgramChange: return 0xC0;
    case TEventKind::PitchBend: return 0xE0;
    case TEventKind::ChannelPressure: return 0xD0;
    case TEventKind::PolyPressure: return 0xA0;
    default: return 0;
    }
}

// Writes the values of a channel message into c (its start aside).
void SetCtrl(TCtrl& c, const TEventValues& v)
{
    c.d1 = StatusOf(v.kind);
    c.nChannel = static_cast<unsigned char>(v.channel);
    switch (v.kind) {
    case TEventKind::Controller:
    case TEventKind::PolyPressure:
        c.d2 = static_cast<unsigned char>(v.number);
        c.d3 = static_cast<unsigned char>(v.value);
        break;
    case TEventKind::ProgramChange:
        c.d2 = static_cast<unsigned char>(v.number);
        c.d3 = 0;
        break;
    case TEventKind::ChannelPressure:
        c.d2 = static_cast<unsigned char>(v.value);
        c.d3 = 0;
        break;
    case TEventKind::PitchBend: {
        // Maps -8192..8191 onto 0..16383 and splits it into a low 7-bit d2 and a high 7-bit d3. A
        // value of 0 gives raw 8192, so d2 is 0 and d3 is 64.
        const int raw = v.value + 8192;
        c.d2 = static_cast<unsigned char>(raw & 0x7F);
        c.d3 = static_cast<unsigned char>(raw >> 7 & 0x7F);
        break;
    }
    default: break;
    }
}

bool IsChannelMessage(TEventKind kind)
{
    return kind != TEventKind::Note && HasChannel(kind);
}

// A new unplaced event with values v (its start set by the caller).
TEvent* Make(const TEventValues& v)
{
    // For SysEx, the first byte becomes the status and the rest become the data. This relies on
    // CheckSysEx having rejected an empty byte list, which InsertTrackEvent ensures before
    // calling.
    if (v.kind == TEventKind::Note)
        return new TNote(0, v.duration, v.number, v.value, TNote::kOffByNoteOn, v.channel);
    if (IsChannelMessage(v.kind)) {
        auto* c = new TCtrl(0, 0, 0, 0);
        SetCtrl(*c, v);
        return c;
    }
    if (v.kind == TEventKind::Meta)
        return new TRawEvent(0, 0xFF, static_cast<unsigned char>(v.number), v.bytes.data(),
                             static_cast<std::uint32_t>(v.bytes.size()));
    return new TRawEvent(0, static_cast<unsigned char>(RawStatus(v)), 0, v.bytes.data() + 1,
                         static_cast<std::uint32_t>(v.bytes.size() - 1));
}

// The bar holding absolute tick tick (bars added at the end when it lies past them) and its
// start.
TBar* BarOf(TTrack& t, Ticks tick, Ticks& base)
{
    // A track with no bars first gets one. The loop then moves on bar by bar through MakeNext.
    // With bars 1920 ticks long, tick 2000 lands in the second bar with base 1920, and so does
    // tick 1920 itself, because the test uses <=.
    if (!t.GetFirst())
        t.InsertBetween(nullptr, nullptr, 1);
    base = 0;
    TBar* bar = t.GetFirst();
    while (base + bar->BarLength() <= tick) {
        base += bar->BarLength();
        bar = t.MakeNext(bar, 1);
    }
    return bar;
}

// Whether e is one of t's starting events.
bool IsStarting(const TTrack& t, const TEvent* e)
{
    for (TEventList* node = t.GetCtrl(); node; node = node->Next())
        if (node->GetEvent() == e)
            return true;
    return false;
}

// Whether e lies in a bar of t.
bool InBarOf(const TTrack& t, const TEvent* e)
{
    // The bar's track pointer is not enough on its own: the bar's chain must actually hold e.
    const TBar* bar = e->GetBar();
    if (!bar || bar->GetTrack() != &t)
        return false;
    for (const TEvent* x = bar->GetFirst(); x; x = x->Next())
        if (x == e)
            return true;
    return false;
}

// The song's length is recomputed only when BarOf added bars, and never for a track that has no
// song.
void FollowLength(TTrack& t, Ticks barsBefore)
{
    if (t.GetBarsNum() != barsBefore && t.GetSong())
        t.GetSong()->SetLength();
}
} // namespace

const char* EventKindName(TEventKind kind)
{
    switch (kind) {
    case TEventKind::Note: return "Note";
    case TEventKind::Controller: return "Controller";
    case TEventKind::ProgramChange: return "Program change";
    case TEventKind::PitchBend: return "Pitch bend";
    case TEventKind::ChannelPressure: return "Channel pressure";
    case TEventKind::PolyPressure: return "Key pressure";
    case TEventKind::SysEx: return "System exclusive";
    case TEventKind::Meta: return "Meta event";
    }
    return "Event";
}

// Any Ctrl status whose high nibble is not A0, C0, D0 or E0 counts as a controller. Every other
// event that is not SysEx, including any unknown type, counts as meta.
TEventKind EventKindOf(const TEvent& e)
{
    if (e.GetType() == EventType::Note)
        return TEventKind::Note;
    if (e.GetType() == EventType::Ctrl) {
        switch (static_cast<const TCtrl&>(e).Getd1() & 0xF0) {
        case 0xA0: return TEventKind::PolyPressure;
        case 0xC0: return TEventKind::ProgramChange;
        case 0xD0: return TEventKind::ChannelPressure;
        case 0xE0: return TEventKind::PitchBend;
        default: return TEventKind::Controller;
        }
    }
    if (e.GetType() == EventType::Raw && static_cast<const TRawEvent&>(e).IsSysEx())
        return TEventKind::SysEx;
    return TEventKind::Meta;
}

// Inverts Make and SetCtrl. A pitch bend with d3 64 and d2 0 gives 8192 - 8192 = 0. For SysEx, the
// status is put back in front of the data, so the bytes have the form CheckSysEx and RawStatus
// expect.
TEventValues ValuesOf(const TEvent& e, Ticks start)
{
    TEventValues v;
    v.kind = EventKindOf(e);
    v.start = start;
    v.channel = Channel(e);
    if (e.GetType() == EventType::Note) {
        const auto& n = static_cast<const TNote&>(e);
        v.number = n.GetPitch();
        v.value = n.GetVelocity();
        v.duration = n.GetDuration();
    } else if (e.GetType() == EventType::Ctrl) {
        const auto& c = static_cast<const TCtrl&>(e);
        switch (v.kind) {
        case TEventKind::Controller:
        case TEventKind::PolyPressure:
            v.number = c.Getd2();
            v.value = c.Getd3();
            break;
        case TEventKind::ProgramChange: v.number = c.Getd2(); break;
        case TEventKind::ChannelPressure: v.value = c.Getd2(); break;
        case TEventKind::PitchBend: v.value = (c.Getd3() << 7 | c.Getd2()) - 8192; break;
        default: break;
        }
    } else if (e.GetType() == EventType::Raw) {
        const auto& r = static_cast<const TRawEvent&>(e);
        if (r.IsMeta()) {
            v.number = r.GetMetaType();
            v.bytes.assign(r.GetData(), r.GetData() + r.GetLength());
        } else {
            v.bytes.reserve(r.GetLength() + 1);
            v.bytes.push_back(static_cast<unsigned char>(r.GetStatus()));
            v.bytes.insert(v.bytes.end(), r.GetData(), r.GetData() + r.GetLength());
        }
    }
    return v;
}

// The range is half-open: from is included, to is not. Starting events appear first, then bar
// events in chain order, each with its absolute start.
std::vector<TEventAt> TrackEventsIn(const TTrack& t, Ticks from, Ticks to)
{
    std::vector<TEventAt> out;
    Walk(t, from, to, [&](TEvent* e, Ticks start) {
        out.push_back({e, start});
        return true;
    });
    return out;
}

std::vector<TEventAt> TrackEventsAt(const TTrack& t, Ticks tick)
{
    return TrackEventsIn(t, tick, tick + 1);
}

// Returns the first event at tick of the same kind. Kinds with a channel must also match channel
// and number, and meta events must match type; any SysEx matches any SysEx. The lambda returns
// false on a match so that Walk stops there. If nothing matches, the default TEventAt is returned.
TEventAt FindTrackEvent(const TTrack& t, Ticks tick, const TEventValues& like)
{
    TEventAt found;
    Walk(t, tick, tick + 1, [&](TEvent* e, Ticks start) {
        const TEventValues v = ValuesOf(*e, start);
        bool same = v.kind == like.kind;
        if (same && HasChannel(v.kind))
            same = v.channel == like.channel && v.number == like.number;
        else if (same && v.kind == TEventKind::Meta)
            same = v.number == like.number;
        if (same)
            found = {e, start};
        return !same;
    });
    return found;
}

// The count includes the starting events as well as every event in the bars.
std::size_t CountTrackEvents(const TTrack& t)
{
    std::size_t n = 0;
    for (TEventList* node = t.GetCtrl(); node; node = node->Next())
        ++n;
    for (TBar* bar = t.GetFirst(); bar; bar = bar->Next())
        for (TEvent* e = bar->GetFirst(); e; e = e->Next())
            ++n;
    return n;
}

// Invalid values give an empty TEventAt. The event always goes into a bar, even at tick 0, and
// never into the starting events. Its stored start is relative to that bar, while the start
// returned is absolute.
TEventAt InsertTrackEvent(TTrack& t, const TEventValues& v)
{
    if (!CheckEventValues(v).empty())
        return {};
    const Ticks barsBefore = t.GetBarsNum();
    Ticks base = 0;
    TBar* bar = BarOf(t, v.start, base);
    TEvent* e = Make(v);
    e->SetStart(v.start - base);
    if (e->GetType() == EventType::Note) {
        bar->PutEvent(e);
        static_cast<TNote*>(e)->Expand();
    } else if (e->GetType() == EventType::Ctrl) {
        bar->InsertCtrl(static_cast<TCtrl*>(e));
    } else {
        bar->PutEvent(e);
    }
    FollowLength(t, barsBefore);
    return {e, v.start};
}

// Returns false for null and for an event that t does not hold. A starting event is unlinked and
// deleted here; a bar event is passed to its bar's ClearEvent.
bool RemoveTrackEvent(TTrack& t, TEvent* e)
{
    if (!e)
        return false;
    if (t.TakeStartingEvent(e)) {
        delete e;
        return true;
    }
    if (!InBarOf(t, e))
        return false;
    e->GetBar()->ClearEvent(e);
    return true;
}

// Changes in place when the start is the same and the storage fits: a note kept as a note with the
// same duration, a channel message kept as any channel message, or a raw event with the same kind,
// status and type. Anything else, such as a note whose duration changes, is removed and inserted
// again. In that case the TEventAt returned is a new one.
TEventAt ChangeTrackEvent(TTrack& t, TEventAt e, const TEventValues& v)
{
    if (!e || !CheckEventValues(v).empty())
        return {};
    if (!IsStarting(t, e.event) && !InBarOf(t, e.event))
        return {};
    const TEventValues was = ValuesOf(e);
    bool inPlace = v.start == e.start;
    if (inPlace && v.kind == TEventKind::Note)
        inPlace = was.kind == TEventKind::Note && v.duration == was.duration;
    else if (inPlace && IsChannelMessage(v.kind))
        inPlace = IsChannelMessage(was.kind);
    else if (inPlace)
        inPlace = was.kind == v.kind && RawStatus(was) == RawStatus(v) && was.number == v.number;
    if (!inPlace) {
        RemoveTrackEvent(t, e.event);
        return InsertTrackEvent(t, v);
    }
    if (v.kind == TEventKind::Note) {
        auto* n = static_cast<TNote*>(e.event);
        n->nPitch = static_cast<std::uint8_t>(v.number);
        n->nVelocity = static_cast<std::uint8_t>(v.value);
        n->nChannel = static_cast<std::uint8_t>(v.channel);
    } else if (IsChannelMessage(v.kind)) {
        SetCtrl(*static_cast<TCtrl*>(e.event), v);
    } else {
        // RawStatus matched for an in-place change, so a SysEx keeps its status byte and only the
        // bytes after it are stored.
        auto* r = static_cast<TRawEvent*>(e.event);
        if (v.kind == TEventKind::Meta)
            r->SetData(v.bytes.data(), static_cast<std::uint32_t>(v.bytes.size()));
        else
            r->SetData(v.bytes.data() + 1, static_cast<std::uint32_t>(v.bytes.size() - 1));
    }
    return e;
}
