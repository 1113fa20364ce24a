// The conductor's arithmetic without a window: typed rows read or refused with their sentence,
// rows added, changed and deleted on the maps, the rows in time order and the tempo ramp's
// changes on the beats of each bar's meter.
#include <cmath>

#include <gtest/gtest.h>

#include "editors/conductor/conductor_rows.h"

using namespace conductor;

namespace {
// Only the division is set; with 96 a 4/4 bar spans 384 ticks and a 3/4 bar 288, the figures the
// tests below count with.
TMaps Maps(Ticks division = 96)
{
    TMaps m;
    m.division = division;
    return m;
}
}  // namespace

TEST(ConductorTyped, ReadsTemposAndMeters)
{
    const struct {
        const char* text;
        TKind kind;
        TPosition position;
        std::int32_t micros;
        int n, d;
    } cases[] = {
        {"5:1:0 120", TKind::Tempo, {5, 1, 0}, 500000, 0, 0},
        {"  5:2:10   96.5 ", TKind::Tempo, {5, 2, 10}, 621762, 0, 0},
        {"1 60", TKind::Tempo, {1, 1, 0}, 1000000, 0, 0},
        {"9 3/4", TKind::Meter, {9, 1, 0}, 0, 3, 4},
        {"9:1:0 7/8", TKind::Meter, {9, 1, 0}, 0, 7, 8},
        {"1 6/8", TKind::Meter, {1, 1, 0}, 0, 6, 8},
    };
    for (const auto& c : cases) {
        TTyped t;
        std::string error;
        ASSERT_TRUE(ParseTyped(c.text, t, error)) << c.text << ": " << error;
        EXPECT_EQ(t.kind, c.kind) << c.text;
        EXPECT_EQ(t.position, c.position) << c.text;
        // Only the field of the row's kind is checked: micros for a tempo, meter for a meter.
        if (c.kind == TKind::Tempo) EXPECT_EQ(t.micros, c.micros) << c.text;
        else EXPECT_EQ(t.meter, DefaultMeter(c.n, c.d)) << c.text;
    }
}

