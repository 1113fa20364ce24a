// Tracks: properties, the bar chain, the append path and the display cursors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "invariants.h"

namespace {
class TrackTest : public testing::Test {
protected:
    TSong song{0}; // bar length 480
    TTrack* track = song.AppNewTrack();
};

using Strings = std::vector<std::string>;

// Starting controllers as "d1 d2 d3" strings, in list order.
Strings StartingCtrls(const TTrack& t)
{
    Strings out;
    for (const TEventList* node = t.GetCtrl(); node; node = node->Next()) {
        auto* c = static_cast<const TCtrl*>(node->GetEvent());
        out.push_back(std::to_string(c->Getd1()) + " " + std::to_string(c->Getd2()) + " " +
                      std::to_string(c->Getd3()));
    }
    return out;
}

// Bars as a string of 'n' (holds a note) and '.' (empty), first bar first.
std::string Shape(const TTrack& t)
{
    std::string s;
    for (const TBar* bar = t.GetFirst(); bar; bar = bar->Next())
        s += bar->IsEmpty() ? '.' : 'n';
    return s;
}
} // namespace

// Each test gets a fresh song with one appended track from the fixture, so nothing carries over
// between tests.
TEST_F(TrackTest, NewTrackDefaults)
{
    EXPECT_EQ(track->GetChannel(), 1);
    EXPECT_EQ(track->GetVolume(), 10);
    EXPECT_EQ(track->GetProgram(), 0); // what a device plays without a program change
    EXPECT_FALSE(track->HasOwnProgram());
    EXPECT_EQ(track->GetBarsNum(), 0);
    EXPECT_EQ(track->GetFirst(), nullptr);
    EXPECT_STREQ(track->GetName(), "");
    EXPECT_EQ(track->GetInitTrack()->GetTrack(), track);
    EXPECT_EQ(track->GetInitTrack()->GetType(), EventType::InitTrack);
}

// Only the first track's program is set; the second track starts on channel 1 like any new track
// and must read the same value back.
TEST_F(TrackTest, NewTrackKeepsTheProgramOfItsChannel)
{
    track->SetProgram(40);
    TTrack* second = song.AppNewTrack();
    EXPECT_EQ(second->GetChannel(), 1);
    EXPECT_EQ(track->GetProgram(), 40);
    EXPECT_EQ(second->GetProgram(), 40); // programs belong to channels
}

TEST_F(TrackTest, NamesAreBoundedAndChannelsChecked)
{
    // Sixty characters, longer than the 51 the track keeps; both name and instrument are expected
    // to be cut to exactly 51.
    const std::string longName(60, 'x');
    track->SetName(longName.c_str());
    track->SetInstrument(longName.c_str());
    EXPECT_EQ(std::string(track->GetName()), std::string(51, 'x'));
    // Sized with kNameSize, so it has to hold the 51 kept characters plus the terminator.
    char buffer[TTrack::kNameSize];
    track->GetInstrument(buffer);
    EXPECT_EQ(std::strlen(buffer), 51u);

    // 0 and 17 lie just outside 1..16; each refused call must leave the channel at 1.
    for (int bad : {0, 17, -1, 1000})
        EXPECT_FALSE(track->SetChannel(bad)) << bad;
    EXPECT_EQ(track->GetChannel(), 1);
    EXPECT_TRUE(track->SetChannel(16));
    EXPECT_EQ(track->GetChannel(), 16);
    track->SetProgram(7);
    EXPECT_EQ(song.GetChannelProgram(16), 7);
    EXPECT_TRUE(track->HasOwnProgram());
    // Setting the program on channel 16 leaves channel 1 at 0 and marked as not given.
    EXPECT_EQ(song.GetChannelProgram(1), 0);
    EXPECT_FALSE(song.IsProgramGiven(1));
}

TEST_F(TrackTest, VolumeFollowsMuteAndSolo)
{
    TTrack* other = song.AppNewTrack();
    track->SetVolume(8);
    EXPECT_EQ(track->GetVolume(), 8);
    // Soloing the other track silences this one in GetVolume, while GetOwnVolume keeps 8 and comes
    // back when this track is soloed.
    song.SetSolo(other);
    EXPECT_EQ(track->GetVolume(), 0);
    song.SetSolo(track);
    EXPECT_EQ(track->GetVolume(), 8);
    track->SetMute(1);
    EXPECT_EQ(track->GetVolume(), 0);
    EXPECT_EQ(track->GetOwnVolume(), 8);
    song.SetTranspose(3);
    track->SetTranspose(-5);
    // The total is the song's and the track's transposition summed: 3 + (-5) = -2.
    EXPECT_EQ(track->GetTotTranspose(), -2);
}

