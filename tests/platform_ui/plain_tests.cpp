// The window library's arithmetic and parsers, without Qt.
#include <gtest/gtest.h>

#include "ui/display_check.h"
#include "ui/geometry.h"
#include "ui/scroller_math.h"
#include "ui/templates.h"

TEST(DialogUnits, ConvertsEdgesWithRounding)
{
    struct Case {
        TRect du;
        TBaseUnits base;
        TRect px;
    };
    const Case cases[] = {
        {{0, 0, 4, 8}, {6, 13}, {0, 0, 6, 13}},          // one base unit each way
        {{2, 2, 14, 12}, {6, 13}, {3, 3, 21, 20}},       // 1100's button: edges 3..24 x 3.25..22.75
        {{77, 3, 30, 8}, {8, 16}, {154, 6, 60, 16}},     // exact multiples
        {{-1, -1, 112, 16}, {6, 13}, {-2, -2, 169, 26}}, // negative edges round away from zero
        {{0, 0, 0, 0}, {7, 15}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(DialogUnitsToPixels(c.du, c.base), c.px) << c.du.x << "," << c.du.y;
}

// Since edges convert independently, a control's right or bottom edge and the next control's left
// or top edge are the same dialog unit, and they map to the same pixel at every offset.
TEST(DialogUnits, AdjacentControlsStayAdjacent)
{
    const TBaseUnits base{7, 15};
    for (int x = 0; x < 40; ++x) {
        const TRect a = DialogUnitsToPixels({x, x, 3, 5}, base);
        const TRect b = DialogUnitsToPixels({x + 3, x + 5, 4, 4}, base);
        EXPECT_EQ(a.Right(), b.x);
        EXPECT_EQ(a.Bottom(), b.y);
    }
}

// The position is clamped into [0, range]; a negative range clamps everything to 0.
TEST(ScrollerMath, ClampsToZeroAndRange)
{
    const struct {
        long pos, range, want;
    } cases[] = {{-3, 10, 0}, {0, 10, 0}, {7, 10, 7}, {10, 10, 10}, {11, 10, 10}, {5, -1, 0}, {5, 0, 0}};
    for (const auto& c : cases) EXPECT_EQ(ClampScrollPos(c.pos, c.range), c.want) << c.pos << " in " << c.range;
}

// Pages are whole units of pixels: 400 / 194 is 2 and 1408 / 11 is 128. A unit of 0 yields 0. The
// delta is (from - to) * unit, so (3 - 5) * 20 gives -40. The expected origin of 88 equals the
// first two fields multiplied, 4 * 22.
TEST(ScrollerMath, PagesDeltasAndOrigin)
{
    EXPECT_EQ(PageFromPixels(100, 194), 1);  // narrower than one unit: still one page unit
    EXPECT_EQ(PageFromPixels(400, 194), 2);
    EXPECT_EQ(PageFromPixels(1408, 11), 128);
    EXPECT_EQ(PageFromPixels(50, 0), 0);
    EXPECT_EQ(ScrollDeltaPixels(3, 5, 20), -40);  // forward: content moves left
    EXPECT_EQ(ScrollDeltaPixels(5, 3, 20), 40);
    EXPECT_EQ(ViewOrigin({4, 22, 10, 3}), 88);
}

// The position stays put while the target falls in the 8 visible columns starting at pos.
// Otherwise it jumps to the target, clamped to 11: with pos 0, 5 stays at 0 and 8 jumps to 8; with
// pos 8, 10 stays at 8, 2 jumps to 2 and 40 clamps to 11.
TEST(ScrollerMath, PositionToShowFollowsPlay)
{
    // 12 bars, 8 visible columns: bar 8 becomes the first column, bar 2 (14 mod 12) too.
    TScrollAxis axis{0, 20, 11, 8};
    EXPECT_EQ(PositionToShow(5, axis), 0);
    EXPECT_EQ(PositionToShow(8, axis), 8);
    axis.pos = 8;
    EXPECT_EQ(PositionToShow(2, axis), 2);
    EXPECT_EQ(PositionToShow(10, axis), 8);
    EXPECT_EQ(PositionToShow(40, axis), 11);  // clamped to the range
}

// Returns -1 before 0, +1 at or past extent, and 0 inside [0, extent).
TEST(ScrollerMath, AutoScrollDirection)
{
    const struct {
        int p, extent, want;
    } cases[] = {{-1, 100, -1}, {0, 100, 0}, {99, 100, 0}, {100, 100, 1}, {250, 100, 1}};
    for (const auto& c : cases) EXPECT_EQ(AutoScrollDirection(c.p, c.extent), c.want) << c.p;
}

// One directive per line; lines starting with # are skipped. A control is id, kind, x, y, w, h,
// then optional quoted text and flags. Quoted text keeps its leading spaces and accepts
// backslash-escaped quotes. Control 104 has no text and so gets an empty string, and Control
// returns null for an id that is not present.
TEST(Templates, ParsesDialog)
{
    const char* text = R"(# tape
caption "TAPE"
style child visible caption modalframe
position 0 0 109 13
font "MS Sans Serif" 18
class TAPE
control 114 static 77 3 30 8 "  0:0:0" center
control 104 shade -1 -1 112 16
control 108 hscrollbar 28 2 21 5 tabstop
control 197 button 186 103 28 18 "say \"OK\""
)";
    TDialogTemplate t;
    std::string error;
    ASSERT_TRUE(ParseDialogTemplate(text, t, error)) << error;
    EXPECT_EQ(t.caption, "TAPE");
    EXPECT_TRUE(t.Has("child") && t.Has("modalframe") && !t.Has("popup"));
    EXPECT_EQ(t.rect, (TRect{0, 0, 109, 13}));
    EXPECT_EQ(t.fontFace, "MS Sans Serif");
    EXPECT_EQ(t.fontPoints, 18);
    EXPECT_EQ(t.className, "TAPE");
    ASSERT_EQ(t.controls.size(), 4u);
    EXPECT_EQ(t.controls[0].text, "  0:0:0");
    EXPECT_TRUE(t.controls[0].Has("center"));
    EXPECT_EQ(t.controls[1].rect, (TRect{-1, -1, 112, 16}));
    EXPECT_EQ(t.controls[1].text, "");
    EXPECT_TRUE(t.controls[2].Has("tabstop"));
    EXPECT_EQ(t.controls[3].text, "say \"OK\"");
    EXPECT_EQ(t.Control(108)->kind, "hscrollbar");
    EXPECT_EQ(t.Control(999), nullptr);
}

TEST(Templates, RejectsMalformedLinesWithTheirNumber)
{
    const struct {
        const char* text;
        const char* where;
    } cases[] = {
        {"caption \"x\"\nposition 1 2 three 4\n", "line 2"},
        {"control 5 static 1 2 3\n", "line 1"},
        {"\n\nwhatever 1\n", "line 3"},
        {"caption \"open\n", "line 1"},
    };
    for (const auto& c : cases) {
        TDialogTemplate t;
        std::string error;
        EXPECT_FALSE(ParseDialogTemplate(c.text, t, error)) << c.text;
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    }
}

// Popups nest until a matching end. An unclosed popup or a stray end fails. An accelerator needs
// both a key and a command. A cursor entry carries a hot spot after its file, and a bitmap with no
// file fails.
TEST(Templates, ParsesMenuAccelAndNameTable)
{
    std::vector<TMenuItemTemplate> menu;
    std::string error;
    ASSERT_TRUE(ParseMenuTemplate("popup \"&File\"\n item 101 \"&New\"\n separator\n popup \"&Sub\"\n  item 7 \"x\" checked grayed\n end\nend\n", menu, error)) << error;
    ASSERT_EQ(menu.size(), 1u);
    ASSERT_EQ(menu[0].items.size(), 3u);
    EXPECT_EQ(menu[0].items[0].id, 101);
    EXPECT_EQ(menu[0].items[1].kind, TMenuItemTemplate::Kind::Separator);
    EXPECT_TRUE(menu[0].items[2].items[0].checked);
    EXPECT_TRUE(menu[0].items[2].items[0].grayed);
    EXPECT_FALSE(ParseMenuTemplate("popup \"a\"\n", menu, error));
    EXPECT_FALSE(ParseMenuTemplate("end\n", menu, error));

    std::vector<TAccelTemplate> accel;
    ASSERT_TRUE(ParseAccelTemplate("key F2 205\nkey Ctrl+S 103\n", accel, error));
    EXPECT_EQ(accel[1].key, "Ctrl+S");
    EXPECT_EQ(accel[1].command, 103);
    EXPECT_FALSE(ParseAccelTemplate("key F2\n", accel, error));

    std::vector<TResourceEntry> table;
    ASSERT_TRUE(ParseResourceTable("cursor CUR_PEN pen.xpm 1 14\nbitmap 1100 rec.xpm\n", table, error));
    EXPECT_EQ(table[0].hotY, 14);
    EXPECT_EQ(table[1].name, "1100");
    EXPECT_FALSE(ParseResourceTable("bitmap 1100\n", table, error));
}

// The accepted form is [host]:display[.screen]. An empty host is allowed, and a name with no colon
// or with a non-numeric display is invalid.
TEST(DisplayCheck, ParsesXDisplayNames)
{
    const struct {
        const char* name;
        bool valid;
        const char* host;
        int display;
    } cases[] = {{":0", true, "", 0},     {":1.0", true, "", 1},   {"localhost:10.0", true, "localhost", 10},
                 {"unix:2", true, "unix", 2}, {"", false, "", 0}, {":x", false, "", 0}, {"host", false, "", 0}};
    for (const auto& c : cases) {
        const TXDisplayName d = ParseXDisplayName(c.name);
        EXPECT_EQ(d.valid, c.valid) << c.name;
        if (c.valid) {
            EXPECT_EQ(d.host, c.host);
            EXPECT_EQ(d.display, c.display);
        }
    }
}

// These calls change the process environment for the rest of the test binary, and nothing restores
// it. With the offscreen platform no display is checked, and the result is empty.
TEST(DisplayCheck, ExplainsAMissingDisplay)
{
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("DISPLAY", ":987", 1);  // no server there
    EXPECT_NE(CheckDisplay().find("cannot connect"), std::string::npos);
    ::unsetenv("DISPLAY");
    EXPECT_NE(CheckDisplay().find("DISPLAY is not set"), std::string::npos);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    EXPECT_EQ(CheckDisplay(), "");
}
