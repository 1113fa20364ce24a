// Snap values, the grid lines counted from each bar's start (exact, never accumulated, bars of
// their own lengths), and quantize as a table of cases.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "note_print.h"
#include "songcore/note_edit.h"

namespace {
TSnap Snap(const char* text)
{
    TSnap s;
    EXPECT_TRUE(ParseSnap(text, s)) << text;
    return s;
}

TGrid Grid(const char* snap, Ticks division, int swing = 0)
{
    return TGrid{Snap(snap), division, swing};
}
} // namespace

TEST(SnapValues, ParseAndLabelRoundTrip)
{
    for (const char* text : {"off", "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/1t", "1/8t", "1/32t", "1/1.",
                             "1/8.", "1/32."}) {
        TSnap s;
        ASSERT_TRUE(ParseSnap(text, s)) << text;
        EXPECT_EQ(SnapLabel(s), text);
    }
    TSnap s;
    ASSERT_TRUE(ParseSnap("1/8T", s));
    EXPECT_EQ(s, (TSnap{8, TSnap::Triplet}));
}

TEST(SnapValues, RefusesWhatIsNotASnapValue)
{
    for (const char* text : {"", "1/", "1/0", "1/3", "1/64", "2/8", "1/8tt", "1/8.t", "1/016", "1/ 8", "1/8 ", "16",
                             "Off", "1/-8", "1/8x"}) {
        TSnap s{4, TSnap::Dotted};
        EXPECT_FALSE(ParseSnap(text, s)) << text;
        EXPECT_EQ(s, (TSnap{4, TSnap::Dotted})) << "changed by " << text;
    }
}

TEST(SnapValues, ExactSteps)
{
    struct Case {
        const char* snap;
        Ticks division;
        double step;
    } cases[] = {{"1/4", 96, 96},  {"1/8", 96, 48},  {"1/16", 480, 120}, {"1/8t", 96, 32}, {"1/8t", 480, 160},
                 {"1/8t", 100, 100.0 / 3}, {"1/16t", 100, 50.0 / 3}, {"1/8.", 96, 72}, {"1/32.", 100, 18.75},
                 {"1/1", 120, 480}};
    for (const Case& c : cases) {
        const TSnapStep step = SnapStep(Snap(c.snap), c.division);
        EXPECT_DOUBLE_EQ(step.Value(), c.step) << c.snap << " at " << c.division;
    }
}

// Line k of every bar lies at round(k x exact step) from the bar's start, however far into
// the song: nothing adds up from one line to the next.
TEST(GridLines, NeverAccumulate)
{
    for (const char* snap : {"1/8t", "1/16t", "1/32t", "1/32."}) {
        const TGrid grid = Grid(snap, 100);
        const double step = SnapStep(grid.snap, 100).Value();
        const TBarRuler bars(400);
        std::vector<Ticks> lines;
        ForEachGridLine(grid, bars, 0, 400 * 2000, [&](Ticks t) { lines.push_back(t); });
        std::size_t i = 0;
        for (Ticks bar = 0; bar < 2000; ++bar)
            for (int k = 0; k * step < 400 - 1e-9; ++k, ++i) {
                ASSERT_LT(i, lines.size());
                ASSERT_EQ(lines[i], bar * 400 + static_cast<Ticks>(std::floor(k * step + 0.5))) << snap << " bar " << bar;
            }
        EXPECT_EQ(i, lines.size()) << snap;
        // Walking line to line gives the same lines.
        Ticks t = 0;
        for (std::size_t j = 1; j < 500; ++j) {
            t = NextGridLine(grid, bars, t);
            ASSERT_EQ(t, lines[j]) << snap;
            ASSERT_EQ(PrevGridLine(grid, bars, t), lines[j - 1]) << snap;
        }
    }
}

