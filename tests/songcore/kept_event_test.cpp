// Kept events (system-exclusive and meta events of a file) in the song model: their bytes, the
// note's size, their place among the events of a tick, and how they move with their bar in the
// bar-range edits, the track images of the edit history and the listing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/listbox.h"
#include "invariants.h"
#include "songcore/edit_history.h"
#include "songcore/song_image.h"

namespace {
using Strings = std::vector<std::string>;

// Builds a heap-allocated meta event: status 0xFF, the given type byte and the text's bytes as its
// data.
TRawEvent* Meta(Ticks start, int type, const char* text)
{
    // strlen leaves out the terminating null, so "Verse" is stored as 5 bytes, the length the
    // listing prints as "ff06 5".
    return new TRawEvent(start, 0xFF, static_cast<unsigned char>(type), reinterpret_cast<const unsigned char*>(text),
                         static_cast<std::uint32_t>(std::strlen(text)));
}

// Every kept event of the track as "bar:start text", in bar and chain order.
Strings Kept(const TTrack& t)
{
    Strings out;
    // Bars are counted from 1 so the prefixes match the numbers BarAt and NotesOf use.
    int n = 1;
    for (const TBar* b = t.GetFirst(); b; b = b->Next(), ++n)
        for (const TEvent* e = b->GetFirst(); e; e = e->Next())
            if (e->GetType() == EventType::Raw) {
                const auto* r = static_cast<const TRawEvent*>(e);
                // The data carries no terminating null, so the string is built from the pointer
                // and the length.
                out.push_back(std::to_string(n) + ":" + std::to_string(r->GetStart()) + " " +
                              std::string(reinterpret_cast<const char*>(r->GetData()), r->GetLength()));
            }
    return out;
}

class KeptEventTest : public testing::Test {
protected:
    // A track of bars bars with a marker in bar 2 and a lyric in bar 3 (each beside a note).
    TTrack* NewTrack(Ticks bars = 3)
    {
        // Two kept events each share a bar with a note: the marker at the note's own tick 100 in
        // bar 2, the lyric at tick 5 just after the note at 0 in bar 3. Bar 1 stays empty so
        // inserts in front of it show as a shift of both.
        TTrack* t = song.AppNewTrack();
        t->InsertBetween(nullptr, nullptr, bars);
        AddNote(*t, 2, 100, 50, 60);
        BarAt(*t, 2)->InsertEvent(Meta(100, 0x06, "Verse"));
        AddNote(*t, 3, 0, 10, 62);
        BarAt(*t, 3)->InsertEvent(Meta(5, 0x05, "la"));
        return t;
    }
    // The clipboard is built for the song but is not one of its tracks; the unique_ptr frees it at
    // the end of the test.
    std::unique_ptr<TTrack> NewClipboard() { return std::make_unique<TTrack>(&song); }

    TSong song{0}; // bar length 480
};
} // namespace

TEST(KeptEvent, KeepsItsBytesAndTheNoteStaysSmall)
{
    // The note's size is pinned, so release and channel must fit without making TNote larger.
    EXPECT_EQ(sizeof(TNote), 56u);
    const unsigned char data[] = {0x7E, 0x7F, 0x09, 0x01, 0xF7};
    // A type byte is passed, but the 0xF0 status makes this a system-exclusive event, so
    // GetMetaType reads 0.
    TRawEvent sysex(3, 0xF0, 0x42, data, sizeof data);
    EXPECT_TRUE(sysex.IsSysEx());
    EXPECT_EQ(sysex.GetMetaType(), 0); // only meta events have a type
    std::unique_ptr<TEvent> copy(sysex.Duplicate());
    ASSERT_EQ(copy->GetType(), EventType::Raw);
    const auto& c = static_cast<const TRawEvent&>(*copy);
    EXPECT_EQ(c.GetStart(), 3);
    EXPECT_EQ(c.GetStatus(), 0xF0);
    ASSERT_EQ(c.GetLength(), sizeof data);
    EXPECT_EQ(std::memcmp(c.GetData(), data, sizeof data), 0);
    EXPECT_NE(c.GetData(), sysex.GetData()); // a copy of its own

    // The last two arguments are the release velocity and the channel, and Duplicate must carry
    // both.
    TNote note(0, 10, 60, 100, 33, 5);
    EXPECT_EQ(note.GetRelease(), 33);
    EXPECT_EQ(note.GetChannel(), 5);
    std::unique_ptr<TEvent> twin(note.Duplicate());
    EXPECT_EQ(static_cast<TNote&>(*twin).GetRelease(), 33);
    EXPECT_EQ(static_cast<TNote&>(*twin).GetChannel(), 5);
    // Without a release argument the note keeps the kOffByNoteOn marker.
    EXPECT_EQ(TNote(0, 10, 60, 100).GetRelease(), TNote::kOffByNoteOn);
}

