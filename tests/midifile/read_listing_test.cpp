// ReadFile on well-formed files: the listing line by line, the codes, and the song it builds.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_check.h"
#include "read_harness.h"
#include "smf_bytes.h"

using namespace smf;
using Lines = std::vector<std::string>;

namespace {

// The separator the listing writes on both sides of each " NEW TRACK" line.
const std::string kPlus(37, '+');

// The listing without the open line and the track separators.
Lines EventLines(const ReadResult& r)
{
    Lines out;
    for (const std::string& line : r.lines)
        if (line != " file_O.K " && line != kPlus && line != " NEW TRACK")
            out.push_back(line);
    return out;
}

} // namespace

TEST(ReadListing, WholeFileListsEveryLineAndBuildsTheSong)
{
    const std::string file = Header(1, 2, 96) +
        Track(Meta(0, 0x03, "Song") + Meta(0, 0x02, "(c)") + Meta(0, 0x51, B({0x07, 0xA1, 0x20})) +
              Meta(0, 0x58, B({0x03, 0x02, 0x18, 0x08}))) +
        Track(Meta(0, 0x03, "Piano") + Meta(0, 0x04, "Grand") + B({0x00, 0xC5, 0x05}) +
              B({0x05, 0xB5, 0x07, 0x64}) + B({0x00, 0x95, 0x3C, 0x64}) + B({0x60, 0x3E, 0x50}) +
              B({0x60, 0x3C, 0x00}) + B({0x30, 0x85, 0x3E, 0x40}));
    const ReadResult r = ReadSmf(file);
    ASSERT_EQ(r.code, 0);
    // Non-note channel messages list their bytes last first, so b5 07 64 shows as 6407b5. A
    // velocity-0 note-on is listed as Note Off, and the leading numbers are deltas.
    EXPECT_EQ(r.lines, (Lines{" file_O.K ", kPlus, " NEW TRACK", kPlus, "SONG NAME: Song", "(c)", "TEMPO: 120",
                              "BARLENGTH: 288 3", kPlus, " NEW TRACK", kPlus, "TRACK NAME: Piano",
                              "Instrument: Grand", "0 Midi Event : 0005c5", "5 Midi Event : 6407b5",
                              "0 Note On : 95 3c 64", "96 Note On : 95 3e 50", "96 Note Off : 95 3c 0",
                              "48 Note Off : 85 3e 40"}));
    const TSong& song = *r.song;
    EXPECT_EQ(ModelProblems(song), "");
    EXPECT_STREQ(song.GetName(), "Song");
    EXPECT_STREQ(song.GetCopyWrite(), "(c)");
    EXPECT_EQ(song.GetTempo(), 120);
    EXPECT_EQ(song.GetMeterUp(), 3);
    EXPECT_EQ(song.GetDivision(), 96);
    ASSERT_EQ(song.GetTracksNum(), 2);
    // The first track's name event also names the song, and a track of meta events only has no
    // bars.
    EXPECT_STREQ(song.GetTrack(0)->GetName(), "Song");
    EXPECT_EQ(song.GetTrack(0)->GetBarsNum(), 0);
    const TTrack& piano = *song.GetTrack(1);
    EXPECT_STREQ(piano.GetName(), "Piano");
    EXPECT_STREQ(piano.GetInstrument(), "Grand");
    // The first channel message, C5, is on channel index 5, which is reported as channel 6.
    EXPECT_EQ(piano.GetChannel(), 6);
    EXPECT_EQ(piano.GetProgram(), 5);
    EXPECT_EQ(piano.GetOwnVolume(), 10);
    // Traced ticks: the controller and pitch 60 come at 5 and pitch 62 at 5 + 96 = 101. Pitch 60
    // ends at 197 (192 long) and pitch 62 at 245 (144 long). Stored controllers drop the channel,
    // so b5 becomes b0, and the program change at tick 0 becomes a starting controller.
    EXPECT_EQ(Events(piano),
              (Lines{"K 0 ff03 5", "K 0 ff04 5", "S c0 05 00", "C 5 b0 07 64", "N 5+192 60 100", "N 101+144 62 80"}));
    // Tick 245 lies in the first 288-tick bar, so the song is one bar long.
    EXPECT_EQ(song.GetLength(), 288);
}