// Bars of their own lengths: every bar's start is a line and counting starts again there.
TEST(GridLines, CountFromEachBarsStart)
{
    // Bars of 300, 350 and 400 ticks, over and over: 3/4, 7/8 and 4/4 at 100 ticks a quarter.
    std::vector<TMeterChange> changes;
    const TMeter meters[] = {DefaultMeter(3, 4), DefaultMeter(7, 8), DefaultMeter(4, 4)};
    const Ticks lengths[] = {300, 350, 400};
    Ticks start = 0;
    for (int i = 0; i < 30; ++i) {
        if (i > 0) changes.push_back({start, meters[i % 3]});
        start += lengths[i % 3];
    }
    const TBarRuler bars(TMeterMap(100, meters[0], changes));
    const TGrid quarter = Grid("1/4", 100);
    std::vector<Ticks> lines;
    ForEachGridLine(quarter, bars, 0, 1050, [&](Ticks t) { lines.push_back(t); });
    EXPECT_EQ(lines, (std::vector<Ticks>{0, 100, 200, 300, 400, 500, 600, 650, 750, 850, 950}));
    EXPECT_EQ(NearestGridLine(quarter, bars, 290), 300);
    EXPECT_EQ(NearestGridLine(quarter, bars, 620), 600);
    EXPECT_EQ(NearestGridLine(quarter, bars, 626), 650); // the next bar's start is nearer than 600
    EXPECT_EQ(NearestGridLine(quarter, bars, 625), 650); // a tie: the later line
    EXPECT_EQ(NextGridLine(quarter, bars, 600), 650);
    EXPECT_EQ(PrevGridLine(quarter, bars, 650), 600);
    EXPECT_EQ(PrevGridLine(quarter, bars, 651), 650);
    EXPECT_EQ(PrevGridLine(quarter, bars, 0), 0);
}

TEST(GridLines, SnapOffIsEveryTick)
{
    const TGrid off{};
    const TBarRuler bars(384);
    EXPECT_EQ(NearestGridLine(off, bars, 77), 77);
    EXPECT_EQ(NextGridLine(off, bars, 77), 78);
    EXPECT_EQ(PrevGridLine(off, bars, 77), 76);
}

TEST(GridLines, SwingDelaysEveryOddLine)
{
    const TGrid swung = Grid("1/8", 96, 50); // lines 0, 72, 96, 168, 192, ...
    std::vector<Ticks> lines;
    ForEachGridLine(swung, TBarRuler(384), 0, 400, [&](Ticks t) { lines.push_back(t); });
    EXPECT_EQ(lines, (std::vector<Ticks>{0, 72, 96, 168, 192, 264, 288, 360, 384}));
}