TEST_F(TrackTest, AppendedNotesEndAndSpreadIntoLaterBars)
{
    // The first bar is made by the append, and the duration stays 0 until the note-off arrives.
    TNote* note = track->AppNewNote(0, 60, 100);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(track->GetBarsNum(), 1);
    EXPECT_EQ(note->GetStart(), 0);
    EXPECT_EQ(note->GetDuration(), 0);
    // With 480-tick bars, a note-off at 1000 falls in the third bar (960..1439), so two bars are
    // added and the duration is 1000 - 0.
    EXPECT_EQ(track->InsertNoteOff(1000, note), note);
    EXPECT_EQ(track->GetBarsNum(), 3);
    EXPECT_EQ(note->GetDuration(), 1000);
    EXPECT_EQ(UnfinishedOf(*track, 2), Strings{"0+1000@60"});
    EXPECT_EQ(UnfinishedOf(*track, 3), Strings{"0+1000@60"});
    EXPECT_TRUE(TrackIsConsistent(*track));

    TTrack* late = song.AppNewTrack();
    // An empty track appended at 960 gets bars for 0..479 and 480..959 first; 960 / 480 = 2, so
    // the note is at 0 in the third bar.
    TNote* third = late->AppNewNote(960, 62, 90);
    EXPECT_EQ(late->GetBarsNum(), 3);
    EXPECT_EQ(third->GetBar(), late->GetLast());
    EXPECT_EQ(third->GetStart(), 0);
    EXPECT_EQ(third->GetRealStart(), 960);
}

TEST_F(TrackTest, ControllersAtTheVeryStartBecomeStartingControllers)
{
    // A program change is kept in its place (and shown as the channel's program, which the
    // musician did not give).
    EXPECT_NE(track->AppNewCtrl(0, 0xC0, 5, 0), nullptr);
    // 0xC0 is the MIDI program change; its first data byte 5 is shown as the channel's program.
    EXPECT_EQ(track->GetProgram(), 5);
    EXPECT_FALSE(track->HasOwnProgram());
    // Controllers at tick 0 are kept in the track's starting list and create no bar.
    EXPECT_EQ(track->GetBarsNum(), 0);
    EXPECT_NE(track->AppNewCtrl(0, 0xB0, 7, 100), nullptr);
    EXPECT_EQ(track->GetBarsNum(), 0);
    // The status bytes print in decimal: 0xC0 is 192 and 0xB0 is 176.
    EXPECT_EQ(StartingCtrls(*track), (Strings{"192 5 0", "176 7 100"}));

    // Tick 10 is past the very start, so this controller goes into a newly made first bar as the
    // first event of its controller list.
    TCtrl* later = track->AppNewCtrl(10, 0xB0, 7, 100);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->GetStart(), 10);
    EXPECT_EQ(later->GetBar(), track->GetFirst());
    EXPECT_EQ(track->GetFirst()->GetCtrl()->GetEvent(), later);
    EXPECT_TRUE(TrackIsConsistent(*track));
}

TEST_F(TrackTest, StartingControllersKeepTheirOrder)
{
    track->AppStartingCtrl(0, 0xB0, 1, 1);
    track->AppStartingCtrl(0, 0xB0, 2, 2);
    track->AppStartingCtrl(0, 0xC0, 5, 0); // a program change keeps its place too
    track->AppStartingCtrl(0, 0xB0, 3, 3);
    EXPECT_EQ(StartingCtrls(*track), (Strings{"176 1 1", "176 2 2", "192 5 0", "176 3 3"}));
    EXPECT_EQ(track->GetProgram(), 5);

    // Emptied and filled again, the list starts afresh.
    track->DeleteAllCtrl();
    // After DeleteAllCtrl the list head is null, so StartingCtrls would give an empty vector.
    EXPECT_EQ(track->GetCtrl(), nullptr);
    track->AppNewCtrl(0, 0xB0, 101, 0);
    track->AppNewCtrl(0, 0xB0, 100, 0);
    EXPECT_EQ(StartingCtrls(*track), (Strings{"176 101 0", "176 100 0"}));
}

TEST_F(TrackTest, AdvanceRefusesMovesOutsideTheAppendPath)
{
    // A negative step is refused before any bar is made.
    EXPECT_FALSE(track->Advance(-1));
    EXPECT_EQ(track->GetBarsNum(), 0);
    // 500 ticks make two bars, since 500 lies in the second one (480..959).
    ASSERT_TRUE(track->Advance(500));
    // 500 + 2147483647 does not fit in a signed 32-bit int, so the move is refused and the clock
    // stays at 500.
    EXPECT_FALSE(track->Advance(2147483647)); // the clock would overflow
    EXPECT_EQ(track->GetTime(), 500);

    // A track edited outside the append path (bars added after the append bar) is refused.
    track->InsertEmpty(nullptr, 2);
    // Two inserted bars plus the two from Advance give four, and the append is refused without
    // moving the clock.
    EXPECT_EQ(track->AppNewNote(10, 60, 100), nullptr);
    EXPECT_EQ(track->GetTime(), 500);
    EXPECT_EQ(track->GetBarsNum(), 4);

    TTrack* edited = song.AppNewTrack();
    edited->InsertBetween(nullptr, nullptr, 2); // bars, but never built by appending
    EXPECT_FALSE(edited->Advance(0));
    EXPECT_EQ(edited->GetBarsNum(), 2);
    EXPECT_TRUE(TrackIsConsistent(*track));
}

