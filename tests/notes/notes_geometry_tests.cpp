// The roll's arithmetic: pixels and ticks, bar lines, selections normalised to the grid, how a
// note lies across bar lines (checked against the song model's own count), and the layout.
#include <gtest/gtest.h>

#include "editors/notes/note_geometry.h"
#include "songcore/songcore.h"

using namespace notegrid;

TEST(NoteGeometry, ColumnsAndTicksPerPixel)
{
    struct Case { int meter; int division; int barWidth; float fDiv; };
    for (const Case c : {Case{4, 192, 194, 4.0f}, Case{4, 96, 194, 2.0f}, Case{4, 120, 194, 2.5f}, Case{3, 96, 146, 2.0f}}) {
        const TRollGeometry g(c.meter, c.division, c.meter * c.division);
        EXPECT_EQ(g.barWidth, c.barWidth);
        EXPECT_FLOAT_EQ(g.fDiv, c.fDiv);
    }
}

// A bar column is as wide as the bar's ticks, whatever the denominator: the last content pixel
// of a bar maps to a tick inside that bar, and the beats are the denominator's notes.
TEST(NoteGeometry, BarsOfEveryMeterAreAsWideAsTheirTicks)
{
    struct Case { int up; int division; std::int32_t barLength; int barWidth; int beatWidth; };
    for (const Case c : {Case{6, 96, 288, 146, 24},    // 6/8: three quarters, eighth beats
                         Case{2, 96, 384, 194, 96},    // 2/2: four quarters, half beats
                         Case{7, 96, 168, 86, 12},     // 7/16: a quarter and three quarters
                         Case{12, 480, 2880, 290, 24}, // 12/8
                         Case{4, 96, 384, 194, 48}}) { // 4/4 as before
        const TRollGeometry g(c.up, c.division, c.barLength);
        EXPECT_EQ(g.barWidth, c.barWidth) << c.up << " " << c.barLength;
        EXPECT_EQ(g.BeatWidth(), c.beatWidth) << c.up << " " << c.barLength;
        EXPECT_EQ(g.BeatWidth() * c.up, g.BarContent());
        EXPECT_LT(g.Pixel2Tick(g.barWidth - kFrame - 1, 2), c.barLength);
        EXPECT_GE(g.Pixel2Tick(g.barWidth - kFrame - 1, 2), c.barLength - 2 * g.fDiv);
        EXPECT_EQ(g.Tick2Pixel(1, 0), g.barWidth);
    }
}

TEST(NoteGeometry, PixelToTick)
{
    const TRollGeometry g(4, 192, 768);
    EXPECT_EQ(g.Pixel2Tick(682, 4), 3 * 768 + 400);  // bar 3, pixel 100
    EXPECT_EQ(g.Pixel2Tick(193, 4), 764);            // a bar line pixel: the tick of pixel 191
    EXPECT_EQ(g.Pixel2Tick(100000, 4), 3 * 768 + 764);  // past the track: its last content pixel
    const TRollGeometry h(4, 120, 480);
    EXPECT_EQ(h.Pixel2Tick(1, 4), 2);  // 2.5 truncated
}

TEST(NoteGeometry, TickToPixel)
{
    const TRollGeometry g(4, 192, 768);
    EXPECT_EQ(g.Tick2Pixel(1, 132), 227);
    EXPECT_EQ(g.Tick2Pixel(0, 700), 175);
    EXPECT_EQ(g.Tick2Pixel(9999, 0), 9999L * 194);  // a 10,000-bar track
}

TEST(NoteGeometry, NotePiecesLeaveBarLinesVisible)
{
    const TRollGeometry g(4, 192, 768);
    std::vector<std::pair<long, long>> pieces;
    ForEachNotePiece(g, 0, 700, SpanOf(700, 200, 768), [&](long l, long r) { pieces.push_back({l, r}); });
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], std::make_pair(175L, 192L));
    EXPECT_EQ(pieces[1], std::make_pair(194L, 227L));
}

TEST(NoteGeometry, SpanMatchesTheSongModel)
{
    TSong song(0);
    song.SetMeterUp(4);
    song.SetDivision(192);
    TTrack* t = song.AppNewTrack();
    t->InsertBetween(nullptr, nullptr, 8);
    struct Case { long start, duration; };
    for (const Case c : {Case{0, 768}, Case{0, 769}, Case{700, 200}, Case{767, 1}, Case{10, 0}, Case{0, 3000}}) {
        auto* n = new TNote(c.start, c.duration, 60, 100);
        n->SetBar(t->GetFirst());
        const TNoteSpan s = SpanOf(c.start, c.duration, 768);
        EXPECT_EQ(s.barsExtended, n->GetBarsExtended()) << c.start << "+" << c.duration;
        EXPECT_EQ(s.endEx, n->GetEndEx()) << c.start << "+" << c.duration;
        delete n;
    }
}

