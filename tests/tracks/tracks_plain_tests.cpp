// The track window's arithmetic and checks, the instrument list file, and the numbers of the
// Tracks commands, without a display.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

#include "editors/mixer/mixer_layout.h"
#include "editors/mixer/mixer_slots.h"
#include "editors/song/song_fields.h"
#include "editors/tracks/instrument_list.h"
#include "editors/tracks/track_layout.h"
#include "frame/track_numbers.h"

using namespace tracks;

// Each column's left edge is the previous left plus its width, e.g. 20 + 140 = 160 for column 2,
// and the last column ends at 420 + 40 = 460; the mute, solo and loop boxes follow from 470, 40
// apart.
TEST(TrackLayout, ColumnEdgesFollowTheWidths)
{
    const int left[COL_COUNT] = {0, 20, 160, 300, 340, 380, 420};
    const int width[COL_COUNT] = {20, 140, 140, 40, 40, 40, 40};
    for (int c = 0; c < COL_COUNT; ++c) {
        EXPECT_EQ(ColumnLeft(c), left[c]) << c;
        EXPECT_EQ(ColumnWidth(c), width[c]) << c;
    }
    EXPECT_EQ(BoxLeft(BOX_MUTE), 470);
    EXPECT_EQ(BoxLeft(BOX_SOLO), 510);
    EXPECT_EQ(BoxLeft(BOX_LOOP), 550);
    EXPECT_EQ(BoxTop(0), 26);
    EXPECT_EQ(kBoxHeight, 13);
}

// ColumnAt gives a boundary x to the column on its left, so x 20 is the number column, x 21 the
// name column and x 0 none; the sixth column (381 to 420) and anything past 460 give -1, so clicks
// there pick no column.
TEST(TrackLayout, ClickColumnsAreOpenOnTheLeftClosedOnTheRight)
{
    const struct {
        int x, column;
    } cases[] = {{0, -1},   {1, COL_NUMBER},     {20, COL_NUMBER},       {21, COL_NAME},     {160, COL_NAME},
                 {161, COL_INSTRUMENT},          {300, COL_INSTRUMENT},  {301, COL_PROGRAM}, {340, COL_PROGRAM},
                 {341, COL_CHANNEL},             {380, COL_CHANNEL},     {381, -1},          {420, -1},
                 {421, COL_TRANSPOSE},           {460, COL_TRANSPOSE},   {461, -1},          {600, -1}};
    for (const auto& c : cases) EXPECT_EQ(ColumnAt(c.x), c.column) << "x " << c.x;
}

// The expected rows fit rows 22 pixels tall counted from y 22, with y 22 itself still header: y 87
// gives (87 - 22) / 22 = 2, and y 88 gives 3, past the last of 3 tracks, so -1; with no tracks
// every y gives -1.
TEST(TrackLayout, RowsStartBelowTheHeaderAndEndAtTheLastTrack)
{
    EXPECT_EQ(RowAt(10, 3), -1);
    EXPECT_EQ(RowAt(22, 3), -1);
    EXPECT_EQ(RowAt(23, 3), 0);
    EXPECT_EQ(RowAt(43, 3), 0);
    EXPECT_EQ(RowAt(44, 3), 1);
    EXPECT_EQ(RowAt(87, 3), 2);
    EXPECT_EQ(RowAt(88, 3), -1);
    EXPECT_EQ(RowAt(30, 0), -1);
}

// The heights fit 88 plus 22 per track, so 1 track gives 110 and 10 give 308, while 11 would give
// 330 and is capped at 320. An edit buffer holds one more than the characters its cell shows: 52
// against 51 for the name. The bars limit is the digit count of the largest 32-bit count, 10.
TEST(TrackLayout, HeightGrowsWithTheTracksUpTo320)
{
    EXPECT_EQ(WindowHeight(10), 308);
    EXPECT_EQ(WindowHeight(11), 320);
    EXPECT_EQ(WindowHeight(40), 320);
    EXPECT_EQ(WindowHeight(1), 110);
    EXPECT_EQ(EditBufferSize(COL_NAME), 52);
    EXPECT_EQ(EditBufferSize(COL_INSTRUMENT), 52);
    EXPECT_EQ(EditBufferSize(COL_PROGRAM), 4);
    EXPECT_EQ(EditBufferSize(COL_TRANSPOSE), 4);
    // What a cell shows: its edit buffer's characters; the bars column every digit of a count.
    EXPECT_EQ(CellTextLimit(COL_NAME), 51);
    EXPECT_EQ(CellTextLimit(COL_CHANNEL), 3);
    EXPECT_EQ(CellTextLimit(COL_BARS), int(std::to_string(std::numeric_limits<std::int32_t>::max()).size()));
}

