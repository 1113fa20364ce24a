// The diagnostic listing: the linked structure of a track, line by line, into a list box.
#include <cinttypes>
#include <cstdio>

#include "core/listbox.h"
#include "songcore/track.h"

namespace {
constexpr const char* kTrackStart = "%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%";
constexpr const char* kTrackSeparator = "++++++++++++++++++++++++++++++";
constexpr const char* kBarSeparator = "------------------------------------------";
constexpr const char* kCtrlSeparator = "--------------------------------------------";

// Appends one line formatted like printf.
template <typename... Args>
void AddLine(TListBox* list, const char* format, Args... args)
{
    char line[160];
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

void TInitTrack::Print(TListBox* list) const
{
    AddLine(list, "StartTrack %s", tpTrack ? tpTrack->GetName() : "");
}

void TEventList::Print(TListBox* list) const
{
    AddLine(list, "%" PRIxPTR " -> %" PRIxPTR, reinterpret_cast<std::uintptr_t>(this),
            reinterpret_cast<std::uintptr_t>(epEvent));
    epEvent->Print(list);
}

void TBar::Print(TListBox* list) const
{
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
