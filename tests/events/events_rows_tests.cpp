// The event list's rows and cells without a display: the rows walked from a cursor in any
// order give the track's events in its order, for every filter; the cells' texts, and what a
// typed text makes of an event (or the sentence that refuses it).
#include <gtest/gtest.h>

#include <random>

#include "editors/events/event_cells.h"
#include "editors/events/event_rows.h"
#include "invariants.h"

namespace {
// Fixture: a song with one track of six bars that holds a starting controller and six events of
// five kinds. Several events share a tick, so each filter below sees a different set of rows and
// the order among equal starts is checked.
class EventRowsTest : public testing::Test {
protected:
    void SetUp() override
    {
        t = song.AppNewTrack();
        t->InsertBetween(nullptr, nullptr, 6);
        t->AppStartingCtrl(0, 0xC0, 5, 0);
        const Ticks bar = song.BarLength();
        // The note lasts three bars, so it runs from bar 1 over the empty bar 3, and the
        // controller after it shares its tick 10.
        InsertTrackEvent(*t, {TEventKind::Note, 10, 0, 60, 100, 3 * bar, {}});
        InsertTrackEvent(*t, {TEventKind::Controller, 10, 0, 7, 90, 0, {}});
        InsertTrackEvent(*t, {TEventKind::PitchBend, bar + 1, 0, 0, -5, 0, {}});
        InsertTrackEvent(*t, {TEventKind::SysEx, 3 * bar, 0, 0, 0, 0, {0xF0, 0x01, 0xF7}});
        // The meta event and the last note share tick 5*bar+7, the last bar.
        InsertTrackEvent(*t, {TEventKind::Meta, 5 * bar + 7, 0, 6, 0, 0, {'V'}});
        InsertTrackEvent(*t, {TEventKind::Note, 5 * bar + 7, 0, 62, 1, 1, {}});
        // bars 3 and 5 (from 1) are empty
    }
    TSong song{0};
    TTrack* t = nullptr;
};
} // namespace

TEST_F(EventRowsTest, RowsInAnyOrderAreTheTracksEventsInOrder)
{
    // The filters cover every kind, one kind, two kinds, kinds that may match no row, and the
    // empty filter. For the empty filter expected is empty and the random loop is skipped.
    for (TKindFilter filter : {kEveryKind, KindBit(TEventKind::Note), KindBit(TEventKind::Note) | KindBit(TEventKind::Meta),
                               KindBit(TEventKind::ProgramChange), KindBit(TEventKind::PolyPressure), TKindFilter(0)}) {
        // The reference rows are the track's own order with the filter applied; TEventRows must
        // give exactly these, whatever the order its rows are asked for in.
        std::vector<TEventAt> expected;
        for (const TEventAt& e : TrackEventsIn(*t, 0, kNeverTicks))
            if (filter & KindBit(EventKindOf(*e.event))) expected.push_back(e);
        TEventRows rows(t, filter);
        ASSERT_EQ(rows.Count(), expected.size()) << filter;
        // A fixed seed keeps the visited rows the same on each run, so a failure can be repeated.
        std::mt19937 random(7);
        for (int i = 0; i < 200 && !expected.empty(); ++i) {
            const std::size_t row = random() % expected.size();
            const TEventAt e = rows.At(row);
            EXPECT_EQ(e.event, expected[row].event) << "filter " << filter << " row " << row;
            EXPECT_EQ(e.start, expected[row].start) << "filter " << filter << " row " << row;
        }
        // Asking one past the last row yields an empty TEventAt, which tests as false.
        EXPECT_FALSE(rows.At(expected.size()));
        for (std::size_t row = 0; row < expected.size(); ++row) EXPECT_EQ(rows.RowOf(expected[row].event), row);
        // The first row at or after a tick.
        for (Ticks tick : {Ticks(0), Ticks(11), song.BarLength() + 1, 5 * song.BarLength() + 7, 100 * song.BarLength()}) {
            // want counts the expected rows that start before tick. With every kind, tick 11
            // passes the rows at tick 10 and earlier. 100 bars lies past every row, so want equals
            // Count().
            std::size_t want = 0;
            while (want < expected.size() && expected[want].start < tick) ++want;
            EXPECT_EQ(rows.RowAtTick(tick), want) << "filter " << filter << " tick " << tick;
        }
    }
}