// Malformed text, bar 0 among it, gets the general sentence; the range messages come only for a
// well-formed row: 3.99 and 1001 bpm, a denominator that is not a power of two, and 0 or 256
// beats.
TEST(ConductorTyped, RefusesWithASentence)
{
    const char* form = "Type a position and a tempo in beats a minute, as 5:1:0 120, or a bar and a meter, as 9 3/4.";
    const struct {
        const char* text;
        std::string error;
    } cases[] = {
        {"", form},
        {"120", form},
        {"5:1:0", form},
        {"0:1:0 120", form},
        {"5:1:0 fast", form},
        {"5:1:0 1.2.3", form},
        {"5:1:0 -3", form},
        {"5:1:0 3/x", form},
        {"5:1:0 1001", "A tempo must lie between 4 and 1000 beats a minute."},
        {"5:1:0 3.99", "A tempo must lie between 4 and 1000 beats a minute."},
        {"9 3/6", "A meter takes 1 to 255 beats of a whole, half, quarter, eighth, ... or 128th note (as 3/4 or 7/8)."},
        {"9 0/4", "A meter takes 1 to 255 beats of a whole, half, quarter, eighth, ... or 128th note (as 3/4 or 7/8)."},
        {"9 256/4", "A meter takes 1 to 255 beats of a whole, half, quarter, eighth, ... or 128th note (as 3/4 or 7/8)."},
        {"9:2:0 3/4", "A meter change starts a bar: type its bar alone, as 9 3/4."},
        {"9:1:5 3/4", "A meter change starts a bar: type its bar alone, as 9 3/4."},
        {"100001 120", "A position must lie within the first 100000 bars."},
    };
    for (const auto& c : cases) {
        TTyped t;
        t.micros = 42;
        std::string error;
        EXPECT_FALSE(ParseTyped(c.text, t, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // The 42 set before the call shows a refused row writes nothing to t.
        EXPECT_EQ(t.micros, 42) << c.text;  // out unchanged
    }
}

// Fresh maps already give a 4/4 meter and a 120 tempo at tick 0, so three added rows make five, a
// meter listed before a tempo on the same tick. Bars 1 and 2 take 768 ticks, bars 3 and 4 take 288
// each: 5:1:0 is 1344 and 4:2:0 is 768 + 288 + 96 = 1152.
TEST(ConductorRows, AddChangeDeleteInTimeOrder)
{
    TMaps m = Maps();
    std::string error;
    TTyped t;
    // A meter change at bar 3 (3/4), then a tempo at 5:1:0: bars 1, 2 of 4/4 (384), then 288.
    ASSERT_TRUE(ParseTyped("3 3/4", t, error));
    ASSERT_TRUE(AddRow(m, t, error));
    ASSERT_TRUE(ParseTyped("5:1:0 90", t, error));
    ASSERT_TRUE(AddRow(m, t, error));
    ASSERT_TRUE(ParseTyped("4:2:0 150", t, error));
    ASSERT_TRUE(AddRow(m, t, error));
    const std::vector<TRow> rows = Rows(m);
    ASSERT_EQ(rows.size(), 5u);
    const TMeterMap map = m.MeterMap();
    std::vector<std::string> texts;
    for (const TRow& r : rows) texts.push_back(RowText(map, r));
    EXPECT_EQ(texts, (std::vector<std::string>{"1:1:0       meter 4/4", "1:1:0       tempo 120.00",
                                               "3:1:0       meter 3/4", "4:2:0       tempo 150.00",
                                               "5:1:0       tempo 90.00"}));
    EXPECT_EQ(rows[4].tick, 768 + 2 * 288);
    EXPECT_EQ(rows[3].tick, 768 + 288 + 96);
    // A meter row is typed back as its bar alone, a tempo with two decimals.
    EXPECT_EQ(TypedText(map, rows[2]), "3 3/4");
    EXPECT_EQ(TypedText(map, rows[4]), "5:1:0 90.00");

    // The same place again replaces; a change moves the row.
    ASSERT_TRUE(ParseTyped("5:1:0 80", t, error));
    // A second tempo at 5:1:0 replaces the first, so tempi keeps two changes; 80 bpm is 750000
    // microseconds.
    ASSERT_TRUE(AddRow(m, t, error));
    EXPECT_EQ(m.tempi.size(), 2u);
    EXPECT_EQ(m.tempi.back().nMicros, 750000);
    ASSERT_TRUE(ParseTyped("6:1:0 80", t, error));
    // Row 4 is still the tempo at 5:1:0; moving it to bar 6 puts it at 768 + 3 * 288 = 1632.
    ASSERT_TRUE(ChangeRow(m, Rows(m)[4], t, error));
    EXPECT_EQ(m.tempi.back().nTick, 768 + 3 * 288);

    // The rows at tick 0 change their value only and are never deleted.
    const TMaps before = m;
    ASSERT_TRUE(ParseTyped("2:1:0 100", t, error));
    EXPECT_FALSE(ChangeRow(m, Rows(m)[1], t, error));
    EXPECT_EQ(error, "The first tempo stays at 1:1:0: change its tempo only (as 1:1:0 96).");
    ASSERT_TRUE(ParseTyped("1 2/2", t, error));
    EXPECT_FALSE(ChangeRow(m, Rows(m)[1], t, error));  // a tempo row does not become a meter
    EXPECT_FALSE(DeleteRow(m, Rows(m)[0], error));
    EXPECT_EQ(error, "The meter at the start of the song cannot be deleted: change it instead.");
    EXPECT_FALSE(DeleteRow(m, Rows(m)[1], error));
    EXPECT_EQ(error, "The tempo at the start of the song cannot be deleted: change it instead.");
    EXPECT_EQ(m, before);
    // The first meter may change its value, and it is kept in firstMeter, not in meters.
    ASSERT_TRUE(ChangeRow(m, Rows(m)[0], t, error));
    EXPECT_EQ(m.firstMeter, DefaultMeter(2, 2));

    // Row 2 is the meter change at bar 3, the only entry of meters.
    ASSERT_TRUE(DeleteRow(m, Rows(m)[2], error));  // the meter change at bar 3
    EXPECT_TRUE(m.meters.empty());
    EXPECT_EQ(m.tempi.size(), 2u);
}

// The 6/8 meter starts at tick 768, the first tick of bar 3. Bar 2 gives quarter beats 96 ticks
// apart from 384, bar 3 eighth beats 48 apart from 768. The tempo falls evenly over the ten beats,
// (120 - 75) / 9 = 5 bpm a beat, so beat i plays at 120 - 5i and the last at 75.
TEST(ConductorRamp, OneChangePerBeatOfEachBarsMeter)
{
    // 4/4, then 6/8 from bar 3: a ramp over bars 2 .. 3 has 4 + 6 beats.
    TMaps m = Maps();
    m.meters.push_back({768, DefaultMeter(6, 8)});
    const std::vector<TTempoChange> ramp = RampChanges(m.MeterMap(), 2, 3, 120, 75);
    ASSERT_EQ(ramp.size(), 10u);
    const Ticks ticks[] = {384, 480, 576, 672, 768, 816, 864, 912, 960, 1008};
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        EXPECT_EQ(ramp[i].nTick, ticks[i]) << i;
        EXPECT_EQ(ramp[i].nMicros, std::lround(60000000.0 / (120.0 - 5.0 * double(i)))) << i;
    }
}

TEST(ConductorRamp, ReplacesTheRangeAndKeepsTheTempoAfterIt)
{
    TMaps m = Maps();
    m.tempi = {{200, 400000}, {500, 600000}, {2000, 300000}};
    std::string error;
    // Bars 2 .. 3 (384 .. 1152): the change at 500 goes; 600000 stays in force from 1152 on.
    ASSERT_TRUE(ApplyRamp(m, 2, 3, 100, 50, error)) << error;
    ASSERT_EQ(m.tempi.size(), 1u + 8u + 1u + 1u);
    EXPECT_EQ(m.tempi.front(), (TTempoChange{200, 400000}));
    EXPECT_EQ(m.tempi[1], (TTempoChange{384, 600000}));
    EXPECT_EQ(m.tempi[8], (TTempoChange{1056, 1200000}));
    EXPECT_EQ(m.tempi[9], (TTempoChange{1152, 600000}));
    EXPECT_EQ(m.tempi[10], (TTempoChange{2000, 300000}));

    // Each refusal below leaves the maps unchanged: a start after the end, bar 0, and an end tempo
    // of 2000 bpm.
    const TMaps before = m;
    EXPECT_FALSE(ApplyRamp(m, 4, 3, 100, 50, error));
    EXPECT_EQ(error, "A ramp runs from a bar to the same or a later one, within the first 100000 bars.");
    EXPECT_FALSE(ApplyRamp(m, 0, 3, 100, 50, error));
    EXPECT_FALSE(ApplyRamp(m, 1, 3, 100, 2000, error));
    EXPECT_EQ(error, "A tempo must lie between 4 and 1000 beats a minute.");
    EXPECT_EQ(m, before);
}
