// A track's properties and its bar chain.
#include "songcore/track.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "songcore/song.h"

// Copies at most size − 1 characters and always terminates the result, so "abcdef" with size 4
// gives "abc". Null text copies as an empty string, and size 0 or less writes nothing.
void CopyBounded(char* dest, const char* text, int size)
{
    if (size <= 0)
        return;
    if (!text)
        text = "";
    const std::size_t length = strnlen(text, std::size_t(size - 1));
    std::memcpy(dest, text, length);
    dest[length] = '\0';
}

TTrack::TTrack(TSong* song)
    : spSong(song), nTime(0), acName{}, acInstrument{}, nChannel(1), nVolume(10), nBarDisplay(0),
      nNoteDisplay(0), Mute(0), itpInitTrack(nullptr), bpFirst(nullptr), bpLast(nullptr), nBars(0),
      Loop(0), nTranspose(0), bpCurrentEdit(nullptr), bpCurrentBarDisplay(nullptr),
      bpCurrentNoteDisplay(nullptr), elpCtrl(nullptr), NoteWindow(nullptr)
{
    // The channel's program is left as the song has it: resetting it here would undo the
    // program another track on channel 1 already set.
    itpInitTrack = new TInitTrack(this);
}

// The init track object is deleted first, then the ctrl events and all bars.
TTrack::~TTrack()
{
    delete itpInitTrack;
    DeleteTrack();
}

void TTrack::SetName(const char* name)
{
    char shown[kNameSize];
    CopyBounded(shown, name, kNameSize);
    // The truncated text is compared, so setting an equal name changes nothing.
    if (std::strcmp(shown, acName) == 0)
        return; // unchanged: a kept name keeps its whole bytes
    std::memcpy(acName, shown, sizeof acName);
    // The kept meta event gets the caller's full text, while acName holds at most kNameSize − 1
    // characters.
    if (TRawEvent* kept = FindKeptMeta(0x03))
        kept->SetData(reinterpret_cast<const unsigned char*>(name), static_cast<std::uint32_t>(std::strlen(name)));
    if (spSong->GetTrack(0) == this)
        spSong->SetName(acName); // the song's title and the first track's name are one text
}

void TTrack::GetName(char* name) const
{
    CopyBounded(name, acName, kNameSize);
}

void TTrack::SetInstrument(const char* name)
{
    char shown[kNameSize];
    CopyBounded(shown, name, kNameSize);
    if (std::strcmp(shown, acInstrument) == 0)
        return;
    std::memcpy(acInstrument, shown, sizeof acInstrument);
    if (TRawEvent* kept = FindKeptMeta(0x04))
        kept->SetData(reinterpret_cast<const unsigned char*>(name), static_cast<std::uint32_t>(std::strlen(name)));
}

void TTrack::GetInstrument(char* name) const
{
    CopyBounded(name, acInstrument, kNameSize);
}

// Channels outside 1 to 16 are refused. A different channel is refused while the song plays and
// the track has own channels; otherwise those are cleared before switching. The same channel
// succeeds without clearing.
bool TTrack::SetChannel(int channel)
{
    if (channel < 1 || channel > 16)
        return false;
    if (channel != nChannel) {
        if (spSong && spSong->IsPlaying() && HasOwnChannels())
            return false;
        ClearOwnChannels();
    }
    nChannel = channel;
    return true;
}

// Gives the volume actually heard: 0 when another track is solo or this one is muted, otherwise
// the track's own volume.
int TTrack::GetVolume() const
{
    const TTrack* solo = spSong->GetSolo();
    if ((solo && solo != this) || Mute)
        return 0;
    return nVolume;
}

// Programs are stored per channel in the song, so tracks sharing a channel share one program.
void TTrack::SetProgram(int program)
{
    spSong->SetChannelProgram(nChannel, program);
}

bool TTrack::HasOwnProgram() const
{
    return spSong->IsProgramGiven(nChannel);
}

int TTrack::GetProgram() const
{
    return spSong->GetChannelProgram(nChannel);
}

// Song transpose plus track transpose: 2 and −5 give −3.
int TTrack::GetTotTranspose() const
{
    return spSong->GetTranspose() + nTranspose;
}