TEST(ReadListing, ReturnCodes)
{
    // A missing path and an endless device both fail with 8 before listing anything or adding a
    // track.
    TSong song(0);
    TTestIO io(&song);
    TStringListBox list;
    EXPECT_EQ(io.ReadFile(TempPath("missing.mid").c_str(), 0, &list), 8);
    EXPECT_TRUE(list.Lines().empty());
    EXPECT_EQ(io.ReadFile("/dev/zero", 0, &list), 8); // a device that never ends is not read
    EXPECT_EQ(song.GetTracksNum(), 0);

    struct Case { std::string bytes; int code; std::string last; };
    // Every outcome here lists " file_O.K " first, refusals included, and ends with the reason;
    // formats 0 and 2 are refused alike.
    const Case cases[] = {
        {"no header here", 1, "Input file lacks header chunk, can't read it"},
        {"", 1, "Input file lacks header chunk, can't read it"},
        {Header(0, 1, 96) + Track(""), 2, "Input file does not use MIDI files nFormat 1, can't read it."},
        {Header(2, 1, 96) + Track(""), 2, "Input file does not use MIDI files nFormat 1, can't read it."},
        {"RIFF\x20\0\0\0RMIDdata" + Header(1, 1, 96) + Track(Note(0, 0, 60, 1, 5)), 0, "5 Note Off : 80 3c 40"},
    };
    for (const Case& c : cases) {
        const ReadResult r = ReadSmf(c.bytes);
        EXPECT_EQ(r.code, c.code) << c.last;
        ASSERT_FALSE(r.lines.empty());
        EXPECT_EQ(r.lines.front(), " file_O.K ");
        EXPECT_EQ(r.lines.back(), c.last);
    }
}

// One track chunk of body per case: the lines it lists and the events it builds.
TEST(ReadListing, EventsOfOneTrack)
{
    // First case: pitch 60 starts at 10 and again at 30, and the off at 40 closes the one from 10
    // (30 long) while the other also lasts to 40. Third case: velocity 0 at 8 ends pitch 60 and
    // the 81 off at 16 ends pitch 64. Meta case: the meta lands at 10 + 480 = 490 and the next
    // note at 500. Sysex case: 16, 20, then the note at 25.
    struct Case { const char* what; std::string body; Lines lines; Lines events; };
    // The orphan note-off is listed both as a warning and as the message. It is stored as a plain
    // message at 5 and pushes the next note to 10. Leading controllers of any kind, pitch bend e0
    // included, become starting controllers.
    const Case cases[] = {
        {"a note-on while the pitch sounds starts a note of its own; a note-off ends the earliest",
         B({0x0A, 0x90, 0x3C, 0x64, 0x14, 0x90, 0x3C, 0x64, 0x0A, 0x80, 0x3C, 0x40}),
         {"10 Note On : 90 3c 64", "20 Note On : 90 3c 64", "10 Note Off : 80 3c 40"},
         {"N 10+30 60 100", "N 30+10 60 100"}},
        {"a note-off without note-on is kept as the message it is, and moves the time",
         B({0x05, 0x80, 0x3C, 0x40, 0x05, 0x90, 0x3E, 0x64, 0x10, 0x80, 0x3E, 0x40}),
         {"5 NOTE OFF MISSING NOTE ON-IGNORE", "5 Note Off : 80 3c 40", "5 Note On : 90 3e 64", "16 Note Off : 80 3e 40"},
         {"C 5 80 3c 40", "N 10+16 62 100"}},
        {"running status over note-on, velocity 0 and note-off",
         B({0x00, 0x91, 0x3C, 0x64, 0x00, 0x40, 0x50, 0x08, 0x3C, 0x00, 0x08, 0x81, 0x40, 0x00}),
         {"0 Note On : 91 3c 64", "0 Note On : 91 40 50", "8 Note Off : 91 3c 0", "8 Note Off : 81 40 0"},
         {"N 0+8 60 100", "N 0+16 64 80"}},
        {"running status with one data byte; a program change at the start is kept there",
         B({0x00, 0xC0, 0x05, 0x10, 0x07, 0x02, 0xD0, 0x33, 0x01, 0x22}),
         {"0 Midi Event : 0005c0", "16 Midi Event : 0007c0", "2 Midi Event : 0033d0", "1 Midi Event : 0022d0"},
         {"S c0 05 00", "C 16 c0 07 00", "C 18 d0 33 00", "C 19 d0 22 00"}},
        {"controllers at the very start become starting controllers, in the file's order",
         B({0x00, 0xB0, 0x07, 0x64, 0x00, 0xB0, 0x0A, 0x40, 0x00, 0xE0, 0x00, 0x40}),
         {"0 Midi Event : 6407b0", "0 Midi Event : 400ab0", "0 Midi Event : 4000e0"},
         {"S b0 07 64", "S b0 0a 40", "S e0 00 40"}},
        {"a meta event is kept at its tick and its delta moves the time",
         Note(0, 0, 60, 100, 10) + Meta(480, 0x06, "mark") + Note(10, 0, 62, 100, 20),
         {"0 Note On : 90 3c 64", "10 Note Off : 80 3c 40", "480 META ff06 KEPT: 4 BYTES: mark", "10 Note On : 90 3e 64",
          "20 Note Off : 80 3e 40"},
         {"N 0+10 60 100", "K 490 ff06 4", "N 500+20 62 100"}},
        {"system-exclusive events are kept whole and their deltas count",
         B({0x10, 0xF0, 0x03, 0x7E, 0x7F, 0xF7, 0x04, 0xF7, 0x02, 0xAA, 0xBB}) + Note(5, 0, 60, 100, 5),
         {"16 SYSEX f0 KEPT: 3 BYTES", "4 SYSEX f7 KEPT: 2 BYTES", "5 Note On : 90 3c 64", "5 Note Off : 80 3c 40"},
         {"K 16 f0 3", "K 20 f7 2", "N 25+5 60 100"}},
    };
    for (const Case& c : cases) {
        const ReadResult r = ReadSmf(Header(1, 1, 96) + Track(c.body));
        ASSERT_EQ(r.code, 0) << c.what;
        EXPECT_EQ(EventLines(r), c.lines) << c.what;
        ASSERT_EQ(r.song->GetTracksNum(), 1) << c.what;
        EXPECT_EQ(Events(*r.song->GetTrack(0)), c.events) << c.what;
        EXPECT_EQ(ModelProblems(*r.song), "") << c.what;
    }
}

