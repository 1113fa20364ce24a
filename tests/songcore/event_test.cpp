// Event ordering, the sentinel and duplicates.
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "songcore/songcore.h"

TEST(Event, ControllersGoBeforeNotesAtEqualStarts)
{
    // At equal starts a controller comes before a note, a note is not before another note, and a
    // later start always comes after.
    TCtrl ctrl0(0, 0xB0, 7, 100), ctrl0b(0, 0xB0, 10, 64);
    TNote note0(0, 10, 60, 100), note0b(0, 20, 62, 100), note5(5, 10, 60, 100);
    EXPECT_TRUE(ctrl0.Before(&note0));
    EXPECT_FALSE(note0.Before(&ctrl0));
    EXPECT_FALSE(note0.Before(&note0b));
    EXPECT_TRUE(ctrl0.Before(&ctrl0b)); // arrival order among controllers: a new one goes after
    EXPECT_TRUE(note0.Before(&note5));
    EXPECT_FALSE(note5.Before(&ctrl0));
}

TEST(Event, TheSentinelSortsAfterEverything)
{
    // The sentinel reports both real times as kNeverTicks and its type as Note. It is not before
    // itself, nor before an event one tick earlier.
    TLatestTime never;
    TNote late(0, 0, 60, 100);
    // One tick below the sentinel, to test the strict edge.
    late.nRealStart = kNeverTicks - 1;
    EXPECT_EQ(never.GetRealStart(), kNeverTicks);
    EXPECT_EQ(never.GetRealEnd(), kNeverTicks);
    EXPECT_EQ(never.GetType(), EventType::Note);
    EXPECT_FALSE(never.RealBefore(&late));
    EXPECT_FALSE(never.RealBefore(&never));
    EXPECT_TRUE(late.RealBefore(&never));
}

TEST(Event, DuplicatesCopyOnlyTheMusicalContent)
{
    // Duplicate copies the start, duration, pitch and velocity, and resets the transposition and
    // both real times to 0 with no bar attached. A zero duration stays zero.
    TNote note(96, 0, 64, 90);
    note.nTranspose = 5;
    note.nRealStart = 1000;
    note.nRealEnd = 2000;
    std::unique_ptr<TEvent> copy(note.Duplicate());
    ASSERT_EQ(copy->GetType(), EventType::Note);
    auto* n = static_cast<TNote*>(copy.get());
    EXPECT_EQ(n->GetStart(), 96);
    EXPECT_EQ(n->GetDuration(), 0);
    EXPECT_EQ(n->GetPitch(), 64);
    EXPECT_EQ(n->GetVelocity(), 90);
    EXPECT_EQ(n->nTranspose, 0);
    EXPECT_EQ(n->nRealStart, 0);
    EXPECT_EQ(n->nRealEnd, 0);
    EXPECT_EQ(n->GetBar(), nullptr);

    // A controller's copy keeps its start and its three data values.
    TCtrl ctrl(7, 0xE0, 0, 64);
    std::unique_ptr<TEvent> ctrlCopy(ctrl.Duplicate());
    ASSERT_EQ(ctrlCopy->GetType(), EventType::Ctrl);
    auto* c = static_cast<TCtrl*>(ctrlCopy.get());
    EXPECT_EQ(c->GetStart(), 7);
    EXPECT_EQ(c->Getd1(), 0xE0);
    EXPECT_EQ(c->Getd2(), 0);
    EXPECT_EQ(c->Getd3(), 64);
}

TEST(Event, ListNodesFindAndAddAfterThemselves)
{
    // AddEvent puts the new node right after the node it is called on, and FindEvent returns null
    // for an event that is not in the list.
    TNote a(0, 1, 60, 1), b(0, 1, 61, 1), c(0, 1, 62, 1);
    auto* head = new TEventList(&a);
    head->AddEvent(&b);
    head->AddEvent(&c); // directly after the head, not at the end
    EXPECT_EQ(head->Next()->GetEvent(), &c);
    EXPECT_EQ(head->Next()->Next()->GetEvent(), &b);
    EXPECT_EQ(head->FindEvent(&b)->GetEvent(), &b);
    TNote d(0, 1, 63, 1);
    EXPECT_EQ(head->FindEvent(&d), nullptr);
    DeleteEventList(head);
}

namespace {
// Walks n steps both ways from the first and last of three links of one chain, through the
// type's own Next(n), Prev(n) and Move(n), which must return that type.
template <typename T>
void ExpectCountedWalks(T* first, T* second, T* third, const char* what)
{
    // These static_asserts require the walks to return the link's own type, so callers need no
    // cast.
    static_assert(std::is_same_v<decltype(first->Next(Ticks(1))), T*>);
    static_assert(std::is_same_v<decltype(first->Prev(Ticks(1))), T*>);
    static_assert(std::is_same_v<decltype(first->Move(Ticks(1))), T*>);
    EXPECT_EQ(first->Next(0), first) << what;
    EXPECT_EQ(first->Next(1), second) << what;
    EXPECT_EQ(first->Next(2), third) << what;
    // Walking past either end of the chain gives null.
    EXPECT_EQ(first->Next(3), nullptr) << what;
    EXPECT_EQ(third->Prev(-3), third) << what;
    EXPECT_EQ(third->Prev(2), first) << what;
    EXPECT_EQ(third->Prev(5), nullptr) << what;
    EXPECT_EQ(second->Move(-1), first) << what;
    EXPECT_EQ(second->Move(1), third) << what;
}
} // namespace

TEST(Event, EveryLinkTypeWalksByCount)
{
    TSong song(0);
    TTrack* track = song.AppNewTrack();
    // Three starting controllers make a three-node controller list to walk.
    for (unsigned char c : {1, 2, 3})
        track->AppStartingCtrl(0, 0xB0, c, 0);
    TNote* notes[3];
    for (int i = 0; i < 3; ++i)
        track->InsertNoteOff(1, notes[i] = track->AppNewNote(0, 60 + i, 100));
    track->Advance(2 * track->GetSong()->BarLength()); // three bars

    ASSERT_EQ(track->GetBarsNum(), 3);
    TBar* bar = track->GetFirst();
    ExpectCountedWalks(bar, bar->Next(), track->GetLast(), "bars");
    ExpectCountedWalks<TEvent>(notes[0], notes[1], notes[2], "events");
    TEventList* node = track->GetCtrl();
    ExpectCountedWalks(node, node->Next(), node->Next()->Next(), "list nodes");
}
