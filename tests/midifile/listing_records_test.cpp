// The compact listing (TListingRecords) against the string listing: the reader gives the same
// lines to both, character for character, and builds the same song, on real songs and on
// files full of rare and bad lines; the store's own edges (blocks, text lines, clearing).
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "midifile/listing_records.h"
#include "model_check.h"
#include "read_harness.h"
#include "smf_bytes.h"

using namespace smf;
using Lines = std::vector<std::string>;

namespace {

// Chooses the entry point that Read calls: ReadFile with 0 as its second argument, or ReadFormat0.
enum class Reader { File, Format0 };

// Reads any listing only through Count and Line, so a TListingRecords can be compared with the
// string list's Lines().
Lines LinesOf(const TListLines& list)
{
    Lines out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.Line(i));
    return out;
}

// A "track i" line goes before each track's events, so an event that lands in another track shows
// up as a difference.
Lines SongEvents(const TSong& song)
{
    Lines out;
    for (int i = 0; i < song.GetTracksNum(); ++i) {
        out.push_back("track " + std::to_string(i));
        for (const std::string& e : Events(*song.GetTrack(i)))
            out.push_back(e);
    }
    return out;
}

// A fresh TTestIO is bound to the given song for each read. The reader's return code is passed
// back as it is, so the two runs' codes can be compared.
int Read(Reader how, const std::string& path, TSong& song, TListBox& list)
{
    TTestIO io(&song);
    return how == Reader::File ? io.ReadFile(path.c_str(), 0, &list) : io.ReadFormat0(path.c_str(), &list);
}

// Reads path twice, into strings and into records, and compares codes, lines and songs.
// Returns the lines.
Lines ExpectSameListing(const std::string& path, const std::string& what, Reader how = Reader::File)
{
    // Each run gets its own song and its own listing, so neither read sees state the other left
    // behind.
    TSong byStrings(0), byRecords(0);
    TStringListBox strings;
    TListingRecords records;
    const int stringCode = Read(how, path, byStrings, strings);
    const int recordCode = Read(how, path, byRecords, records);
    EXPECT_EQ(recordCode, stringCode) << what;
    EXPECT_EQ(records.Count(), strings.Count()) << what;
    // Without this check, two empty listings would pass the line comparison. Every case, even "no
    // header", must list at least one line.
    EXPECT_GT(records.Count(), 0) << what;
    EXPECT_EQ(LinesOf(records), strings.Lines()) << what;
    EXPECT_EQ(SongEvents(byRecords), SongEvents(byStrings)) << what;
    // The string listing's lines are returned. When the checks above pass, they equal the records'
    // lines.
    return strings.Lines();
}

Lines ExpectSameListingOfBytes(const std::string& bytes, const std::string& what, Reader how = Reader::File)
{
    // Every byte case goes through the same temporary path, which is removed once both reads are
    // done.
    const std::string path = TempPath("listing.mid");
    WriteBytes(path, bytes);
    Lines lines = ExpectSameListing(path, what, how);
    std::remove(path.c_str());
    return lines;
}

} // namespace

TEST(ListingRecords, RealSongsListTheSameLines)
{
    const std::string dir = "/usr/share/planetblupi/music/";
    if (!std::filesystem::exists(dir + "music000.mid"))
        GTEST_SKIP() << dir << " is missing (Debian package planetblupi-music-midi; scripts/install-deps.sh installs it)";
    // Checks music000.mid through music009.mid, the index taking only the single digits 0 to 9.
    for (int i = 0; i <= 9; ++i) {
        const std::string path = dir + "music00" + std::to_string(i) + ".mid";
        ExpectSameListing(path, path);
    }
}

