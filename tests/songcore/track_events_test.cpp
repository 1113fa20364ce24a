// Every event of a track as values: each kind put in, read back, changed and taken out at an
// absolute tick, the bars kept in order (checked after every edit), the starting events of
// tick 0 among them, and the value checks with their sentences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "invariants.h"
#include "songcore/track_events.h"

namespace {
using Bytes = std::vector<unsigned char>;

// Fields go in the order kind, start, channel, number, value, duration, bytes. For a note, number
// is the pitch and value the velocity.
TEventValues Note(Ticks start, int pitch, int velocity, Ticks duration, int channel = 0)
{
    return {TEventKind::Note, start, channel, pitch, velocity, duration, {}};
}
// Controller-like kinds carry no duration. Number and value take the meaning of the kind, such as
// the program or the key.
TEventValues Ctrl(TEventKind kind, Ticks start, int number, int value, int channel = 0)
{
    return {kind, start, channel, number, value, 0, {}};
}
// The bytes are the whole message, with F0 and F7 included, as the checks of this file show.
TEventValues SysEx(Ticks start, Bytes bytes)
{
    return {TEventKind::SysEx, start, 0, 0, 0, 0, std::move(bytes)};
}
// The meta type goes in the number field. The text becomes the data bytes without a terminator.
TEventValues Meta(Ticks start, int type, const std::string& text)
{
    return {TEventKind::Meta, start, 0, type, 0, 0, Bytes(text.begin(), text.end())};
}

// Lists every event from tick 0 to kNeverTicks as values, in the order TrackEventsIn gives them,
// so whole tracks can be compared with one EXPECT_EQ.
std::vector<TEventValues> All(const TTrack& t)
{
    std::vector<TEventValues> out;
    for (const TEventAt& e : TrackEventsIn(t, 0, kNeverTicks))
        out.push_back(ValuesOf(e));
    return out;
}

// Each test gets a fresh song with main window 0. Tracks made by NewTrack stay in it until the
// test ends.
class TrackEventsTest : public testing::Test {
protected:
    TTrack* NewTrack(Ticks bars = 3)
    {
        TTrack* t = song.AppNewTrack();
        // SetLength after adding bars makes the song's length cover them.
        // AnEventPastTheLastBarAddsBarsAndTheSongGrows starts from that length.
        t->InsertBetween(nullptr, nullptr, bars);
        song.SetLength();
        return t;
    }
    TSong song{0};
};
} // namespace

TEST_F(TrackEventsTest, EveryKindGoesInAndComesBackAsItWasGiven)
{
    TTrack* t = NewTrack();
    const Ticks bar = song.BarLength();
    const std::vector<TEventValues> given = {
        Note(10, 60, 100, 3000, 2),                         // sounds into the next bar
        Ctrl(TEventKind::Controller, 20, 7, 99),            //
        Ctrl(TEventKind::ProgramChange, bar + 5, 41, 0, 3), //
        Ctrl(TEventKind::PitchBend, bar + 6, 0, -8192),     //
        Ctrl(TEventKind::PitchBend, bar + 7, 0, 8191),      //
        Ctrl(TEventKind::PitchBend, bar + 8, 0, 0),         //
        Ctrl(TEventKind::ChannelPressure, bar + 9, 0, 64),  //
        Ctrl(TEventKind::PolyPressure, bar + 10, 61, 12),   //
        SysEx(2 * bar, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}),
        Meta(2 * bar + 1, 0x06, "Verse"),
    };
    for (const TEventValues& v : given) {
        // A returned handle converts to true only when the event was put in. The values read back
        // through it must equal those given.
        const TEventAt e = InsertTrackEvent(*t, v);
        ASSERT_TRUE(e) << EventKindName(v.kind);
        EXPECT_EQ(ValuesOf(e), v) << EventKindName(v.kind);
        ASSERT_TRUE(TrackIsConsistent(*t));
    }
    // The given list is in ascending start tick, and All returns it in that same order.
    EXPECT_EQ(All(*t), given);
    EXPECT_EQ(CountTrackEvents(*t), given.size());
    // The note is listed in the second bar, which it reaches.
    EXPECT_TRUE(t->GetFirst()->Next()->GetUnfinished() != nullptr);
}