// Restamps from and every bar after it. With own bars, each start follows the previous bar's end,
// and a bar with length 0 or less takes the previous length. For example, after a bar ending at
// 1920 with length 1920, bars with lengths 0 and 960 get starts 1920 and 3840 and lengths 1920 and
// 960. Otherwise the bars take consecutive meter-map bars after the previous bar's index.
void TTrack::StampBars(TBar* from)
{
    if (!from)
        from = bpFirst;
    if (!from)
        return;
    TBar* prev = from->Prev();
    if (bOwnBars) {
        std::int64_t start = prev ? prev->BarEnd() : 0;
        Ticks length = prev ? prev->nLength : spSong->MeterMap().Bar(0).length;
        for (TBar* bar = from; bar; bar = bar->Next()) {
            if (bar->nLength <= 0)
                bar->nLength = length;
            length = bar->nLength;
            bar->nStart = static_cast<Ticks>(std::min<std::int64_t>(start, kNeverTicks - 1));
            start += length;
        }
        return;
    }
    const TMeterMap& map = spSong->MeterMap();
    std::int32_t index = prev ? map.BarAt(prev->nStart) + 1 : 0;
    for (TBar* bar = from; bar; bar = bar->Next()) {
        const TBarSpan span = map.Bar(index);
        bar->nStart = span.start;
        bar->nLength = span.length;
        // The index stops at INT32_MAX, so later bars repeat that span.
        if (index < INT32_MAX)
            ++index;
    }
}

// Counts how many bars after bar an extent of end ticks from its start reaches. With own bars, the
// existing bars are walked first, then the last length is repeated, rounding up: lengths 100 and
// 100 with end 350 give 1 + ceil(150 / 100) = 3.
Ticks TTrack::BarsReachedFrom(const TBar* bar, std::int64_t end) const
{
    if (!bOwnBars) {
        const TMeterMap& map = spSong->MeterMap();
        const std::int64_t at = std::int64_t(bar->nStart) + end - 1;
        const Ticks last = static_cast<Ticks>(std::min<std::int64_t>(at, INT32_MAX));
        return map.BarAt(last) - map.BarAt(bar->nStart);
    }
    std::int64_t rest = end - bar->nLength;
    Ticks reached = 0;
    Ticks length = bar->nLength;
    for (const TBar* b = bar->Next(); b && rest > 0; b = b->Next()) {
        ++reached;
        length = b->nLength;
        rest -= length;
    }
    if (rest > 0)
        reached += static_cast<Ticks>((rest + length - 1) / std::max<Ticks>(1, length));
    return reached;
}

// Ticks from bar's start to the start of the bar n after it, repeating the last length past the
// chain: lengths 100 and 200 with n = 3 give 100 + 200 + 200 = 500.
std::int64_t TTrack::OffsetOfNextFrom(const TBar* bar, Ticks n) const
{
    if (!bOwnBars) {
        const TMeterMap& map = spSong->MeterMap();
        const std::int64_t index = std::int64_t(map.BarAt(bar->nStart)) + n;
        return std::int64_t(map.BarStart(static_cast<std::int32_t>(std::min<std::int64_t>(index, INT32_MAX)))) -
               bar->nStart;
    }
    std::int64_t offset = 0;
    const TBar* b = bar;
    Ticks length = bar->nLength;
    for (; n > 0 && b; --n) {
        length = b->nLength;
        offset += length;
        b = b->Next();
    }
    return offset + std::int64_t(n) * length;
}

// Returns a chain of n new bars owned by this track but not yet linked into it; n of 0 or less
// gives null.
TBar* TTrack::MakeBarsList(Ticks n)
{
    TBar* first = nullptr;
    TBar* last = nullptr;
    for (Ticks i = 0; i < n; ++i) {
        auto* bar = new TBar(this);
        if (last)
            last->Append(bar);
        else
            first = bar;
        last = bar;
    }
    return first;
}