TEST(ListingRecords, RareAndBadLinesListTheSame)
{
    // Every kind of line the reader writes, the frequent ones with their extreme values.
    const std::string tail = Note(0, 0, 72, 100, 7);
    const std::string rare = Header(1, 5, 96) +
        Track(Meta(0, 0x03, "Song name") + Meta(0, 0x02, "(c) 2026") + Meta(0, 0x51, B({0x07, 0xA1, 0x20})) +
              Meta(0, 0x58, B({0x04, 0x02, 0x18, 0x08})) + Meta(5, 0x51, B({0x07, 0xA1})) +
              Meta(7, 0x58, B({0x03})) + Meta(96, 0x51, B({0x09, 0x89, 0x68}))) +
        Chunk("XF\x01Z", "abc") +
        Track(Meta(0, 0x03, "Piano") + Meta(0, 0x04, "Grand") + B({0x00, 0xC5, 0x05}) + B({0x05, 0xB5, 0x07, 0x7F}) +
              B({0x00, 0xE5, 0x00, 0x40}) + B({0x00, 0xD5, 0x7F}) + B({0x00, 0xA5, 0x3C, 0x10}) +
              B({0x00, 0x95, 0x3C, 0x64}) + B({0x10, 0x3C, 0x50}) +       // note on with the pitch sounding
              B({0x10, 0x85, 0x3E, 0x40}) +                               // note off without its note on
              B({0x00, 0x95, 0x3C, 0x00}) +                               // note on of velocity 0
              B({0x04, 0xF0, 0x03, 0x01, 0x02, 0xF7}) + B({0x02, 0xF8}) + // sysex, system message
              B({0x01, 0x90, 0xBC, 0x64}) +                               // bad data byte
              Vlq(0x0FFFFFFF) + B({0x95, 0x7F, 0x7F}) + Vlq(0x0FFFFFFF) + B({0x85, 0x7F, 0x7F})) +
        Chunk("MTrk", B({0x04, 0x3C}) + tail + B({0x81, 0x80, 0x80, 0x80, 0x00})) + // data byte first, bad delta
        Track(tail + B({0x00, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}));            // bad meta length
    // Beyond sameness, each line below must appear somewhere in the listing; their order is not
    // checked. The delta 0x0FFFFFFF shows as 268435455, and a note on of velocity 0 lists as "Note
    // Off".
    const Lines lines = ExpectSameListingOfBytes(rare, "rare and bad lines");
    for (const char* expected : {"5 Midi Event : 7f07b5", "0 Midi Event : 4000e5", "0 Midi Event : 007fd5",
                                 "16 Note On : 95 3c 50", "16 NOTE OFF MISSING NOTE ON-IGNORE",
                                 "16 Note Off : 85 3e 40", "0 Note Off : 95 3c 0", "4 SYSEX f0 KEPT: 3 BYTES",
                                 "2 SYSTEM MESSAGE f8-IGNORE", "1 BAD DATA BYTE-IGNORE : 90 bc 64",
                                 "268435455 TRACK TOO LONG-REST IGNORED",
                                 "4 DATA BYTE WITHOUT STATUS-IGNORE : 3c", "BAD DELTA TIME-END OF TRACK",
                                 "BAD META LENGTH-END OF TRACK", "XF.Z", "Instrument: Grand", "TEMPO: 96"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
            << "no line \"" << expected << "\" in\n" << testing::PrintToString(lines);

    // These cases only require that both listings agree, with the same code and the same song.
    // Their particular lines are not checked.
    const struct {
        const char* what;
        std::string bytes;
        Reader how;
    } cases[] = {
        {"no header", "no header here", Reader::File},
        {"format 0 read as format 1", Header(0, 1, 96) + Track(tail), Reader::File},
        {"format 0 split into channel tracks", Header(0, 1, 96) + Track(Meta(0, 0x03, "Zero") + tail + Note(3, 9, 36, 90, 5)),
         Reader::Format0},
        {"SMPTE division, missing chunks", Header(1, 3, 0xE728) + Track(tail), Reader::File},
        {"division 0", Header(1, 1, 0) + Track(tail), Reader::File},
        {"sysex length of five bytes", Header(1, 1, 96) + Chunk("MTrk", B({0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})),
         Reader::File},
    };
    for (const auto& c : cases)
        ExpectSameListingOfBytes(c.bytes, c.what, c.how);
}

TEST(ListingRecords, ManyBlocksOfLinesListTheSame)
{
    // More lines than two blocks hold: notes, controllers and a name between them.
    std::string body;
    // Each pass adds a note and a controller event, and each of these lists a line. That gives at
    // least 2 * kBlockRecords lines from the first track alone, so the records span more than two
    // blocks.
    for (int i = 0; i < TListingRecords::kBlockRecords; ++i)
        body += Note(i % 3, i % 16, i % 128, 1 + i % 127, 1) + B({0x00, 0xB0 | (i % 16), i % 128, (i * 7) % 128});
    const std::string bytes = Header(1, 2, 96) + Track(body) + Track(Meta(0, 0x03, "Second") + Note(0, 1, 60, 64, 9));
    ExpectSameListingOfBytes(bytes, "three blocks of lines");
}

TEST(ListingRecords, TextLinesBlocksAndClear)
{
    // An empty store has no lines. Line(0) gives "" instead of failing.
    TListingRecords records;
    EXPECT_EQ(records.Count(), 0);
    EXPECT_EQ(records.Line(0), "");
    // AddString and Append both return the index the new line takes.
    EXPECT_EQ(records.AddString("first"), 0);
    EXPECT_EQ(records.Append({TListingKind::NoteOn, 0x0FFFFFFF, 0x9F, 0x7F, 0}), 1);
    // A Text record without its text is refused with -1 and takes no index, so the next AddString
    // still gets 2.
    EXPECT_EQ(records.Append({TListingKind::Text, 0}), -1); // a text line needs its text
    // A null text is accepted as a line and lists as "" (checked below).
    EXPECT_EQ(records.AddString(nullptr), 2);
    // Fills indices 3 to kBlockRecords + 1. That puts "last" at kBlockRecords + 2 and makes Count
    // kBlockRecords + 3.
    for (int i = 3; i < TListingRecords::kBlockRecords + 2; ++i)
        records.Append({TListingKind::MidiEvent, std::uint32_t(i), 0xB0, 0x07, std::uint8_t(i & 0x7F)});
    EXPECT_EQ(records.AddString("last"), TListingRecords::kBlockRecords + 2);
    EXPECT_EQ(records.Count(), TListingRecords::kBlockRecords + 3);
    // Storage grows by whole blocks of 8-byte records. kBlockRecords + 3 lines need a second
    // block, so RecordBytes counts two full blocks.
    EXPECT_EQ(records.RecordBytes(), 2 * TListingRecords::kBlockRecords * 8u);
    EXPECT_EQ(records.Line(0), "first");
    EXPECT_EQ(records.Line(1), "268435455 Note On : 9f 7f 0");
    EXPECT_EQ(records.Line(2), "");
    // Appended with i = kBlockRecords + 1. A Midi Event prints data2, data1 and status, so
    // "0107b0" needs (kBlockRecords + 1) & 0x7F to be 1.
    EXPECT_EQ(records.Line(TListingRecords::kBlockRecords + 1),
              std::to_string(TListingRecords::kBlockRecords + 1) + " Midi Event : 0107b0");
    EXPECT_EQ(records.Line(TListingRecords::kBlockRecords + 2), "last");
    // Indices below 0 or at Count and beyond give "".
    EXPECT_EQ(records.Line(-1), "");
    EXPECT_EQ(records.Line(records.Count()), "");
    // Clear drops every block (RecordBytes 0), and indices start again at 0.
    records.Clear();
    EXPECT_EQ(records.Count(), 0);
    EXPECT_EQ(records.RecordBytes(), 0u);
    EXPECT_EQ(records.AddString("again"), 0);
    EXPECT_EQ(records.Line(0), "again");
}