TEST_F(KeptEventTest, ComesBeforeTheNotesOfItsTickAfterWhatWasThere)
{
    TTrack* t = song.AppNewTrack();
    t->InsertBetween(nullptr, nullptr, 1);
    TBar* bar = t->GetFirst();
    // The note, the controller and both meta events all start at tick 10, so only the ordering
    // rule within one tick decides the chain.
    AddNote(*t, 1, 10, 5, 60);
    bar->InsertEvent(new TCtrl(10, 0xB0, 7, 100));
    bar->InsertEvent(Meta(10, 0x01, "a"));
    bar->InsertEvent(Meta(10, 0x01, "b"));
    Strings order;
    for (const TEvent* e = bar->GetFirst(); e; e = e->Next())
        order.push_back(std::to_string(e->GetType()));
    // The note was inserted first but ends the chain; the two meta events come after the
    // controller, a before b, as Kept confirms.
    EXPECT_EQ(order, (Strings{"1", "4", "4", "2"}));
    EXPECT_EQ(Kept(*t), (Strings{"1:10 a", "1:10 b"}));
    EXPECT_TRUE(TrackIsConsistent(*t));
}

TEST_F(KeptEventTest, MovesWithItsBarInTheBarEdits)
{
    TTrack* t = NewTrack();
    auto clip = NewClipboard();
    // Two bars from bar 2 go into the clipboard, renumbered as its bars 1 and 2.
    clip->Copy(BarAt(*t, 2), 2);
    EXPECT_EQ(Kept(*clip), (Strings{"1:100 Verse", "2:5 la"}));

    // Two empty bars in front of bar 1 move the marker from bar 2 to 4 and the lyric from 3 to 5.
    t->InsertEmpty(t->GetFirst(), 2);
    EXPECT_EQ(Kept(*t), (Strings{"4:100 Verse", "5:5 la"}));
    // Pasting in front of bar 1 adds two bars, so the earlier pair moves on to bars 6 and 7.
    clip->PasteInsert(t, BarAt(*t, 1));
    EXPECT_EQ(Kept(*t), (Strings{"1:100 Verse", "2:5 la", "6:100 Verse", "7:5 la"}));
    // Merging adds the clipboard's events into bars 6 and 7 without adding bars, so each event
    // there appears twice.
    clip->PasteMerge(t, BarAt(*t, 6));
    EXPECT_EQ(Kept(*t), (Strings{"1:100 Verse", "2:5 la", "6:100 Verse", "6:100 Verse", "7:5 la", "7:5 la"}));
    // Clearing empties bar 6 but keeps it, so bar 7 keeps its number.
    t->ClearBars(BarAt(*t, 6), BarAt(*t, 6));
    EXPECT_EQ(Kept(*t), (Strings{"1:100 Verse", "2:5 la", "7:5 la", "7:5 la"}));
    auto cut = NewClipboard();
    // Cutting takes bars 1 and 2 out of the track, so the old bar 7 becomes bar 5.
    cut->Cut(BarAt(*t, 1), 2);
    EXPECT_EQ(Kept(*cut), (Strings{"1:100 Verse", "2:5 la"}));
    EXPECT_EQ(Kept(*t), (Strings{"5:5 la", "5:5 la"}));
    t->RemoveBars(BarAt(*t, 5), nullptr);
    EXPECT_EQ(Kept(*t), Strings{});
    EXPECT_TRUE(TrackIsConsistent(*t));

    TTrack* other = NewTrack();
    // Only one bar of the other track, its bar 2, is merged into bar 1 of t, so only the marker
    // arrives.
    other->Merge(BarAt(*other, 2), BarAt(*t, 1), 1);
    EXPECT_EQ(Kept(*t), (Strings{"1:100 Verse"}));
    EXPECT_TRUE(TrackIsConsistent(*t));
}

TEST_F(KeptEventTest, TheTrackImageOfTheHistoryHoldsIt)
{
    TTrack* t = NewTrack();
    const unsigned char reset[] = {0x7E, 0x7F, 0x09, 0x01, 0xF7};
    // The system-exclusive event goes into the track's controller list and must be its first node
    // after the image is put back.
    t->AppStartingEvent(new TRawEvent(0, 0xF0, 0, reset, sizeof reset));
    t->AppStartingCtrl(0, 0xC0, 5, 0, 3);
    // The note's own release 17 and channel 9 must survive the image.
    TNote* own = new TNote(7, 20, 64, 90, 17, 9);
    BarAt(*t, 1)->InsertEvent(own);
    const TTrackImage before = TakeTrackImage(*t, true);

    // Bars and controllers are emptied first, so everything checked below comes from the image.
    t->ClearBars(t->GetFirst(), t->GetLast());
    t->DeleteAllCtrl();
    EXPECT_EQ(Kept(*t), Strings{});
    PutTrackImage(*t, before, false);
    EXPECT_EQ(Kept(*t), (Strings{"2:100 Verse", "3:5 la"}));
    // A second image equal to the first shows the round trip loses nothing.
    EXPECT_EQ(TakeTrackImage(*t, true), before);
    ASSERT_NE(t->GetCtrl(), nullptr);
    EXPECT_EQ(t->GetCtrl()->GetEvent()->GetType(), EventType::Raw);
    const auto* program = static_cast<const TCtrl*>(t->GetCtrl()->Next()->GetEvent());
    EXPECT_EQ(program->GetChannel(), 3);
    const auto* note = static_cast<const TNote*>(BarAt(*t, 1)->GetFirst());
    EXPECT_EQ(note->GetRelease(), 17);
    EXPECT_EQ(note->GetChannel(), 9);
    EXPECT_TRUE(TrackIsConsistent(*t));
}

