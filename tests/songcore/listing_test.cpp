// The diagnostic listing of tracks and bars.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/listbox.h"
#include "invariants.h"

namespace {
using Strings = std::vector<std::string>;

const std::string kPlus(30, '+');
const std::string kMinus42(42, '-');
const std::string kMinus44(44, '-');

} // namespace

TEST(Listing, TrackWithoutBarsOrControllers)
{
    TSong song(0);
    TTrack* track = song.AppNewTrack();
    track->SetName("Bass");
    TStringListBox list;
    track->Print(&list);
    EXPECT_EQ(list.Lines(), (Strings{std::string(33, '%'), kPlus, "TRACK: Bass", "Bass", "CHANNEL 1", kPlus,
                                     "NO TRACK Ctrl", kPlus, "EMPTY TRACK"}));
}

TEST(Listing, BarsWithEventsUnfinishedNotesAndControllers)
{
    TSong song(0);
    TTrack* track = song.AppNewTrack();
    track->SetChannel(3);
    track->AppStartingCtrl(0, 0xB0, 7, 100);
    track->InsertBetween(nullptr, nullptr, 3);
    AddNote(*track, 1, 96, 48, 60);
    AddNote(*track, 1, 400, 100, 0x40);
    BarAt(*track, 1)->InsertCtrl(new TCtrl(10, 0xE0, 0, 0x40));

    TStringListBox list;
    track->Print(&list);
    const Strings expected{
        std::string(33, '%'), kPlus, "TRACK: ", "", "CHANNEL 3", kPlus,
        // Nodes and events are numbered in the order the listing meets them.
        "TRACK Ctrl", "1 -> 1", "Ctrl: 0 b0764", kPlus,
        // bar 1
        kMinus42, "BAR EVENTS", "Ctrl: 10 e0040", "NOTE: 96->144 3c", "NOTE: 400->500 40",
        kMinus42, "NO UNFINISHED ", kMinus44, "Ctrl EVENTS", "2 -> 2", "Ctrl: 10 e0040",
        kPlus,
        // bar 2: the note from bar 1 sounds into it
        kMinus42, "NO NEW EVENTS ", kMinus42, "UNFINISHED NOTES", "3 -> 3",
        "NOTE: 400->500 40", kMinus44, "NO Ctrl ", kPlus,
        // bar 3
        kMinus42, "NO NEW EVENTS ", kMinus42, "NO UNFINISHED ", kMinus44, "NO Ctrl ", kPlus};
    EXPECT_EQ(list.Lines(), expected);
}

// A note sounding on through two later bars is one event in two lists: two nodes, one event
// number. A second listing gives the same numbers (no addresses).
TEST(Listing, SharedEventsKeepOneNumberAndListingsRepeat)
{
    TSong song(0);
    TTrack* track = song.AppNewTrack();
    track->InsertBetween(nullptr, nullptr, 3);
    const Ticks bar = song.BarLength();
    AddNote(*track, 1, 0, bar / 4, 60);
    AddNote(*track, 1, bar / 2, 2 * bar, 0x40);  // into bars 2 and 3
    Strings nodeLines;
    TStringListBox list;
    track->Print(&list);
    for (const std::string& line : list.Lines())
        if (line.find(" -> ") != std::string::npos) nodeLines.push_back(line);
    EXPECT_EQ(nodeLines, (Strings{"1 -> 1", "2 -> 1"}));
    TStringListBox again;
    track->Print(&again);
    EXPECT_EQ(again.Lines(), list.Lines());
}

TEST(Listing, ListsWhoseHeadIsNotAHeadAreFlagged)
{
    TSong song(0);
    TTrack* track = song.AppNewTrack();
    track->InsertBetween(nullptr, nullptr, 1);
    TBar* bar = track->GetFirst();
    AddNote(*track, 1, 0, 10, 60);
    // Give the event chain and the unfinished list a predecessor for the duration of the listing.
    TNote strayEvent(0, 1, 1, 1);
    TEventList strayNode(nullptr);
    bar->epFirst->lpPrev = &strayEvent;
    bar->elpUnfinished = new TEventList(&strayEvent, &strayNode);
    TStringListBox list;
    bar->Print(&list);
    bar->epFirst->lpPrev = nullptr;
    EXPECT_EQ(list.Lines(), (Strings{kMinus42, "ERROR IN FIRST EVENT", kMinus42, "ERROR IN FIRST UNFINSHED",
                                     kMinus44, "NO Ctrl "}));
    delete bar->elpUnfinished;
    bar->elpUnfinished = nullptr;
}