TEST(ReadListing, FirstChannelMessageSetsTheTrackChannel)
{
    const ReadResult r = ReadSmf(Header(1, 1, 96) + Track(B({0x05, 0xB3, 0x07, 0x64, 0x00, 0x95, 0x3C, 0x64, 0x01, 0x85, 0x3C, 0x00})));
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(EventLines(r)[0], "5 Midi Event : 6407b3");
    // The controller on b3 comes first, so the channel is index 3, shown as 4. The later note on
    // 95 leaves it unchanged, and the controller is stored as b0.
    EXPECT_EQ(r.song->GetTrack(0)->GetChannel(), 4);
    EXPECT_EQ(Events(*r.song->GetTrack(0)), (Lines{"C 5 b0 07 64", "N 5+1 60 100"}));
}

TEST(ReadListing, NotesLeftSoundingEndAtTheEndOfTrackDelta)
{
    // Both tracks end a note by their end-of-track delta; the first is trimmed of empty bars,
    // the last is not.
    const std::string open = B({0x00, 0x90, 0x3C, 0x64});
    const std::string file = Header(1, 2, 96) + Chunk("MTrk", open + Eot(200)) +
                             Chunk("MTrk", open + Note(0, 0, 64, 100, 10) + Eot(2000));
    const ReadResult r = ReadSmf(file);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(Events(*r.song->GetTrack(0)), (Lines{"N 0+200 60 100"}));
    // In the second track the end of track comes 2000 ticks after the note ending at 10, so pitch
    // 60 lasts 2010. At 384 ticks a bar that is 5 whole bars and part of a sixth.
    EXPECT_EQ(Events(*r.song->GetTrack(1)), (Lines{"N 0+2010 60 100", "N 0+10 64 100"}));
    EXPECT_EQ(r.song->GetTrack(1)->GetBarsNum(), 2010 / 384 + 1); // no time signature: 4/4
    EXPECT_EQ(ModelProblems(*r.song), "");
}