TEST_F(TrackTest, InsertBetweenPrependsAppendsAndSplices)
{
    // With both neighbours null, the bars go in front of the track, so later calls with nullptr
    // prepend.
    track->InsertBetween(nullptr, nullptr, 1);
    AddNote(*track, 1, 0, 10, 60);
    track->InsertBetween(nullptr, nullptr, 2);
    EXPECT_EQ(Shape(*track), "..n");
    // Inserting after the last bar with no following bar appends.
    track->InsertBetween(track->GetLast(), nullptr, 2);
    EXPECT_EQ(Shape(*track), "..n..");
    // A count of 0 inserts nothing and returns the bar that follows the first argument.
    EXPECT_EQ(track->InsertBetween(BarAt(*track, 1), nullptr, 0), BarAt(*track, 2));
    // One bar spliced between bars 3 and 4 is returned and becomes the new bar 4.
    TBar* last = track->InsertBetween(BarAt(*track, 3), BarAt(*track, 4), 1);
    EXPECT_EQ(last, BarAt(*track, 4));
    EXPECT_EQ(Shape(*track), "..n...");
    TBar* made = track->MakeNext(BarAt(*track, 5), 3);
    EXPECT_EQ(made, track->GetLast());
    EXPECT_EQ(track->GetBarsNum(), 8);
    EXPECT_TRUE(TrackIsConsistent(*track));
}

TEST_F(TrackTest, DeleteEmptyEndRemovesTrailingEmptyBars)
{
    struct Case {
        std::string before, after;
    } cases[] = {{"n..", "n"}, {"..", ""}, {".n", ".n"}, {"", ""}, {"n.n.", "n.n"}};
    // Each case builds its own song, so one case's bars cannot affect the next.
    for (const Case& c : cases) {
        TSong s(0);
        TTrack* t = s.AppNewTrack();
        // One empty bar per character; each 'n' then gets a note in its 1-based bar.
        t->InsertBetween(nullptr, nullptr, Ticks(c.before.size()));
        for (std::size_t i = 0; i < c.before.size(); ++i)
            if (c.before[i] == 'n')
                AddNote(*t, int(i) + 1, 0, 10, 60);
        // Only trailing empty bars go: "n.n." becomes "n.n", while ".n" keeps its leading empty
        // bar and "" stays empty.
        t->DeleteEmptyEnd();
        EXPECT_EQ(Shape(*t), c.after) << c.before;
        EXPECT_TRUE(TrackIsConsistent(*t)) << c.before;
    }
}

TEST_F(TrackTest, DisplayCursorsWalkToTheirBar)
{
    track->InsertBetween(nullptr, nullptr, 10);
    // The numbers jump both ways and repeat 7, so the cursor is checked walking forward, walking
    // back and standing still; the note cursor goes to the mirrored bar 11 - n.
    for (Ticks n : {1, 10, 4, 5, 9, 2, 7, 7, 3}) {
        track->MoveBarDisplay(n);
        EXPECT_EQ(track->GetBarDisplay(), BarAt(*track, n)) << n;
        EXPECT_EQ(track->GetBarDisplayNum(), n);
        track->MoveNoteDisplay(11 - n);
        EXPECT_EQ(track->GetNoteDisplay(), BarAt(*track, 11 - n)) << n;
    }
    // Ten bars exist, so 11 finds no bar; 0 likewise gives null below.
    track->MoveBarDisplay(11);
    EXPECT_EQ(track->GetBarDisplay(), nullptr);
    track->MoveBarDisplay(1);
    EXPECT_EQ(track->GetBarDisplay(), track->GetFirst());

    // Removing or inserting bars in front renumbers; the cursor follows the number again.
    track->MoveBarDisplay(6);
    // Bars 2 and 3 are removed, so the old bar 6 is now bar 4, and moving to 6 again must walk to
    // the new sixth bar.
    track->RemoveBars(BarAt(*track, 2), BarAt(*track, 3));
    track->MoveBarDisplay(6);
    EXPECT_EQ(track->GetBarDisplay(), BarAt(*track, 6));
    track->InsertEmpty(BarAt(*track, 1), 3);
    track->MoveBarDisplay(6);
    EXPECT_EQ(track->GetBarDisplay(), BarAt(*track, 6));
    track->MoveBarDisplay(0);
    EXPECT_EQ(track->GetBarDisplay(), nullptr);
}
