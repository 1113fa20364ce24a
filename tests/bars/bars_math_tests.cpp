// The bar window's pixel and bar arithmetic: the snapping margin, selections made by drags,
// cursor places, the play column, cells of exposed rectangles and the bar number labels.
#include <gtest/gtest.h>

#include "editors/bars/bar_grid_math.h"

using namespace bargrid;

TEST(BarGridMath, CellPictureBoxAndMarginFollowTheSinglePrecisionFraction)
{
    EXPECT_EQ(kBoxLow, 4);
    EXPECT_EQ(kBoxHigh, 15);  // not 16: 20 × (1 − 0.2f) is a hair below 16
    EXPECT_GT(kMargin, 4.0);
    EXPECT_LT(kMargin, 4.001);
}

struct DragCase {
    const char* what;
    std::int32_t pressX, pressY, x;
    int tracks;
    std::int32_t trackBars;
    TBarSelection expected;
    bool keeps;
};

class DragTest : public testing::TestWithParam<DragCase> {};

TEST_P(DragTest, SelectsTheBarsThePointerReached)
{
    const DragCase& c = GetParam();
    const TBarSelection s = SelectionFromDrag(c.pressX, c.pressY, c.x, c.tracks, c.trackBars);
    EXPECT_EQ(s, c.expected) << c.what;
    EXPECT_EQ(KeepsSelection(s, c.pressX, c.x), c.keeps) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Drags, DragTest,
    testing::Values(
        DragCase{"within bar index 1", 25, 5, 35, 1, 8, {1, 0, 1, 0}, true},
        DragCase{"16 to 24 reaches no whole bar", 16, 5, 24, 1, 8, {1, 0, 0, 0}, false},
        DragCase{"right to left is the same run", 95, 5, 30, 1, 8, {1, 0, 4, 0}, true},
        DragCase{"more than the margin into bar 3", 10, 5, 65, 1, 8, {0, 0, 3, 0}, true},
        DragCase{"just the margin into bar 3 stays before it", 10, 5, 64, 1, 8, {0, 0, 2, 0}, true},
        DragCase{"starts behind the last of 4 bars", 125, 5, 190, 1, 4, {6, 0, 9, -1}, false},
        DragCase{"from bar 2 to bar 9 of a 4-bar track", 45, 5, 190, 1, 4, {2, 0, 3, 0}, true},
        DragCase{"below the last track", 45, 45, 90, 2, 4, {2, 2, 4, -1}, false},
        DragCase{"the track is where the button went down", 45, 25, 90, 3, 8, {2, 1, 4, 1}, true},
        DragCase{"dragged out past the left edge", 45, 5, -200, 1, 8, {0, 0, 2, 0}, true},
        DragCase{"press and release at one x", 45, 5, 45, 1, 8, {2, 0, 2, 0}, false},
        DragCase{"32-bit coordinates past bar 1,638", 40005, 5, 200000, 1, 20000, {2000, 0, 9999, 0}, true}),
    [](const testing::TestParamInfo<DragCase>& i) { return "case" + std::to_string(i.index); });

TEST(BarGridMath, CursorSnapsToTheNearerEdgeWithinTheTrack)
{
    struct {
        std::int32_t x, bars, place;
    } cases[] = {
        {0, 4, 1},      {15, 4, 1},  // less than the margin into bar index 0: before bar 1
        {16, 4, 2},     {24, 4, 2},  {36, 4, 3},
        {300, 4, 5},                 // behind the end of a 4-bar track: after the last bar
        {5, 0, 1},                   // a track without bars
        {-45, 4, 1},                 // dragged out to the left
        {33000, 5000, 1651},         // past the 16-bit limit
    };
    for (const auto& c : cases) EXPECT_EQ(CursorPlace(c.x, c.bars), c.place) << c.x << " " << c.bars;
}

TEST(BarGridMath, PlayColumnWrapsAtTheSongsEnd)
{
    EXPECT_EQ(PlayColumn(8, 12), 8);
    EXPECT_EQ(PlayColumn(14, 12), 2);
    EXPECT_EQ(PlayColumn(12, 12), 0);
    EXPECT_EQ(PlayColumn(5, 0), 0);
}

TEST(BarGridMath, CellsOfAnExposedRectangle)
{
    TCellRange r = CellsIn(0, 0, 40, 20);
    EXPECT_EQ(r.firstCol, 0);
    EXPECT_EQ(r.lastCol, 1);
    EXPECT_EQ(r.firstRow, 0);
    EXPECT_EQ(r.lastRow, 0);
    r = CellsIn(199990, 1270, 200010, 1281);  // a strip around bar index 10,000, rows 63 and 64
    EXPECT_EQ(r.firstCol, 9999);
    EXPECT_EQ(r.lastCol, 10000);
    EXPECT_EQ(r.firstRow, 63);
    EXPECT_EQ(r.lastRow, 64);
    r = CellsIn(10, 10, 10, 30);  // empty
    EXPECT_LT(r.lastCol, r.firstCol);
    EXPECT_EQ(CellAt(-1), -1);
}

TEST(BarGridMath, ScrollRangesStayWithinThirtyTwoBitPixels)
{
    EXPECT_EQ(ScrollRange(10000), 9999);
    EXPECT_EQ(ScrollRange(0), -1);
    EXPECT_EQ(ScrollRange(INT32_MAX), kMaxColumns);
    EXPECT_LT(static_cast<std::int64_t>(kMaxColumns + 4096) * kCell, static_cast<std::int64_t>(INT32_MAX) + 1);
}

TEST(BarGridMath, LabelsEveryFifthBarJustLeftOfTheirColumn)
{
    EXPECT_EQ(FirstLabel(0), 0);
    EXPECT_EQ(FirstLabel(7), 5);
    EXPECT_EQ(FirstLabel(10), 10);
    EXPECT_EQ(LabelX(0), -4);   // truncated toward zero
    EXPECT_EQ(LabelX(5), 95);   // 100 − 4.00000006
    EXPECT_EQ(LabelX(10000), 199995);
}