TEST(NoteGeometry, RowsAboveTheRollAreNegative)
{
    EXPECT_EQ(RowOf(0), 0);
    EXPECT_EQ(RowOf(10), 0);
    EXPECT_EQ(RowOf(11), 1);
    EXPECT_EQ(RowOf(-1), -1);
    EXPECT_EQ(RowOf(-11), -1);
    EXPECT_EQ(RowOf(-12), -2);
}

TEST(NoteGeometry, SelectionsOnTheGrid)
{
    const TRollGeometry g(4, 192, 768);
    struct Case { long x1, y, x2; long left, row, right; };
    const Case cases[] = {
        {100, 5, 148, 100, 0, 148},     // a plain drag in row 0
        {148, 5, 100, 100, 0, 148},     // dragged leftwards: normalised
        {100, 15, 193, 100, 1, 192},    // ends on a bar line: back to the content end
        {100, 15, 5000, 100, 1, 774},   // past the last bar (4 bars): cut at its content end
        {780, 15, 800, 780, -1, 800},   // starts past the content: not valid
        {-20, 15, 30, 0, 1, 30},        // left of the roll: from its start
        {100, 127 * 11 + 10, 120, 100, 127, 120},
        {100, 128 * 11, 120, 100, -1, 120},  // below the lowest row
        {100, -1, 120, 100, -1, 120},   // just above the roll: not pitch 127
        {100, -11, 120, 100, -1, 120},  // row -1: not pitch 128
        {100, -15, 120, 100, -1, 120},  // row -2: not pitch 129
    };
    for (const Case& c : cases) {
        const TSelect s = TurnToSelect(g, 3, c.x1, c.y, c.x2);
        EXPECT_EQ(s.row, c.row) << c.x1 << "," << c.y << "," << c.x2;
        EXPECT_EQ(s.left, c.left) << c.x1 << "," << c.y << "," << c.x2;
        EXPECT_EQ(s.right, c.right) << c.x1 << "," << c.y << "," << c.x2;
    }
}

TEST(NoteGeometry, TheRollScrollsDownToItsLowestRowOnly)
{
    EXPECT_EQ(RowRange(1410), 0);    // all 128 rows and the line under them fit
    EXPECT_EQ(RowRange(2000), 0);
    EXPECT_EQ(RowRange(1409), 1);
    EXPECT_EQ(RowRange(800), (1410 - 800 + 10) / 11);
    EXPECT_EQ(RowRange(0), 127);
}

TEST(NoteGeometry, Layout)
{
    const TNoteLayout l = ArrangeNoteWindow(1000, 600, 194);
    EXPECT_EQ(l.view.x, 45);
    EXPECT_EQ(l.view.y, 20);
    EXPECT_EQ(l.view.w, 955);
    EXPECT_EQ(l.view.h, 560);
    EXPECT_EQ(l.erase.x, 60);
    EXPECT_EQ(l.erase.y, 580);
    EXPECT_EQ(l.def.x, 970);
    EXPECT_EQ(l.addBar.x, 980);
    EXPECT_EQ(l.xPage, (1000 - 45 - 10) / 194);
    EXPECT_EQ(ArrangeNoteWindow(100, 100, 194).xPage, 1);  // a narrow window: one bar a page
}

TEST(NoteGeometry, ZoomStepsAndTheZoomedRoll)
{
    struct Case { int unit; int dir; int next; };
    for (const Case c : {Case{3, 1, 4}, Case{3, -1, 2}, Case{1, -1, 1}, Case{16, 1, 16}, Case{5, 1, 6}, Case{5, -1, 4}})
        EXPECT_EQ(ZoomStep(c.unit, c.dir), c.next) << c.unit << " " << c.dir;
    const TRollGeometry g(4, 192, 768, 6);
    EXPECT_EQ(g.barWidth, 386);
    EXPECT_FLOAT_EQ(g.fDiv, 2.0f);
    EXPECT_EQ(g.Tick2Pixel(1, 400), 386 + 200);
    // Ten 4/4 bars fit 1940 pixels at the default scale (194 each), not at the next step.
    EXPECT_EQ(FitZoom(10, 1940, 64), 3);
    EXPECT_EQ(FitZoom(10, 1939, 64), 2);
    EXPECT_EQ(FitZoom(5000, 1000, 64), 1);  // nothing fits: the smallest step
}
