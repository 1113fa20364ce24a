// The program's arithmetic without a display: positions, the tape panel's texts, the main
// window's frame, answers of the input dialogs, the Devices menu model.
#include <gtest/gtest.h>

#include "frame/device_menu.h"
#include "frame/position.h"

TEST(Position, TicksToBarAndBeat)
{
    struct Case { std::int32_t t, barLength, division; TBarBeat want; };
    const Case cases[] = {
        {700, 288, 96, {2, 1}},  {576, 288, 96, {2, 0}},  {0, 288, 96, {0, 0}},
        {287, 288, 96, {0, 2}},  {288, 288, 96, {1, 0}},  {1930, 768, 192, {2, 2}},
        {-1, 288, 96, {0, 0}},   {-289, 288, 96, {-1, 0}}, {500, 0, 0, {0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(TicksToBarBeat(c.t, c.barLength, c.division), c.want) << c.t;
}

TEST(Position, DisplayTexts)
{
    EXPECT_EQ(FormatPosition(0, 0, 0), "1:1:0");
    EXPECT_EQ(FormatPosition(12, 0, 0), "13:1:0");
    EXPECT_EQ(FormatPosition(123455, 3, 17), "123456:4:17");  // never cut
}

TEST(Position, StopDisplay)
{
    const TStopDisplay d = StopDisplay(1930, 2, 768, 4, 192);
    EXPECT_EQ(FormatPosition(d.bar, d.beat, d.ticks), "3:3:10");
    const TStopDisplay e = StopDisplay(700, 1, 288, 3, 96);
    EXPECT_EQ(FormatPosition(e.bar, e.beat, e.ticks), "3:2:28");
    const TStopDisplay z = StopDisplay(0, 0, 288, 3, 96);
    EXPECT_EQ(FormatPosition(z.bar, z.beat, z.ticks), "1:1:0");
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

TEST(DeviceMenu, LastInputIsChosen)
{
    const TDeviceMenuModel m = BuildDeviceMenu({"a", "b", "c"}, nullptr, {});
    EXPECT_EQ(m.input, (std::vector<TDeviceItem>{{800, "a"}, {801, "b"}, {802, "c"}}));
    EXPECT_EQ(m.deviceInp, 2);
}