TEST(EventRows, ALongTrackIsWalkedFromItsAnchors)
{
    // 20,000 events: the anchors are thinned out several times while the rows are counted.
    TSong song{0};
    // 100 bars each get 100 controllers and 100 notes three ticks apart, 20,000 events in all, and
    // the note filter keeps 10,000 of them.
    TTrack* t = song.AppNewTrack();
    t->InsertBetween(nullptr, nullptr, 100);
    for (TBar* b = t->GetFirst(); b; b = b->Next())
        for (int k = 0; k < 100; ++k) {
            b->AppNewCtrl(k * 3, 0xB0, 1, static_cast<unsigned char>(k));
            b->AppNewNote(k * 3, 1, 60, 100);
        }
    const std::vector<TEventAt> all = TrackEventsIn(*t, 0, kNeverTicks);
    for (TKindFilter filter : {kEveryKind, KindBit(TEventKind::Note)}) {
        std::vector<TEventAt> expected;
        for (const TEventAt& e : all)
            if (filter & KindBit(EventKindOf(*e.event))) expected.push_back(e);
        TEventRows rows(t, filter);
        ASSERT_EQ(rows.Count(), expected.size());
        std::mt19937 random(11);
        for (int i = 0; i < 300; ++i) {
            // Every third row is drawn from the last five, from size-5 to size-1, so the far end
            // of the list is reached often; the other rows are drawn uniformly.
            const std::size_t row = i % 3 == 0 ? expected.size() - 1 - random() % 5 : random() % expected.size();
            ASSERT_EQ(rows.At(row).event, expected[row].event) << "row " << row;
            ASSERT_EQ(rows.At(row).start, expected[row].start) << "row " << row;
        }
    }
}

TEST(EventCells, TextsOfEachKind)
{
    // With 4/4 and 480 ticks a bar, a beat is 120 ticks, so start 610 = 480 + 120 + 10 reads
    // 2:2:10.
    const TMeterMap map(120, TMeter{4, 4}, {});
    struct Case {
        TEventValues v;
        const char* texts[EVCOL_COUNT];
    };
    // A channel of 0 shows the last argument of EventCellText, 3, as the note, program and bend
    // rows show; the controller's own channel 5 shows as given. System-exclusive and meta rows
    // leave the channel empty, and their bytes show as hex pairs or, for a lyric, as text.
    const Case cases[] = {
        {{TEventKind::Note, 480 + 130, 0, 61, 100, 240, {}}, {"2:2:10", "Note", "3", "61 C#0", "100", "240"}},
        {{TEventKind::Controller, 0, 5, 7, 90, 0, {}}, {"1:1:0", "Controller", "5", "7 Volume", "90", ""}},
        {{TEventKind::ProgramChange, 0, 0, 41, 0, 0, {}}, {"1:1:0", "Program change", "3", "41", "", ""}},
        {{TEventKind::PitchBend, 0, 0, 0, -8192, 0, {}}, {"1:1:0", "Pitch bend", "3", "", "-8192", ""}},
        {{TEventKind::SysEx, 0, 0, 0, 0, 0, {0xF0, 0x7E, 0xF7}}, {"1:1:0", "System exclusive", "", "", "F0 7E F7", ""}},
        {{TEventKind::Meta, 0, 0, 5, 0, 0, {'l', 'a'}}, {"1:1:0", "Meta event", "", "5 Lyric", "la", ""}},
        {{TEventKind::Meta, 0, 0, 0x59, 0, 0, {0x01, 0x00}}, {"1:1:0", "Meta event", "", "89 Key signature", "01 00", ""}},
    };
    for (const Case& c : cases)
        for (int col = 0; col < EVCOL_COUNT; ++col)
            EXPECT_EQ(EventCellText(c.v, col, map, 3), c.texts[col]) << EventKindName(c.v.kind) << " column " << col;
    // Octaves count from C0 at pitch 60, so 59 is B-1 and pitch 0 is C-5.
    EXPECT_EQ(PitchWithOctave(60), "C0");
    EXPECT_EQ(PitchWithOctave(59), "B-1");
    EXPECT_EQ(PitchWithOctave(0), "C-5");
}