// A new meter map rebuilds the bars: the kept events keep their bytes and their ticks.
TEST_F(KeptEventTest, ANewMeterMapKeepsThemAtTheirTicks)
{
    TTrack* t = NewTrack(6);
    // Bar start plus local start gives the absolute tick, which must not change even when the new
    // meter moves the bar lines.
    auto absolute = [&] {
        Strings out;
        for (const TBar* b = t->GetFirst(); b; b = b->Next())
            for (const TEvent* e = b->GetFirst(); e; e = e->Next())
                if (e->GetType() == EventType::Raw) {
                    const auto* r = static_cast<const TRawEvent*>(e);
                    out.push_back(std::to_string(b->BarStart() + r->GetStart()) + " " +
                                  std::string(reinterpret_cast<const char*>(r->GetData()), r->GetLength()));
                }
        return out;
    };
    const Strings before = absolute();
    ASSERT_EQ(before.size(), 2u);
    // The change starts at the end of bar 1, so every later bar is rebuilt in 3/8.
    ASSERT_TRUE(song.SetMeterChanges({{t->GetFirst()->BarLength(), DefaultMeter(3, 8)}}));
    EXPECT_EQ(absolute(), before);
    EXPECT_TRUE(TrackIsConsistent(*t));
}

TEST_F(KeptEventTest, TheListingShowsEachOnALine)
{
    TTrack* t = NewTrack();
    std::string longText(100, 'x');
    // The 100-byte text at tick 3 puts a third kept event in bar 1, ahead of the other two in the
    // listing.
    BarAt(*t, 1)->InsertEvent(Meta(3, 0x01, longText.c_str()));
    TStringListBox list;
    t->Print(&list);
    Strings kept;
    for (const std::string& line : list.Lines())
        if (line.rfind("Meta:", 0) == 0)
            kept.push_back(line);
    ASSERT_EQ(kept.size(), 3u);
    // Each line reads start, status and type in hex, data length in decimal, then the data bytes
    // in hex.
    EXPECT_EQ(kept[0].rfind("Meta: 3 ff01 100: 78 78", 0), 0u) << kept[0];
    EXPECT_NE(kept[0].find(" ..."), std::string::npos); // shortened for the listing only
    EXPECT_EQ(kept[1], "Meta: 100 ff06 5: 56 65 72 73 65");
    EXPECT_EQ(kept[2], "Meta: 5 ff05 2: 6c 61");
}

TEST_F(KeptEventTest, ChangingTheTracksChannelMovesEveryMessage)
{
    TTrack* t = song.AppNewTrack();
    ASSERT_TRUE(t->SetChannel(2));
    TNote* n = t->AppNewNote(0, 60, 100, 5);
    ASSERT_NE(n, nullptr);
    t->InsertNoteOff(10, n, 40);
    // The note is given channel 5, a note-off at delta 10 with release 40, and the controller
    // channel 6, all differing from the track's channel.
    TCtrl* c = t->AppNewCtrl(5, 0xB0, 7, 90, 6);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(n->GetChannel(), 5);
    EXPECT_EQ(n->GetRelease(), 40);
    EXPECT_EQ(c->GetChannel(), 6);
    // Changing the track's channel resets the channels of the note and the controller to 0.
    ASSERT_TRUE(t->SetChannel(3));
    EXPECT_EQ(n->GetChannel(), 0);
    EXPECT_EQ(c->GetChannel(), 0);
}

TEST_F(KeptEventTest, UndoingAChannelChangeGivesTheMessagesTheirOwnChannelsBack)
{
    TTrack* t = song.AppNewTrack();
    ASSERT_TRUE(t->SetChannel(2));
    TNote* n = t->AppNewNote(0, 60, 100, 5);
    t->InsertNoteOff(10, n);
    TEditHistory history;
    history.Begin(song);
    // The track's state is recorded before the change, so Undo can restore both the track channel
    // and the note's own channel.
    history.TouchTrack(0, false); // as the track window does for a property
    ASSERT_TRUE(t->SetChannel(3));
    ASSERT_TRUE(history.End());
    EXPECT_EQ(static_cast<const TNote*>(t->GetFirst()->GetFirst())->GetChannel(), 0);
    TEditListener listener;
    ASSERT_TRUE(history.Undo(song, listener));
    EXPECT_EQ(t->GetChannel(), 2);
    EXPECT_EQ(static_cast<const TNote*>(t->GetFirst()->GetFirst())->GetChannel(), 5);
}