// A missing neighbour is taken from the given one, and with both null the bars go at the front.
// Returns the last new bar, or a neighbour when n is 0 or less.
TBar* TTrack::InsertBetween(TBar* before, TBar* after, Ticks n)
{
    if (!after && before)
        after = before->Next();
    if (!before && after)
        before = after->Prev();
    TBar* first = MakeBarsList(n);
    if (!first)
        return after ? after : before;
    auto* last = static_cast<TBar*>(first->End());
    nBars += n;
    if (after) {
        // Bars in front of existing ones renumber everything after them.
        bpCurrentBarDisplay = bpCurrentNoteDisplay = nullptr;
    }
    if (!before) {
        if (bpFirst)
            last->Append(bpFirst);
        else
            bpLast = last;
        bpFirst = first;
    } else if (!after) {
        bpLast->Append(first);
        bpLast = last;
    } else {
        before->InsertAfter(first, last);
    }
    // Stamps the new bars and every bar after them, since their starts have moved.
    StampBars(first);
    return last;
}

// Steps n bars forward, appending bars when the chain ends: from the second-to-last bar with n =
// 3, it moves to the last bar, appends 2 bars and returns the final one.
TBar* TTrack::MakeNext(TBar* bar, Ticks n)
{
    while (n > 0 && bar->Next()) {
        bar = bar->Next();
        --n;
    }
    if (n > 0)
        bar = InsertBetween(bar, nullptr, n);
    return bar;
}

void TTrack::ForgetCursorsIn(TBar* first, TBar* last)
{
    // Removing bars renumbers the bars after them, so the display cursors are recomputed on
    // their next move; the append cursor is dropped only when its bar goes.
    bpCurrentBarDisplay = bpCurrentNoteDisplay = nullptr;
    for (TBar* bar = first; bar; bar = bar->Next()) {
        if (bar == bpCurrentEdit)
            bpCurrentEdit = nullptr;
        if (bar == last)
            break;
    }
}

// Counts bars from first to last inclusive along Next. Gives 0 for null ends, for a first bar of
// another track, or when last is never reached.
Ticks TTrack::RunLength(const TBar* first, const TBar* last) const
{
    if (!first || !last || first->GetTrack() != this)
        return 0;
    Ticks count = 0;
    for (const TBar* bar = first; bar; bar = bar->Next()) {
        ++count;
        if (bar == last)
            return count;
    }
    return 0;
}

// Null ends mean the track's first or last bar. Detaches the run and returns it. Returns null on
// an empty track or an invalid run.
TLink* TTrack::Break(TBar* first, TBar* last)
{
    if (!bpFirst)
        return nullptr;
    if (!first)
        first = bpFirst;
    if (!last)
        last = bpLast;
    const Ticks count = RunLength(first, last);
    if (count == 0)
        return nullptr;
    ForgetCursorsIn(first, last);
    nBars -= count;
    TBar* after = last->Next();
    if (first == bpFirst)
        bpFirst = after;
    if (last == bpLast)
        bpLast = first->Prev();
    TLink* detached = first->TLink::Break(last);
    // The bars after the run moved earlier, so they are restamped.
    if (after)
        StampBars(after);
    return detached;
}

// Detaches the run, then walks the detached chain from first, deleting each bar.
void TTrack::DeleteBars(TBar* first, TBar* last)
{
    if (!bpFirst)
        return;
    if (!first)
        first = bpFirst;
    if (RunLength(first, last ? last : bpLast) == 0)
        return;
    Break(first, last);
    while (first) {
        TBar* next = first->Next();
        delete first;
        first = next;
    }
}

// Removes the trailing run of empty bars; if every bar is empty, all of them go.
void TTrack::DeleteEmptyEnd()
{
    if (!bpLast || !bpLast->IsEmpty())
        return;
    TBar* bar = bpLast;
    while (bar && bar->IsEmpty())
        bar = bar->Prev();
    DeleteBars(bar ? bar->Next() : bpFirst, bpLast);
}

// Each ctrl event is deleted before the list nodes, then both list pointers are reset.
void TTrack::DeleteAllCtrl()
{
    for (TEventList* node = elpCtrl; node; node = node->Next())
        delete node->GetEvent();
    DeleteEventList(elpCtrl);
    elpCtrl = nullptr;
    elpCtrlLast = nullptr;
}

void TTrack::DeleteTrack()
{
    DeleteAllCtrl();
    DeleteAllBars();
}