TEST(ReadListing, TrackNamesAndLongTexts)
{
    const std::string name60(60, 'n');
    const std::string text250(250, 'c');
    const std::string file = Header(1, 3, 96) + Track(Meta(0, 0x03, "First") + Meta(0, 0x04, "ignored") + Meta(0, 0x02, text250)) +
                             Track(Meta(0, 0x03, name60) + Meta(0, 0x04, name60) + Note(3, 0, 60, 100, 4)) +
                             Track(Meta(0, 0x01, "Third"));
    const ReadResult r = ReadSmf(file);
    ASSERT_EQ(r.code, 0);
    const TSong& song = *r.song;
    EXPECT_STREQ(song.GetName(), "First");
    EXPECT_STREQ(song.GetCopyWrite(), text250.substr(0, 199).c_str());
    EXPECT_STREQ(song.GetTrack(0)->GetName(), "First");
    // The first track's instrument event is not taken as its instrument; it is listed and kept as
    // a plain meta event.
    EXPECT_STREQ(song.GetTrack(0)->GetInstrument(), "");
    EXPECT_STREQ(song.GetTrack(1)->GetName(), name60.substr(0, 51).c_str());
    EXPECT_STREQ(song.GetTrack(1)->GetInstrument(), name60.substr(0, 51).c_str());
    EXPECT_EQ(Events(*song.GetTrack(1)), (Lines{"K 0 ff03 60", "K 0 ff04 60", "N 3+4 60 100"}));
    EXPECT_STREQ(song.GetTrack(2)->GetName(), ""); // a text event is no name
    const Lines lines = EventLines(r);
    EXPECT_EQ(lines, (Lines{"SONG NAME: First", "0 META ff04 KEPT: 7 BYTES: ignored", text250.substr(0, 199),
                            "TRACK NAME: " + name60.substr(0, 51),
                            "Instrument: " + name60.substr(0, 51), "3 Note On : 90 3c 64", "4 Note Off : 80 3c 40",
                            "0 META ff01 KEPT: 5 BYTES: Third"}));
}

TEST(ReadListing, SeventyTracksDeclaredReadSixtyFour)
{
    // Track t plays on channel index t % 16. Tracks 64 to 69 are neither built nor listed: the
    // last line is track 63's note-off on channel index 15 (8f), shown as channel 16.
    std::string file = Header(1, 70, 96);
    for (int t = 0; t < 70; ++t)
        file += Track(Meta(0, 0x03, "T" + std::to_string(t)) + Note(0, t % 16, 60, 100, 10));
    const ReadResult r = ReadSmf(file);
    ASSERT_EQ(r.code, 0);
    ASSERT_EQ(r.song->GetTracksNum(), 64);
    EXPECT_STREQ(r.song->GetTrack(63)->GetName(), "T63");
    EXPECT_EQ(r.song->GetTrack(63)->GetChannel(), 16);
    EXPECT_EQ(r.lines.back(), "10 Note Off : 8f 3c 40");
    EXPECT_EQ(ModelProblems(*r.song), "");
}