TEST_F(TrackEventsTest, AMessageGoesAfterThoseOfItsTickAndBeforeItsNotes)
{
    TTrack* t = NewTrack();
    InsertTrackEvent(*t, Note(100, 60, 90, 10));
    InsertTrackEvent(*t, Ctrl(TEventKind::Controller, 100, 1, 1));
    InsertTrackEvent(*t, Meta(100, 1, "x"));
    InsertTrackEvent(*t, Ctrl(TEventKind::Controller, 100, 2, 2));
    ASSERT_TRUE(TrackIsConsistent(*t));
    std::vector<TEventKind> kinds;
    std::vector<int> numbers;
    // The non-note messages keep the order in which they were put in (1, meta, 2), and the note
    // put in first still comes last.
    for (const TEventAt& e : TrackEventsAt(*t, 100)) {
        kinds.push_back(EventKindOf(*e.event));
        numbers.push_back(ValuesOf(e).number);
    }
    EXPECT_EQ(kinds, (std::vector<TEventKind>{TEventKind::Controller, TEventKind::Meta, TEventKind::Controller,
                                              TEventKind::Note}));
    EXPECT_EQ(numbers, (std::vector<int>{1, 1, 2, 60}));
    EXPECT_TRUE(TrackEventsAt(*t, 99).empty());
    // The pattern's start and value play no part in the match: kind, number and channel at the
    // given tick find controller 2 with value 2.
    EXPECT_EQ(ValuesOf(FindTrackEvent(*t, 100, Ctrl(TEventKind::Controller, 0, 2, 0))).value, 2);
    EXPECT_FALSE(FindTrackEvent(*t, 100, Ctrl(TEventKind::Controller, 0, 3, 0)));
    EXPECT_FALSE(FindTrackEvent(*t, 100, Ctrl(TEventKind::Controller, 0, 2, 0, 5))); // other channel
    // A note is found by its pitch. Velocity and length in the pattern differ and still match.
    EXPECT_EQ(FindTrackEvent(*t, 100, Note(0, 60, 1, 0)).start, 100);
}