// ParseProgram takes digits only, and leading zeros are allowed; an empty text, a sign, a space or
// a trailing letter is refused rather than read as 0 or cut short.
TEST(TrackCells, ProgramIsADataByte)
{
    EXPECT_EQ(ParseProgram("007"), 7);
    EXPECT_EQ(ParseProgram("0"), 0);
    EXPECT_EQ(ParseProgram("127"), 127);
    // A program is one data byte: 128 and above would play and save as something else.
    for (const char* bad : {"128", "200", "999", "", "1a", "-1", "+5", " 5"}) EXPECT_FALSE(ParseProgram(bad)) << bad;
}

// ParseChannel keeps the same digit rules as the program, with the range 1..16, so "016" reads as
// 16.
TEST(TrackCells, ChannelIsOneToSixteen)
{
    EXPECT_EQ(ParseChannel("1"), 1);
    EXPECT_EQ(ParseChannel("016"), 16);
    for (const char* bad : {"0", "17", "999", "", "x", "-2"}) EXPECT_FALSE(ParseChannel(bad)) << bad;
}

// Only one sign, and only before the digits, is taken; a lone sign gives no value.
// TransposeCellText also gets the typed text, so zero keeps its sign as typed ("0" against "-0"),
// while a positive value shows "+" and loses its leading zeros.
TEST(TrackCells, TranspositionTakesASignFirst)
{
    const struct {
        const char* text;
        std::optional<int> value;
        const char* shown;
    } cases[] = {{"7", 7, "+7"},           {"-3", -3, "-3"},        {"0", 0, "0"},  {"+5", 5, "+5"},
                 {"007", 7, "+7"},         {"-0", 0, "-0"},         {"+", {}, ""},  {"-", {}, ""},
                 {"", {}, ""},             {"1-", {}, ""},          {"a", {}, ""},  {"+-1", {}, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(ParseTranspose(c.text), c.value) << c.text;
        if (c.value) {
            EXPECT_EQ(TransposeCellText(*c.value, c.text), c.shown) << c.text;
        }
    }
}

// A list line without the number prefix, such as "ERROR", gives an empty name, as does an empty
// line.
TEST(TrackCells, InstrumentNameDropsTheNumberPrefix)
{
    EXPECT_EQ(InstrumentName("040  Violin"), "Violin");
    EXPECT_EQ(InstrumentName("ERROR"), "");
    EXPECT_EQ(InstrumentName(""), "");
}

namespace {
// The text is written in binary so "\r\n" reaches the file unchanged. The stream is a temporary,
// so it is flushed and closed at the end of its statement, before the path is returned.
std::string WriteFile(const std::string& name, const std::string& text)
{
    const auto path = std::filesystem::temp_directory_path() / ("zelmora_tracks_" + name);
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}
}  // namespace

// The shipped list has one line per program 0..127, and each entry is kept whole, number prefix
// included.
TEST(InstrumentList, ReadsTheProgramFileOfTheProgram)
{
    const auto list = ReadInstrumentList(std::string(ZELMORA_RESOURCES_DIR) + "/zelmora.txt");
    ASSERT_EQ(list.size(), 128u);
    EXPECT_EQ(list[0], "000  Acoustic Grand Piano");
    EXPECT_EQ(InstrumentName(list[40]), "Violin");
    EXPECT_EQ(InstrumentName(list[127]), "Gunshot");
}

// A missing path, an empty path and an empty file each give an empty list, not 128 filler entries.
TEST(InstrumentList, MissingOrEmptyFileGivesNothing)
{
    EXPECT_TRUE(ReadInstrumentList("/nonexistent/zelmora.txt").empty());
    EXPECT_TRUE(ReadInstrumentList("").empty());
    EXPECT_TRUE(ReadInstrumentList(WriteFile("empty.txt", "")).empty());
}

// The list is filled out to 128 by repeating the last line read. The "\r" of a "\r\n" ending is
// dropped, and lines are cut to 32 characters, so entry 1 keeps its trailing space.
TEST(InstrumentList, ShortFileRepeatsItsLastLineLongLinesAreCut)
{
    const auto list = ReadInstrumentList(
        WriteFile("short.txt", "000  One\r\n001  A name that is much longer than thirty-two characters\n"));
    ASSERT_EQ(list.size(), 128u);
    EXPECT_EQ(list[0], "000  One");
    EXPECT_EQ(list[1], "001  A name that is much longer ");
    EXPECT_EQ(list[1].size(), 32u);
    EXPECT_EQ(list[127], list[1]);
}

// An empty answer is 0; any other answer must be digits only, so a sign or a space is refused.
TEST(TrackNumbers, AnswersAreDigitsOnly)
{
    EXPECT_EQ(ParseTrackNumber(""), 0);
    EXPECT_EQ(ParseTrackNumber("99"), 99);
    EXPECT_EQ(ParseTrackNumber("007"), 7);
    for (const char* bad : {"-1", "1a", " 1", "+2"}) EXPECT_FALSE(ParseTrackNumber(bad)) << bad;
}

// -1 stands for no solo and stays -1 through both changes. An insertion after the solo track
// leaves it alone (2 stays 2 for an insertion at 3), and deleting a later track does the same.
TEST(TrackNumbers, SoloFollowsItsTrack)
{
    // Insertion at n moves tracks n.. up by one.
    EXPECT_EQ(SoloAfterInsert(-1, 0), -1);
    EXPECT_EQ(SoloAfterInsert(2, 2), 3);
    EXPECT_EQ(SoloAfterInsert(2, 0), 3);
    EXPECT_EQ(SoloAfterInsert(2, 3), 2);
    // Deletion of n: the solo track itself leaves no solo; later ones move down.
    EXPECT_EQ(SoloAfterDelete(-1, 0), -1);
    EXPECT_EQ(SoloAfterDelete(2, 2), -1);
    EXPECT_EQ(SoloAfterDelete(3, 1), 2);
    EXPECT_EQ(SoloAfterDelete(1, 3), 1);
}

// Zero is refused however it is written, "000" as well as "0", while leading zeros before other
// digits are read ("007" gives 7).
TEST(SongFields, TempoIsAboveZero)
{
    EXPECT_EQ(songdlg::ParseTempo("200"), 200);
    EXPECT_EQ(songdlg::ParseTempo("007"), 7);
    for (const char* bad : {"0", "", "000", "12a", "-5", "+5"}) EXPECT_FALSE(songdlg::ParseTempo(bad)) << bad;
}

// Unlike ParseTempo, ParseVolume reads an empty text as 0. Unlike the track cell's ParseTranspose,
// songdlg::ParseTranspose reads an empty text or a lone sign as 0, but it still refuses a second
// sign or a sign after the digits. TransposeText puts "+" only before positive values.
TEST(SongFields, VolumeAndTransposition)
{
    EXPECT_EQ(songdlg::ParseVolume(""), 0);
    EXPECT_EQ(songdlg::ParseVolume("120"), 120);
    EXPECT_FALSE(songdlg::ParseVolume("12a"));
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {{"5", 5}, {"+5", 5}, {"-3", -3}, {"", 0}, {"+", 0}, {"-", 0}, {"1-", {}}, {"--1", {}}, {"x", {}}};
    for (const auto& c : cases) EXPECT_EQ(songdlg::ParseTranspose(c.text), c.value) << c.text;
    EXPECT_EQ(songdlg::TransposeText(2), "+2");
    EXPECT_EQ(songdlg::TransposeText(0), "0");
    EXPECT_EQ(songdlg::TransposeText(-1), "-1");
}

// Slots hold consecutive track numbers. ShiftLeft fails when slot 0 already shows track 0, and
// ShiftRight fails when the last slot shows the last track: with 10 tracks at once, with 14 after
// four shifts, which leave slots 4..13.
TEST(MixerSlots, ButtonsStopAtTheEnds)
{
    int slots[mixer::kSlots];
    for (int i = 0; i < mixer::kSlots; ++i) slots[i] = i;
    EXPECT_FALSE(mixer::ShiftLeft(slots));
    EXPECT_FALSE(mixer::ShiftRight(slots, 10));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(mixer::ShiftRight(slots, 14));
    EXPECT_FALSE(mixer::ShiftRight(slots, 14));
    EXPECT_EQ(slots[0], 4);
    EXPECT_EQ(slots[9], 13);
    EXPECT_TRUE(mixer::ShiftLeft(slots));
    EXPECT_EQ(slots[0], 3);
}

// ClampSlots keeps the run consecutive and inside the tracks. First 4 with 12 tracks becomes 2, so
// the last slot shows track 11; with 8 tracks, fewer than the slots, or a negative first, it
// starts at 0. First 30 with 20 tracks becomes 10.
TEST(MixerSlots, ClampKeepsConsecutiveExistingTracks)
{
    const struct {
        int first, tracks, want;
    } cases[] = {{4, 14, 4}, {4, 12, 2}, {4, 8, 0}, {0, 0, 0}, {-3, 20, 0}, {30, 20, 10}};
    for (const auto& c : cases) {
        int slots[mixer::kSlots];
        for (int i = 0; i < mixer::kSlots; ++i) slots[i] = c.first + i;
        mixer::ClampSlots(slots, c.tracks);
        for (int i = 0; i < mixer::kSlots; ++i) EXPECT_EQ(slots[i], c.want + i) << c.first << " " << c.tracks;
    }
}

// The positions run opposite to the volume, 10 - volume, so volume 7 sits at 3; a volume above 10,
// such as 25, still maps to position 0.
TEST(MixerSlots, VolumeScaleAndSlotCount)
{
    EXPECT_EQ(mixer::PositionOfVolume(10), 0);
    EXPECT_EQ(mixer::PositionOfVolume(7), 3);
    EXPECT_EQ(mixer::PositionOfVolume(0), 10);
    EXPECT_EQ(mixer::PositionOfVolume(25), 0);
    EXPECT_EQ(mixer::VolumeOfPosition(3), 7);
    EXPECT_EQ(mixer::SlotCount(0), 0);
}

namespace {

// Reads the whole file as text.
std::string TextOf(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Width is 90 plus one pitch of 30 per shown slot, with at most 10 shown: 3 tracks give 180, and
// 10 or 14 tracks give 390.
TEST(MixerLayout, TheTemplateLaysOutTenSlotsAndTheWidthFollowsTheTracks)
{
    TDialogTemplate t;
    std::string error;
    ASSERT_TRUE(ParseDialogTemplate(TextOf(std::string(ZELMORA_RESOURCES_DIR) + "/mixer.dlg"), t, error)) << error;
    mixer::TLayout layout;
    ASSERT_TRUE(mixer::ReadLayout(t, layout, error)) << error;
    EXPECT_EQ(layout.SlotPitch(), 30);
    for (const auto& [tracks, width] : {std::pair{0, 90}, {3, 180}, {10, 390}, {14, 390}})
        EXPECT_EQ(layout.Width(tracks), width) << tracks;
    EXPECT_EQ(layout.slider[9]->rect, (TRect{350, 35, 16, 150}));
    EXPECT_EQ(layout.volume[2]->rect, (TRect{134, 9, 30, 20}));
    EXPECT_TRUE(layout.volume[2]->Has("border"));
    EXPECT_EQ(layout.track[9]->rect, (TRect{344, 190, 29, 20}));
    ASSERT_EQ(layout.captions.size(), 2u);
    EXPECT_EQ(layout.captions[1]->text, "Track#:");
    EXPECT_EQ(layout.right->text, ">>");
}

// without() erases the first copy of a line from the full template. ReadLayout names the first
// piece it lacks. An added button with id 280 fails because a control must have the expected kind
// as well as the expected id.
TEST(MixerLayout, ATemplateThatCannotLayOutAMixerSaysWhatIsMissing)
{
    const std::string full = TextOf(std::string(ZELMORA_RESOURCES_DIR) + "/mixer.dlg");
    auto without = [&](const std::string& line) {
        std::string text = full;
        text.erase(text.find(line), line.size());
        return text;
    };
    const struct {
        std::string text, error;
    } cases[] = {
        {without("control 251 vscrollbar 350 35 16 150\n"), "the mixer's layout has no slider of slot 9"},
        {without("control 273 static 164 9 30 20 \"\" border center\n"), "the mixer's layout has no volume text of slot 3"},
        {without("control 241 button 37 148 30 24 \">>\"\n"), "the mixer's layout has no \">>\" button"},
        {full + "control 280 button 1 1 1 1\n", "the mixer's layout has a button where the track number of slot 0 should be"},
    };
    for (const auto& c : cases) {
        TDialogTemplate t;
        std::string error;
        ASSERT_TRUE(ParseDialogTemplate(c.text, t, error)) << error;
        mixer::TLayout layout;
        EXPECT_FALSE(mixer::ReadLayout(t, layout, error));
        EXPECT_EQ(error, c.error);
    }
}
