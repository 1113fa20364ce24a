// The clock outputs in the settings file: one "clock-out=NAME" line each, read back in order,
// a name given twice kept once, an empty name a damaged line.
#include <gtest/gtest.h>

#include "frame/settings.h"

TEST(Settings, ClockOutputsKeptByNameOneLineEach)
{
    TSettings s;
    s.clockOut = {"Drum machine: MIDI 1", "zclock:in"};
    const std::string text = FormatSettings(s);
    EXPECT_NE(text.find("\nclock-out=Drum machine: MIDI 1\nclock-out=zclock:in\n"), std::string::npos) << text;
    const TSettingsRead back = ParseSettings(text, "here");
    EXPECT_EQ(back.problem, "");
    EXPECT_EQ(back.settings, s);

    const TSettingsRead twice = ParseSettings("clock-out=A\nclock-out=B\nclock-out=A\n", "here");
    EXPECT_EQ(twice.settings.clockOut, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(twice.problem, "");

    const TSettingsRead empty = ParseSettings("clock-out=\n", "here");
    EXPECT_TRUE(empty.settings.clockOut.empty());
    EXPECT_NE(empty.problem, "");
    EXPECT_TRUE(ParseSettings("", "here").settings.clockOut.empty()) << "none by default";
}