TEST(EventCells, TypedTextsChangeTheValuesOrAreRefusedWithASentence)
{
    const TMeterMap map(120, TMeter{4, 4}, {});
    const TEventValues note{TEventKind::Note, 0, 0, 60, 100, 120, {}};
    const TEventValues sysex{TEventKind::SysEx, 0, 0, 0, 0, 0, {0xF0, 0xF7}};
    const TEventValues program{TEventKind::ProgramChange, 0, 0, 1, 0, 0, {}};
    const TEventValues bend{TEventKind::PitchBend, 0, 0, 0, 0, 0, {}};
    const TEventValues marker{TEventKind::Meta, 0, 0, 6, 0, 0, {}};
    struct Case {
        TEventValues v;
        int column;
        const char* typed;
        const char* problem;
        TEventValues after; // when taken
    };
    // with copies the base values and applies change to the copy, giving the result of an accepted
    // edit without altering the base cases.
    auto with = [](TEventValues v, auto change) { change(v); return v; };
    // An accepted text has an empty sentence and its changed values. A refused one keeps its base
    // as after. For example, 2:3:5 becomes 480 + 240 + 5 = 725 ticks.
    const Case cases[] = {
        {note, EVCOL_POSITION, "2:3:5", "", with(note, [](auto& v) { v.start = 480 + 240 + 5; })},
        {note, EVCOL_POSITION, "2.3", "Type a position as bar:beat:tick, such as 5:1:0.", note},
        {note, EVCOL_NUMBER, "D0", "", with(note, [](auto& v) { v.number = 62; })},
        {note, EVCOL_NUMBER, "72 C1", "", with(note, [](auto& v) { v.number = 72; })},
        {note, EVCOL_NUMBER, "130", "The pitch must be from 0 to 127; 130 is not allowed.", note},
        {note, EVCOL_VALUE, "0", "The velocity must be from 1 to 127; 0 is not allowed.", note},
        {note, EVCOL_VALUE, "loud", "Type a whole number.", note},
        {note, EVCOL_LENGTH, "-3", "A note's length cannot be negative.", note},
        {note, EVCOL_CHANNEL, "10", "", with(note, [](auto& v) { v.channel = 10; })},
        {note, EVCOL_CHANNEL, "0", "The channel must be from 1 to 16; 0 is not allowed.", note},
        {note, EVCOL_KIND, "Controller", "This cell cannot be changed.", note},
        {program, EVCOL_NUMBER, "41", "", with(program, [](auto& v) { v.number = 41; })},
        {program, EVCOL_NUMBER, "128", "The program must be from 0 to 127; 128 is not allowed.", program},
        {bend, EVCOL_VALUE, "8191", "", with(bend, [](auto& v) { v.value = 8191; })},
        {bend, EVCOL_VALUE, "9000", "The pitch bend must be from -8192 to 8191; 9000 is not allowed.", bend},
        {sysex, EVCOL_VALUE, "F0 43 10 4C 00 00 7E 00 F7", "",
         with(sysex, [](auto& v) { v.bytes = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}; })},
        {sysex, EVCOL_VALUE, "F0 43 90 F7", "The bytes between F0 and F7 must be below 80; byte 3 is 90.", sysex},
        {sysex, EVCOL_VALUE, "F0 43", "A system-exclusive message must start with F0 and end with F7.", sysex},
        {sysex, EVCOL_VALUE, "F0 4X F7",
         "\"4X\" is not a byte: write each byte as two hexadecimal digits, such as F0 or 7E.", sysex},
        {marker, EVCOL_VALUE, "Chorus 2", "", with(marker, [](auto& v) { v.bytes = {'C', 'h', 'o', 'r', 'u', 's', ' ', '2'}; })},
    };
    for (const Case& c : cases) {
        TEventValues v = c.v;
        // ApplyEventCell edits v in place and returns the refusal sentence, which is empty when
        // the text is taken; both the sentence and the values must match.
        EXPECT_EQ(ApplyEventCell(v, c.column, c.typed, map), c.problem) << c.typed;
        EXPECT_EQ(v, c.after) << c.typed;
    }
    TEventKind kind;
    // ParseEventKind accepts a full name, the short form sys and KEY in capitals, each setting
    // kind; it refuses tempo and empty text.
    ASSERT_TRUE(ParseEventKind("Program change", kind));
    EXPECT_EQ(kind, TEventKind::ProgramChange);
    ASSERT_TRUE(ParseEventKind("sys", kind));
    EXPECT_EQ(kind, TEventKind::SysEx);
    ASSERT_TRUE(ParseEventKind("KEY", kind));
    EXPECT_EQ(kind, TEventKind::PolyPressure);
    EXPECT_FALSE(ParseEventKind("tempo", kind));
    EXPECT_FALSE(ParseEventKind("", kind));
}