// Quantize, one note at a time: (grid, division, strength, swing, ends) and the note before and
// after. Bars of 4 beats.
TEST(Quantize, TableOfCases)
{
    struct Case {
        const char* snap;
        Ticks division;
        int strength;
        int swing;
        bool ends;
        TNoteData before;
        TNoteData after;
    } cases[] = {
        // 1/4 at 96: lines every 96 ticks.
        {"1/4", 96, 100, 0, false, {10, 50, 60, 90}, {0, 50, 60, 90}},
        {"1/4", 96, 100, 0, false, {50, 50, 60, 90}, {96, 50, 60, 90}},
        {"1/4", 96, 100, 0, false, {48, 20, 60, 90}, {96, 20, 60, 90}}, // a tie: the later line
        {"1/4", 96, 100, 0, false, {380, 20, 60, 90}, {384, 20, 60, 90}}, // the next bar's start
        {"1/4", 96, 50, 0, false, {10, 50, 60, 90}, {5, 50, 60, 90}},
        {"1/4", 96, 50, 0, false, {11, 50, 60, 90}, {6, 50, 60, 90}}, // 5.5 back: half a tick later
        {"1/4", 96, 50, 0, false, {85, 50, 60, 90}, {91, 50, 60, 90}}, // 5.5 on: half a tick later
        {"1/4", 96, 0, 0, false, {10, 50, 60, 90}, {10, 50, 60, 90}},
        // 1/8 and 1/16 at 96 and 480.
        {"1/8", 96, 100, 0, false, {70, 10, 60, 90}, {48, 10, 60, 90}},
        {"1/8", 96, 100, 0, false, {73, 10, 60, 90}, {96, 10, 60, 90}},
        {"1/16", 96, 100, 0, false, {35, 10, 60, 90}, {24, 10, 60, 90}},
        {"1/16", 480, 100, 0, false, {1000, 10, 60, 90}, {960, 10, 60, 90}},
        {"1/16", 480, 100, 0, false, {1021, 10, 60, 90}, {1080, 10, 60, 90}},
        // Triplets: at 96 and 480 exact, at 100 a line falls between ticks (33.3, 66.7).
        {"1/8t", 96, 100, 0, false, {50, 10, 60, 90}, {64, 10, 60, 90}},
        {"1/8t", 480, 100, 0, false, {250, 10, 60, 90}, {320, 10, 60, 90}},
        {"1/8t", 100, 100, 0, false, {20, 10, 60, 90}, {33, 10, 60, 90}},
        {"1/8t", 100, 100, 0, false, {52, 10, 60, 90}, {67, 10, 60, 90}},
        {"1/8t", 100, 100, 0, false, {50, 10, 60, 90}, {67, 10, 60, 90}}, // 17 vs 17: the later
        {"1/8t", 100, 100, 0, false, {4000 + 366, 10, 60, 90}, {4000 + 367, 10, 60, 90}}, // bar 11, line 11
        {"1/8t", 100, 50, 0, false, {20, 10, 60, 90}, {27, 10, 60, 90}}, // 6.5 on: 7
        // Dotted eighths at 96 (72 ticks): 0, 72, ..., 360, then the next bar at 384.
        {"1/8.", 96, 100, 0, false, {100, 10, 60, 90}, {72, 10, 60, 90}},
        {"1/8.", 96, 100, 0, false, {370, 10, 60, 90}, {360, 10, 60, 90}},
        {"1/8.", 96, 100, 0, false, {373, 10, 60, 90}, {384, 10, 60, 90}},
        // Swing 50 % at 1/8, 96: lines 0, 72, 96, 168, ...
        {"1/8", 96, 100, 50, false, {55, 10, 60, 90}, {72, 10, 60, 90}},
        {"1/8", 96, 100, 50, false, {84, 10, 60, 90}, {96, 10, 60, 90}}, // 12 vs 12: the later
        {"1/8", 96, 100, 50, false, {150, 10, 60, 90}, {168, 10, 60, 90}},
        {"1/8", 96, 50, 50, false, {55, 10, 60, 90}, {64, 10, 60, 90}}, // 8.5 on: 9
        // Ends: the end goes to its own nearest line.
        {"1/16", 96, 100, 0, true, {5, 40, 60, 90}, {0, 48, 60, 90}},
        {"1/16", 96, 50, 0, true, {5, 40, 60, 90}, {3, 44, 60, 90}}, // start 2.5 back, end 1.5 on
        {"1/4", 96, 100, 0, true, {2, 5, 60, 90}, {0, 96, 60, 90}}, // end on the start: one line on
        {"1/8t", 100, 100, 0, true, {30, 30, 60, 90}, {33, 34, 60, 90}}, // start 33, end 67
        // Without ends the length stays.
        {"1/16", 96, 100, 0, false, {5, 40, 60, 90}, {0, 40, 60, 90}},
    };
    for (const Case& c : cases) {
        const TQuantize q{Grid(c.snap, c.division, c.swing), c.strength, c.ends};
        std::vector<TNoteData> notes{c.before};
        QuantizeNotes(notes, q, TBarRuler(4 * c.division), TNoteBounds{4 * c.division * 100});
        EXPECT_EQ(notes[0], c.after) << c.snap << " at " << c.division << ", strength " << c.strength << ", swing "
                                     << c.swing << (c.ends ? ", ends" : "") << ": start " << c.before.start
                                     << " became " << notes[0].start << "+" << notes[0].duration;
    }
}

TEST(Quantize, KeepsNotesInsideTheTrack)
{
    // A track of 2 bars of 384: the last note's line would be the end of the track.
    const TNoteBounds bounds{768};
    const TQuantize q{Grid("1/4", 96), 100, false};
    std::vector<TNoteData> notes{{760, 8, 60, 90}, {700, 60, 62, 90}, {0, 768, 40, 90}};
    QuantizeNotes(notes, q, TBarRuler(384), bounds);
    EXPECT_EQ(notes[0], (TNoteData{672, 8, 60, 90}));  // the line before the end
    EXPECT_EQ(notes[1], (TNoteData{672, 60, 62, 90})); // its nearest line
    EXPECT_EQ(notes[2], (TNoteData{0, 768, 40, 90}));  // already on a line, fills the track
    for (const TNoteData& n : notes) EXPECT_LE(n.End(), bounds.end);
    // At half strength the result decides: a note that fits halfway to the end goes there.
    const TQuantize half{Grid("1/4", 96), 50, false};
    std::vector<TNoteData> halfway{{740, 8, 60, 90}, {740, 20, 61, 90}};
    QuantizeNotes(halfway, half, TBarRuler(384), bounds);
    EXPECT_EQ(halfway[0], (TNoteData{754, 8, 60, 90}));  // ends at 762
    EXPECT_EQ(halfway[1], (TNoteData{706, 20, 61, 90})); // 754 would end at 774: halfway to 672
    // Ends quantized: a start that would reach the end goes towards the line before.
    const TQuantize ends{Grid("1/4", 96), 100, true};
    std::vector<TNoteData> last{{760, 8, 60, 90}};
    QuantizeNotes(last, ends, TBarRuler(384), bounds);
    EXPECT_EQ(last[0], (TNoteData{672, 96, 60, 90}));
}
