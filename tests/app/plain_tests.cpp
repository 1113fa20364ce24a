// The program's arithmetic without a display: positions, the tape panel's texts, the main
// window's frame, answers of the input dialogs, the Devices menu model.
#include <gtest/gtest.h>

#include "frame/device_menu.h"
#include "newres.h"
#include <set>
#include "frame/main_title.h"
#include "frame/position.h"
#include "songcore/position.h"

// The positions every window shows come from the song's meter map (songcore's position.h): the
// cases the main window and the tape panel computed with one bar length, and the same arithmetic
// across meter changes.
TEST(Position, TicksToBarAndBeat)
{
    struct Case { std::int32_t t; TMeterMap map; TPosition want; };
    const TMeterMap threeFour(96, DefaultMeter(3, 4), {});
    const TMeterMap fourFour192(192, DefaultMeter(4, 4), {});
    // 4/4 at 96 with a 3/4 bar at bar 3 (tick 768), 4/4 again from bar 4 (tick 1056).
    const TMeterMap mixed(96, DefaultMeter(4, 4), {{768, DefaultMeter(3, 4)}, {1056, DefaultMeter(4, 4)}});
    // 6/8 at 96: six eighths of 48 ticks a bar.
    const TMeterMap sixEight(96, DefaultMeter(6, 8), {});
    const Case cases[] = {
        {700, threeFour, {3, 2, 28}},   {576, threeFour, {3, 1, 0}},   {0, threeFour, {1, 1, 0}},
        {287, threeFour, {1, 3, 95}},   {288, threeFour, {2, 1, 0}},   {1930, fourFour192, {3, 3, 10}},
        {-1, threeFour, {1, 1, 0}},     {767, mixed, {2, 4, 95}},      {768, mixed, {3, 1, 0}},
        {1055, mixed, {3, 3, 95}},      {1056, mixed, {4, 1, 0}},      {1440, mixed, {5, 1, 0}},
        {288 + 47, sixEight, {2, 1, 47}}, {288 + 48 * 5, sixEight, {2, 6, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(PositionAt(c.map, c.t), c.want) << c.t;
}

TEST(Position, DisplayTexts)
{
    EXPECT_EQ(FormatPosition(TPosition{1, 1, 0}), "1:1:0");
    EXPECT_EQ(FormatPosition(TPosition{13, 1, 0}), "13:1:0");
    EXPECT_EQ(FormatPosition(TPosition{123456, 4, 17}), "123456:4:17");  // never cut
}

TEST(Position, MainFrameIsNinetySixPercentOfTheScreen)
{
    EXPECT_EQ(MainFrameRect(1280, 800), (TFrameRect{25, 16, 1228, 768}));
    EXPECT_EQ(MainFrameRect(1920, 1080), (TFrameRect{38, 21, 1843, 1036}));
}

TEST(Position, DigitAnswers)
{
    EXPECT_TRUE(AllDigits("96"));
    EXPECT_TRUE(AllDigits(""));
    EXPECT_FALSE(AllDigits("9a"));
    EXPECT_FALSE(AllDigits("-1"));
    EXPECT_FALSE(AllDigits(" 3"));
    EXPECT_EQ(DigitsValue("096"), 96);
    EXPECT_EQ(DigitsValue(""), 0);
    EXPECT_EQ(DigitsValue("99999999999"), 2147483647);
}

TEST(DeviceMenu, MapperAndTwoOutputs)
{
    const std::string mapper = "Synth";
    const TDeviceMenuModel m = BuildDeviceMenu({"In A"}, &mapper, {"Out A", "Out B"});
    EXPECT_EQ(m.output, (std::vector<TDeviceItem>{{820, "Synth"}, {821, "Out A"}, {822, "Out B"}}));
    EXPECT_EQ(m.monitor, (std::vector<TDeviceItem>{{810, "&None"}, {811, "Synth"}, {812, "Out A"}, {813, "Out B"}}));
    EXPECT_EQ(m.defaultOut, 0);
    EXPECT_EQ(m.deviceMon, 0);
}

TEST(DeviceMenu, NoMapperOneOutput)
{
    const TDeviceMenuModel m = BuildDeviceMenu({}, nullptr, {"Out A"});
    EXPECT_EQ(m.output, (std::vector<TDeviceItem>{{821, "Out A"}}));
    EXPECT_EQ(m.monitor, (std::vector<TDeviceItem>{{810, "&None"}, {812, "Out A"}}));
    EXPECT_EQ(m.defaultOut, 1);
    EXPECT_EQ(m.deviceInp, 0xFFFF);  // no input: recording fails when it opens one
}

TEST(DeviceMenu, ThirtyPortsGiveDistinctIdsThatDecodeToTheirValues)
{
    std::vector<std::string> names;
    for (int k = 0; k < 30; ++k) names.push_back("Port " + std::to_string(k));
    const std::string mapper = "Synth";
    const TDeviceMenuModel m = BuildDeviceMenu(names, &mapper, names);
    struct Group {
        const std::vector<TDeviceItem>* items;
        TDeviceGroup group;
    };
    std::set<int> ids;
    for (const Group& g : {Group{&m.input, TDeviceGroup::Input}, Group{&m.monitor, TDeviceGroup::Monitor},
                           Group{&m.output, TDeviceGroup::Output}}) {
        for (size_t v = 0; v < g.items->size(); ++v) {
            const int id = (*g.items)[v].id;
            EXPECT_TRUE(ids.insert(id).second) << id;
            const std::optional<TDeviceChoice> c = DeviceChoiceOf(id);
            ASSERT_TRUE(c.has_value()) << id;
            EXPECT_EQ(c->group, g.group);
            EXPECT_EQ(c->value, v);
            EXPECT_EQ(DeviceCommand(g.group, std::uint16_t(v)), id);
        }
    }
    EXPECT_EQ(ids.size(), 30u + 32u + 31u);
    // The first ids are those of the three ranges 800, 810, 820.
    EXPECT_EQ(m.input[9].id, 809);
    EXPECT_EQ(m.monitor[9].id, 819);
    EXPECT_EQ(m.output[9].id, 829);
    EXPECT_EQ(m.input[10].id, CM_DEVINP_MORE + 10);
    EXPECT_EQ(m.deviceInp, 29);
    // Ids that are no device command.
    for (int id : {0, 799, 830, CM_DEVINP_MORE, CM_DEVINP_MORE + 9, CM_DEVOUT_MORE + DEVICE_VALUES_MAX, CM_FILENEW})
        EXPECT_FALSE(DeviceChoiceOf(id).has_value()) << id;
}

TEST(DeviceMenu, LastInputIsChosen)
{
    const TDeviceMenuModel m = BuildDeviceMenu({"a", "b", "c"}, nullptr, {});
    EXPECT_EQ(m.input, (std::vector<TDeviceItem>{{800, "a"}, {801, "b"}, {802, "c"}}));
    EXPECT_EQ(m.deviceInp, 2);
}

TEST(MainTitle, NamesTheSongsFileAndMarksChanges)
{
    struct Case { bool song; const char* path; bool modified; const char* want; };
    const Case cases[] = {
        {false, "", false, "Zelmora"},
        {false, "/x/a.mid", true, "Zelmora"},  // no song: the program's name alone
        {true, "/home/me/songs/blupi.mid", false, "blupi.mid - Zelmora"},
        {true, "/home/me/songs/blupi.mid", true, "blupi.mid* - Zelmora"},
        {true, "relative.mid", false, "relative.mid - Zelmora"},
        {true, "", false, "Untitled - Zelmora"},  // File New, never saved
        {true, "", true, "Untitled* - Zelmora"},
    };
    for (const Case& c : cases) EXPECT_EQ(MainTitle("Zelmora", c.song, c.path, c.modified), c.want) << c.path;
}