TEST_F(TrackEventsTest, TheStartingEventsAreEventsOfTickZeroInFront)
{
    TTrack* t = NewTrack();
    InsertTrackEvent(*t, Ctrl(TEventKind::Controller, 0, 10, 64));
    // Status 0xC0 makes this a program change on channel 0 that is read back as ProgramChange 5.
    t->AppStartingCtrl(0, 0xC0, 5, 0);
    const unsigned char gm[] = {0x7E, 0x7F, 0x09, 0x01, 0xF7};
    // The raw data leave out the leading F0. It comes back with F0 in front, because the status is
    // F0.
    t->AppStartingEvent(new TRawEvent(0, 0xF0, 0, gm, sizeof gm));
    std::vector<TEventValues> all = All(*t);
    ASSERT_EQ(all.size(), 3u);
    // Starting events come before the bars' events of tick 0, in the order they were appended.
    EXPECT_EQ(all[0], Ctrl(TEventKind::ProgramChange, 0, 5, 0));
    EXPECT_EQ(all[1], SysEx(0, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
    EXPECT_EQ(all[2], Ctrl(TEventKind::Controller, 0, 10, 64));

    // Changed where it is, then moved into the bars, then taken out.
    std::vector<TEventAt> at = TrackEventsAt(*t, 0);
    // A change that keeps tick 0 keeps the same event object in the starting list.
    const TEventAt program = ChangeTrackEvent(*t, at[0], Ctrl(TEventKind::ProgramChange, 0, 6, 0));
    EXPECT_EQ(program.event, at[0].event);
    EXPECT_EQ(All(*t)[0], Ctrl(TEventKind::ProgramChange, 0, 6, 0));
    // Moving to tick 30 takes the event out of the starting list and into the bars, so All now
    // lists it last.
    const TEventAt moved = ChangeTrackEvent(*t, at[1], SysEx(30, {0xF0, 0x01, 0xF7}));
    EXPECT_EQ(moved.start, 30);
    EXPECT_EQ(All(*t).back(), SysEx(30, {0xF0, 0x01, 0xF7}));
    // The tail of the starting list was taken: a new starting event still goes at its end.
    t->AppStartingCtrl(0, 0xB0, 7, 100);
    ASSERT_EQ(All(*t).size(), 4u);
    // The new starting controller lands after the program change, the one starting event left.
    EXPECT_EQ(All(*t)[1], Ctrl(TEventKind::Controller, 0, 7, 100));
    EXPECT_TRUE(RemoveTrackEvent(*t, program.event));
    ASSERT_TRUE(TrackIsConsistent(*t));
    EXPECT_EQ(All(*t).front(), Ctrl(TEventKind::Controller, 0, 7, 100));
    // The three left are controller 7, controller 10 and the system-exclusive message at tick 30.
    EXPECT_EQ(CountTrackEvents(*t), 3u);
}

TEST_F(TrackEventsTest, RemovingTakesOutEveryKindAndTheNotesReach)
{
    TTrack* t = NewTrack();
    const Ticks bar = song.BarLength();
    // The note starts 10 ticks before the end of bar 1 and lasts bar + 20, so it ends at 2 × bar +
    // 10, inside bar 3.
    InsertTrackEvent(*t, Note(bar - 10, 64, 80, bar + 20)); // reaches two bars on
    InsertTrackEvent(*t, Ctrl(TEventKind::PitchBend, bar + 1, 0, 100));
    InsertTrackEvent(*t, SysEx(bar + 2, {0xF0, 0x01, 0xF7}));
    InsertTrackEvent(*t, Meta(bar + 3, 5, "la"));
    ASSERT_EQ(CountTrackEvents(*t), 4u);
    TTrack* other = NewTrack();
    const TEventAt foreign = InsertTrackEvent(*other, Note(0, 60, 1, 1));
    // An event of another track, or null, is refused with false, and neither track changes.
    EXPECT_FALSE(RemoveTrackEvent(*t, foreign.event));
    EXPECT_FALSE(RemoveTrackEvent(*t, nullptr));
    // Removal always takes the last event listed. Each pass lowers the count by one, so the loop
    // ends at zero.
    while (CountTrackEvents(*t) > 0) {
        const TEventAt e = TrackEventsIn(*t, 0, kNeverTicks).back();
        EXPECT_TRUE(RemoveTrackEvent(*t, e.event));
        ASSERT_TRUE(TrackIsConsistent(*t));
    }
    // Every bar is empty afterwards, including those the note only reached.
    for (const TBar* b = t->GetFirst(); b; b = b->Next())
        EXPECT_TRUE(b->IsEmpty());
    EXPECT_EQ(CountTrackEvents(*other), 1u);
}

TEST_F(TrackEventsTest, AChangeKeepsItsPlaceUnlessItsStartOrLengthChanges)
{
    TTrack* t = NewTrack();
    const Ticks bar = song.BarLength();
    InsertTrackEvent(*t, Ctrl(TEventKind::Controller, 50, 1, 1));
    const TEventAt c = InsertTrackEvent(*t, Ctrl(TEventKind::Controller, 50, 2, 2));
    InsertTrackEvent(*t, Ctrl(TEventKind::Controller, 50, 3, 3));
    const TEventAt n = InsertTrackEvent(*t, Note(60, 60, 100, 10));

    // A controller becomes a program change where it is (the second of its tick still).
    TEventAt now = ChangeTrackEvent(*t, c, Ctrl(TEventKind::ProgramChange, 50, 9, 0, 4));
    // Changing the kind keeps the event object and its second place among the events of tick 50.
    EXPECT_EQ(now.event, c.event);
    EXPECT_EQ(ValuesOf(TrackEventsAt(*t, 50)[1]), Ctrl(TEventKind::ProgramChange, 50, 9, 0, 4));
    // A note's pitch and velocity change where it is; a new length puts it in again.
    now = ChangeTrackEvent(*t, n, Note(60, 62, 5, 10));
    EXPECT_EQ(now.event, n.event);
    // The new length may give a different object, so later calls use the returned handle. From
    // tick 60, 2 × bar reaches into bar 3.
    now = ChangeTrackEvent(*t, now, Note(60, 62, 5, 2 * bar));
    ASSERT_TRUE(now);
    EXPECT_EQ(ValuesOf(now), Note(60, 62, 5, 2 * bar));
    EXPECT_NE(t->GetFirst()->Next()->Next()->GetUnfinished(), nullptr);
    ASSERT_TRUE(TrackIsConsistent(*t));
    // A note shortened is taken off the bars it no longer reaches.
    now = ChangeTrackEvent(*t, now, Note(60, 62, 5, 10));
    // Back at 10 ticks, the note no longer reaches bar 2, so bar 2 holds no unfinished note.
    EXPECT_EQ(t->GetFirst()->Next()->GetUnfinished(), nullptr);
    ASSERT_TRUE(TrackIsConsistent(*t));
    // Moved to the next bar, and turned into another kind.
    now = ChangeTrackEvent(*t, now, Note(bar + 60, 62, 5, 10));
    EXPECT_EQ(now.start, bar + 60);
    now = ChangeTrackEvent(*t, now, Meta(bar + 60, 1, "text"));
    EXPECT_EQ(ValuesOf(now), Meta(bar + 60, 1, "text"));
    // Changes replace the event and add none, so the count stays at the four put in.
    EXPECT_EQ(CountTrackEvents(*t), 4u);
    ASSERT_TRUE(TrackIsConsistent(*t));
    // A kept event's bytes change where it is; its meta type does not.
    const TEventAt meta = now;
    now = ChangeTrackEvent(*t, meta, Meta(bar + 60, 1, "longer text"));
    EXPECT_EQ(now.event, meta.event);
    // Only the values are checked here, not whether the object stayed the same.
    now = ChangeTrackEvent(*t, now, Meta(bar + 60, 6, "marker"));
    EXPECT_EQ(ValuesOf(now), Meta(bar + 60, 6, "marker"));
    ASSERT_TRUE(TrackIsConsistent(*t));
}

TEST_F(TrackEventsTest, AnEventPastTheLastBarAddsBarsAndTheSongGrows)
{
    TTrack* t = NewTrack(2);
    const Ticks bar = song.BarLength();
    ASSERT_EQ(song.GetLength(), 2 * bar);
    // Tick 3 × bar + 1 lies in bar 4, so two bars are added. The song length follows without a
    // SetLength call.
    ASSERT_TRUE(InsertTrackEvent(*t, Ctrl(TEventKind::Controller, 3 * bar + 1, 7, 1)));
    EXPECT_EQ(t->GetBarsNum(), 4);
    EXPECT_EQ(song.GetLength(), 4 * bar);
    // The note starts in bar 4 and ends at 5 × bar - 1, inside bar 5, so one more bar is added.
    ASSERT_TRUE(InsertTrackEvent(*t, Note(4 * bar - 1, 60, 1, bar)));
    EXPECT_EQ(t->GetBarsNum(), 5);
    EXPECT_EQ(song.GetLength(), 5 * bar);
    ASSERT_TRUE(TrackIsConsistent(*t));
    // A track without bars gets its first.
    TTrack* empty = song.AppNewTrack();
    // An event at tick 0 gives a track without bars its first bar.
    ASSERT_TRUE(InsertTrackEvent(*empty, Ctrl(TEventKind::ProgramChange, 0, 1, 0)));
    EXPECT_EQ(empty->GetBarsNum(), 1);
}

TEST_F(TrackEventsTest, AWrongValueIsRefusedWithASentenceAndNothingChanges)
{
    struct Case {
        TEventValues v;
        const char* sentence; // "" when the values are good
    };
    // Zero length and channel 16 pass. Channels run from 0 to 16.
    const Case cases[] = {
        {Note(0, 127, 127, 0, 16), ""},
        {Note(0, 128, 100, 1), "The pitch must be from 0 to 127; 128 is not allowed."},
        {Note(0, 60, 0, 1), "The velocity must be from 1 to 127; 0 is not allowed."},
        {Note(0, 60, 1, -1), "A note's length cannot be negative."},
        {Note(-1, 60, 1, 1), "An event cannot start before the beginning of the song."},
        {Note(0, 60, 1, 1, 17), "The channel must be from 0 to 16; 17 is not allowed."},
        {Ctrl(TEventKind::Controller, 0, 128, 0), "The controller number must be from 0 to 127; 128 is not allowed."},
        {Ctrl(TEventKind::Controller, 0, 7, -1), "The controller value must be from 0 to 127; -1 is not allowed."},
        {Ctrl(TEventKind::ProgramChange, 0, 127, 0), ""},
        {Ctrl(TEventKind::ProgramChange, 0, 128, 0), "The program must be from 0 to 127; 128 is not allowed."},
        {Ctrl(TEventKind::PitchBend, 0, 0, -8192), ""},
        {Ctrl(TEventKind::PitchBend, 0, 0, 8192), "The pitch bend must be from -8192 to 8191; 8192 is not allowed."},
        {Ctrl(TEventKind::PitchBend, 0, 0, -8193), "The pitch bend must be from -8192 to 8191; -8193 is not allowed."},
        {Ctrl(TEventKind::ChannelPressure, 0, 0, 200), "The pressure must be from 0 to 127; 200 is not allowed."},
        {Ctrl(TEventKind::PolyPressure, 0, 130, 1), "The key must be from 0 to 127; 130 is not allowed."},
        {SysEx(0, {0xF0, 0x7E, 0xF7}), ""},
        {SysEx(0, {0xF7, 0xF8}), ""}, // a file's escape is sent as it is
        {SysEx(0, {}), "A system-exclusive message must start with F0 and end with F7."},
        {SysEx(0, {0xF0, 0x7E}), "A system-exclusive message must start with F0 and end with F7."},
        {SysEx(0, {0xF0}), "A system-exclusive message must start with F0 and end with F7."},
        {SysEx(0, {0x90, 0x40, 0xF7}), "A system-exclusive message must start with F0, not 90."},
        {SysEx(0, {0xF0, 0x43, 0x90, 0xF7}), "The bytes between F0 and F7 must be below 80; byte 3 is 90."},
        {Meta(0, 0x05, "la"), ""},
        {Meta(0, 0x51, "abc"), "Tempo, time signature and end of track are not events of a track; change the "
                               "tempo and the meter in the conductor window."},
        {Meta(0, 0x80, ""), "The meta event type must be from 0 to 127; 128 is not allowed."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckEventValues(c.v), c.sentence) << EventKindName(c.v.kind);
        // Each of the 25 cases adds one track to the same song, which stays under the 64-track
        // limit shown in the song tests.
        TTrack* t = NewTrack(1);
        const TEventAt e = InsertTrackEvent(*t, c.v);
        // Insertion succeeds exactly when CheckEventValues returns an empty sentence.
        EXPECT_EQ(bool(e), std::string(c.sentence).empty()) << c.sentence;
        if (!e) {
            EXPECT_EQ(CountTrackEvents(*t), 0u);
            // A refused change leaves the event as it was.
            const TEventAt good = InsertTrackEvent(*t, Ctrl(TEventKind::Controller, 0, 1, 1));
            // A change to refused values returns false and leaves the good controller as it was.
            EXPECT_FALSE(ChangeTrackEvent(*t, good, c.v));
            EXPECT_EQ(All(*t), (std::vector<TEventValues>{Ctrl(TEventKind::Controller, 0, 1, 1)}));
        }
    }
}

TEST(TrackEventTexts, HexBytesAreReadAndWritten)
{
    struct Case {
        const char* text;
        Bytes bytes;
        const char* problem;
    };
    // Spaces and commas separate the bytes. A 0x prefix and lower case are accepted, and each byte
    // needs exactly two hex digits.
    const Case cases[] = {
        {"F0 7E 7F 09 01 F7", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, ""},
        {"  f0,0x43  10 f7 ", {0xF0, 0x43, 0x10, 0xF7}, ""},
        {"", {}, ""},
        {"F0 7G F7", {}, "\"7G\" is not a byte: write each byte as two hexadecimal digits, such as F0 or 7E."},
        {"F0 123", {}, "\"123\" is not a byte: write each byte as two hexadecimal digits, such as F0 or 7E."},
        {"0x", {}, "\"0x\" is not a byte: write each byte as two hexadecimal digits, such as F0 or 7E."},
    };
    for (const Case& c : cases) {
        Bytes got;
        EXPECT_EQ(ParseHexBytes(c.text, got), c.problem) << c.text;
        // The bytes are compared only when parsing gave no problem.
        if (std::string(c.problem).empty()) {
            EXPECT_EQ(got, c.bytes) << c.text;
        }
    }
    const Bytes b = {0xF0, 0x0A, 0xF7};
    // Each byte is written in upper case with two digits, and the bytes are separated by single
    // spaces.
    EXPECT_EQ(FormatHexBytes(b), "F0 0A F7");
    EXPECT_EQ(FormatHexBytes(Bytes{}), "");
    EXPECT_STREQ(MetaTypeName(0x06), "Marker");
    // A type without a name of its own gets the general name "Meta event".
    EXPECT_STREQ(MetaTypeName(0x33), "Meta event");
}