TEST(ReadListing, MeterAtTickZeroIsTheSongsLaterOnesAndTempiAreChangesAtTheirTicks)
{
    // The meter at tick 0 is the song's: every track is built on it, and the events keep their
    // absolute times; the later meter is a change kept at its tick. The tempo at tick 0 is the
    // song's; the later one is a change at its tick. Each is listed where it stands.
    const std::string file = Header(1, 3, 96) +
        Track(Meta(0, 0x51, B({0x07, 0xA1, 0x20})) + Meta(0, 0x58, B({0x03, 0x02, 0x18, 0x08}))) +
        Track(Note(0, 0, 60, 100, 500) + Note(100, 0, 62, 100, 50)) +
        Track(Meta(700, 0x58, B({0x04, 0x02, 0x18, 0x08})) + Meta(0, 0x51, B({0x09, 0x89, 0x68})) + Note(0, 1, 64, 90, 10));
    const ReadResult r = ReadSmf(file);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(EventLines(r), (Lines{"TEMPO: 120", "BARLENGTH: 288 3", "0 Note On : 90 3c 64", "500 Note Off : 80 3c 40",
                                    "100 Note On : 90 3e 64", "50 Note Off : 80 3e 40", "BARLENGTH: 384 4", "TEMPO: 96",
                                    "0 Note On : 91 40 5a", "10 Note Off : 81 40 40"}));
    const TSong& song = *r.song;
    EXPECT_EQ(song.GetMeterUp(), 3);
    EXPECT_EQ(song.BarLength(), 288);
    // The 4/4 at tick 700 becomes a change; its denominator byte 02, a power of two, is stored as
    // 4.
    EXPECT_EQ(song.GetMeterChanges(), (std::vector<TMeterChange>{{700, TMeter{4, 4, 24, 8}}}));
    EXPECT_EQ(song.GetTempo(), 120);
    // Bytes 09 89 68 make 625000 microseconds a quarter, 96 a minute; the change at tick 700 is
    // kept in microseconds.
    EXPECT_EQ(song.GetTempoChanges(), (std::vector<TTempoChange>{{700, 625'000}}));
    // Pitch 62 starts at 500 + 100 = 600 and ends at 650, past two 288-tick bars (576), hence the
    // three bars below.
    EXPECT_EQ(Events(*song.GetTrack(1)), (Lines{"N 0+500 60 100", "N 600+50 62 100"}));
    EXPECT_EQ(Events(*song.GetTrack(2)), (Lines{"N 700+10 64 90"}));
    EXPECT_EQ(song.GetTrack(1)->GetBarsNum(), 3); // to tick 650 in bars of 288
    EXPECT_EQ(ModelProblems(song), "");
}

TEST(ReadListing, TheMeterAtTickZeroIsFoundWhereverItsBytesLie)
{
    // The meter at tick 0 is looked for only up to the last bytes FF 58 of the file.
    // Those bytes may also be data after the last time signature, and a time signature may
    // straddle the blocks that search reads (4096 bytes from the first chunk on).
    const std::string signature5 = Meta(0, 0x58, B({0x05, 0x02, 0x18, 0x08}));
    // The search meets these bytes FF 58 after every real signature, so the meter must still come
    // from the signature before them or stay 4/4.
    const std::string decoy = Meta(0, 0x01, B({0xFF, 0x58, 0xFF})); // a text, not a meta event
    const std::string notes = Track(Note(0, 0, 60, 100, 500));
    // A text in the first chunk that puts the signature's FF at 4095 from the chunks' start:
    // chunk head (8), the text's delta, FF 01 and a two-byte length (5), the signature's delta (1).
    const std::string pad = Meta(0, 0x01, std::string(4095 - 8 - 5 - 1, 'x'));
    // In the last two cases a second signature sits in the third track: at tick 900 it becomes a
    // change and the meter stays 5, while at tick 0 it replaces the first and gives 6.
    struct Case {
        const char* what;
        std::string file;
        int meter;
    } cases[] = {
        {"decoy bytes after the last signature", Header(1, 3, 96) + Track(signature5) + notes + Track(decoy + Note(0, 1, 62, 90, 10)), 5},
        {"decoy bytes and no signature: 4/4", Header(1, 2, 96) + Track(decoy) + notes, 4},
        {"a signature across the search's blocks", Header(1, 2, 96) + Track(pad + signature5) + notes, 5},
        {"a second signature, later in the last chunk, is a change", Header(1, 3, 96) + Track(signature5) + notes + Track(Meta(900, 0x58, B({0x06, 0x02, 0x18, 0x08}))), 5},
        {"of two signatures at tick 0, the last read", Header(1, 3, 96) + Track(signature5) + notes + Track(Meta(0, 0x58, B({0x06, 0x02, 0x18, 0x08}))), 6},
    };
    // The header chunk takes 14 bytes, so the first track chunk starts at 14 and the signature's
    // FF sits at 14 + 4095. That is the last byte of the first 4096-byte block, with 58 in the
    // next block.
    ASSERT_EQ(cases[2].file.substr(14 + 4095, 2), B({0xFF, 0x58}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult r = ReadSmf(c.file);
        ASSERT_EQ(r.code, 0);
        EXPECT_EQ(r.song->GetMeterUp(), c.meter);
        EXPECT_EQ(r.song->BarLength(), c.meter * 96);
        EXPECT_EQ(Events(*r.song->GetTrack(1)), (Lines{"N 0+500 60 100"}));
        EXPECT_EQ(ModelProblems(*r.song), "");
    }
}
