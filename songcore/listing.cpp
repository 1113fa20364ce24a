// The diagnostic listing: the linked structure of a track, line by line, into a list box.
#include <cstdio>
#include <unordered_map>

#include "core/listbox.h"
#include "songcore/track.h"

namespace {
constexpr const char* kTrackStart = "%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%";
constexpr const char* kTrackSeparator = "++++++++++++++++++++++++++++++";
constexpr const char* kBarSeparator = "------------------------------------------";
constexpr const char* kCtrlSeparator = "--------------------------------------------";

// The identities of a listing: list nodes and events are numbered from 1 in the order the
// listing first meets them, so that an event that several lists share (a note sounding on
// through the lists of unfinished notes of later bars) shows the same number each time, and
// the numbers mean the same in every run. One numbering per track listed (or per bar, when a
// bar is listed alone); the listing is made on one thread at a time.
class TListingIds {
public:
    unsigned long Node(const void* p) { return Id(nodes_, p); }
    unsigned long Event(const void* p) { return Id(events_, p); }

private:
    static unsigned long Id(std::unordered_map<const void*, unsigned long>& ids, const void* p)
    {
        return ids.try_emplace(p, ids.size() + 1).first->second;
    }
    std::unordered_map<const void*, unsigned long> nodes_, events_;
};

thread_local TListingIds* currentIds = nullptr;

// Gives the listing made while it lives one numbering, unless an outer listing has one.
class TIdScope {
public:
    TIdScope()
    {
        if (!currentIds) currentIds = &own_;
    }
    ~TIdScope()
    {
        if (currentIds == &own_) currentIds = nullptr;
    }
    TIdScope(const TIdScope&) = delete;
    TIdScope& operator=(const TIdScope&) = delete;

private:
    TListingIds own_;
};

// Appends one line formatted like printf.
template <typename... Args>
void AddLine(TListBox* list, const char* format, Args... args)
{
    char line[200];
    std::snprintf(line, sizeof line, format, args...);
    list->AddString(line);
}

// Lists every node from head on, or the marker for an empty list or one whose head has a
// predecessor (not a true head).
void PrintList(TListBox* list, const TEventList* head, const char* empty, const char* broken,
               const char* title)
{
    if (!head) {
        list->AddString(empty);
        return;
    }
    if (head->lpPrev) {
        list->AddString(broken);
        return;
    }
    list->AddString(title);
    for (const TEventList* node = head; node; node = node->Next())
        node->Print(list);
}
} // namespace

void TNote::Print(TListBox* list) const
{
    AddLine(list, "NOTE: %ld->%ld %x", long(nStart), long(nStart) + nDuration, unsigned(nPitch));
}

void TCtrl::Print(TListBox* list) const
{
    AddLine(list, "Ctrl: %ld %x%x%x", long(nStart), unsigned(d1), unsigned(d2), unsigned(d3));
}

void TRawEvent::Print(TListBox* list) const
{
    // One line: the kind, the length and the first bytes in hex (a long message is shortened
    // here only; the song keeps every byte).
    char bytes[3 * kShownBytes + 8] = "";
    std::size_t used = 0;
    const std::uint32_t shown = nLength < kShownBytes ? nLength : kShownBytes;
    for (std::uint32_t i = 0; i < shown; ++i)
        used += static_cast<std::size_t>(std::snprintf(bytes + used, sizeof bytes - used, " %02x", unsigned(GetData()[i])));
    if (shown < nLength)
        std::snprintf(bytes + used, sizeof bytes - used, " ...");
    if (IsMeta())
        AddLine(list, "Meta: %ld ff%02x %lu:%s", long(nStart), unsigned(nMetaType), static_cast<unsigned long>(nLength), bytes);
    else
        AddLine(list, "SysEx: %ld %02x %lu:%s", long(nStart), unsigned(nStatus), static_cast<unsigned long>(nLength), bytes);
}

void TInitTrack::Print(TListBox* list) const
{
    AddLine(list, "StartTrack %s", tpTrack ? tpTrack->GetName() : "");
}

void TEventList::Print(TListBox* list) const
{
    TIdScope scope;
    AddLine(list, "%lx -> %lx", currentIds->Node(this), currentIds->Event(epEvent));
    epEvent->Print(list);
}

void TBar::Print(TListBox* list) const
{
    TIdScope scope;
    list->AddString(kBarSeparator);
    if (!epFirst) {
        list->AddString("NO NEW EVENTS ");
    } else if (epFirst->lpPrev) {
        list->AddString("ERROR IN FIRST EVENT");
    } else {
        list->AddString("BAR EVENTS");
        for (const TEvent* e = epFirst; e; e = e->Next())
            e->Print(list);
    }
    list->AddString(kBarSeparator);
    PrintList(list, elpUnfinished, "NO UNFINISHED ", "ERROR IN FIRST UNFINSHED", "UNFINISHED NOTES");
    list->AddString(kCtrlSeparator);
    PrintList(list, elpCtrl, "NO Ctrl ", "ERROR IN FIRST Ctrl", "Ctrl EVENTS");
}

void TTrack::Print(TListBox* list) const
{
    TIdScope scope;
    list->AddString(kTrackStart);
    list->AddString(kTrackSeparator);
    AddLine(list, "TRACK: %s", acName);
    list->AddString(acName);
    AddLine(list, "CHANNEL %d", nChannel.load());
    list->AddString(kTrackSeparator);
    PrintList(list, elpCtrl, "NO TRACK Ctrl", "ERROR IN TRACK Ctrl", "TRACK Ctrl");
    list->AddString(kTrackSeparator);
    if (!bpFirst) {
        list->AddString("EMPTY TRACK");
        return;
    }
    if (bpFirst->lpPrev) {
        list->AddString("ERROR IN FIRST BAR");
        return;
    }
    for (const TBar* bar = bpFirst; bar; bar = bar->Next()) {
        bar->Print(list);
        list->AddString(kTrackSeparator);
    }
}
