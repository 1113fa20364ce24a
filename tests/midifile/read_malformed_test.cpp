// ReadFile on inputs it must survive: each is read without a crash, reported or skipped, and
// leaves a sound song.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_check.h"
#include "read_harness.h"
#include "smf_bytes.h"

using namespace smf;
using Lines = std::vector<std::string>;

namespace {

// True when some listing line equals the given text exactly, wherever it stands.
bool Has(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A 7-tick note on pitch 72, channel index 0, put after each malformed part: finding it in the
// last track shows that reading went on.
const std::string kTail = Note(0, 0, 72, 100, 7); // read after the malformed part

} // namespace

TEST(ReadMalformed, EachInputIsSkippedOrReported)
{
    // Each case checks only that the expected lines appear somewhere, the last track's events and
    // the track count; the code must be 0 in every case.
    struct Case {
        const char* what;
        std::string file;
        Lines expectedLines;  // each must be in the listing
        Lines lastTrack;      // events of the last track
        // How many tracks the song must end with; at 0 the last track's events are not checked.
        int tracks;
    };
    // Numbers behind the expected lines: tempo bytes 09 89 68 give 625000 microseconds a quarter,
    // 96 a minute, and bytes past the third are not used. A numerator of 5 at division 96 gives a
    // 480-tick bar, while numerator 0 or a denominator power of 8 leaves 4 * 96 = 384. In the
    // five-byte cases the fourth continuation byte makes the quantity too long, ending only that
    // track. Unprintable bytes of a chunk id are listed as dots.
    const Case cases[] = {
        {"tempo 0 is refused, the song keeps its tempo",
         Header(1, 1, 96) + Track(Meta(0, 0x51, B({0, 0, 0})) + kTail), {"TEMPO: 120"}, {"N 0+7 72 100"}, 1},
        {"tempo event of length 2 is skipped",
         Header(1, 1, 96) + Track(Meta(0, 0x51, B({0x07, 0xA1})) + kTail), {"0 SHORT TEMPO EVENT-IGNORE"}, {"N 0+7 72 100"}, 1},
        {"tempo event of length 5 uses its first three bytes",
         Header(1, 1, 96) + Track(Meta(0, 0x51, B({0x09, 0x89, 0x68, 0x01, 0x02})) + kTail), {"TEMPO: 96"}, {"N 0+7 72 100"}, 1},
        {"time signature of length 1 is skipped",
         Header(1, 1, 96) + Track(Meta(0, 0x58, B({0x04})) + kTail), {"0 SHORT TIME SIGNATURE-IGNORE"}, {"N 0+7 72 100"}, 1},
        {"time signature of length 6 uses its numerator",
         Header(1, 1, 96) + Track(Meta(0, 0x58, B({0x05, 2, 24, 8, 9, 9})) + kTail), {"BARLENGTH: 480 5"}, {"N 0+7 72 100"}, 1},
        {"time signature with numerator 0 keeps the meter of a file without one, 4/4",
         Header(1, 1, 96) + Track(Meta(0, 0x58, B({0x00, 2, 24, 8})) + kTail), {"BARLENGTH: 384 4"}, {"N 0+7 72 100"}, 1},
        {"time signature with a denominator past a 128th note keeps that meter too",
         Header(1, 1, 96) + Track(Meta(0, 0x58, B({0x03, 8, 24, 8})) + kTail), {"BARLENGTH: 384 4"}, {"N 0+7 72 100"}, 1},
        {"pitch of 128 or more in a note-on",
         Header(1, 1, 96) + Track(B({0x05, 0x90, 0xBC, 0x64}) + kTail), {"5 BAD DATA BYTE-IGNORE : 90 bc 64"}, {"N 5+7 72 100"}, 1},
        {"velocity of 128 or more in a note-off under running status",
         Header(1, 1, 96) + Track(B({0x00, 0x80, 0x10, 0x10, 0x03, 0x3C, 0xFF}) + kTail),
         {"3 BAD DATA BYTE-IGNORE : 80 3c ff"}, {"S 80 10 10", "N 3+7 72 100"}, 1}, // the lone note-off is kept
        {"controller with a data byte of 128 or more",
         Header(1, 1, 96) + Track(B({0x02, 0xB0, 0x87, 0x10}) + kTail), {"2 BAD DATA BYTE-IGNORE : b0 87 10"}, {"N 2+7 72 100"}, 1},
        {"chunk that starts with a data byte",
         Header(1, 1, 96) + Track(B({0x04, 0x3C}) + kTail), {"4 DATA BYTE WITHOUT STATUS-IGNORE : 3c"}, {"N 4+7 72 100"}, 1},
        {"system common byte in place of a status",
         Header(1, 1, 96) + Track(B({0x04, 0xF8}) + kTail), {"4 SYSTEM MESSAGE f8-IGNORE"}, {"N 4+7 72 100"}, 1},
        {"unrecognised chunk of 40000 bytes is skipped whole",
         Header(1, 2, 96) + Chunk("XFIH", std::string(40000, '\x90')) + Track(kTail),
         {"unrecognized chunk type (not MTrk)", "XFIH"}, {"N 0+7 72 100"}, 1},
        {"unrecognised chunk id with unprintable bytes",
         Header(1, 2, 96) + Chunk(B({'A', 0x01, 0xFF, 'Z'}), "abc") + Track(kTail),
         {"unrecognized chunk type (not MTrk)", "A..Z"}, {"N 0+7 72 100"}, 1},
        {"unrecognised chunk whose length runs past the end",
         Header(1, 2, 96) + Track(kTail) + "JUNK" + Be32(0xFFFFFFF0) + "abc",
         {"unrecognized chunk type (not MTrk)", "JUNK"}, {"N 0+7 72 100"}, 1},
        {"track chunk whose length runs past the end is read to its end-of-track event",
         Header(1, 2, 96) + "MTrk" + Be32(0x7FFFFFFF) + Note(1, 0, 60, 100, 2) + Eot() + Track(kTail),
         {"1 Note On : 90 3c 64"}, {"N 0+7 72 100"}, 2},
        {"track chunk of length 0 is read to its end-of-track event",
         Header(1, 2, 96) + "MTrk" + Be32(0) + Note(1, 0, 60, 100, 2) + Eot() + Track(kTail),
         {"1 Note On : 90 3c 64"}, {"N 0+7 72 100"}, 2},
        {"track chunk without end-of-track ends at its length",
         Header(1, 2, 96) + Chunk("MTrk", B({0x00, 0x90, 0x3C, 0x64, 0x30, 0x40, 0x64})) + Track(kTail),
         {"48 Note On : 90 40 64"}, {"N 0+7 72 100"}, 2},
        {"bytes after the end-of-track event inside the chunk are passed over",
         Header(1, 2, 96) + Chunk("MTrk", Eot() + B({0x00, 0x90, 0x3C, 0x64})) + Track(kTail), {}, {"N 0+7 72 100"}, 2},
        {"delta of five bytes ends the track, the next chunk is read",
         Header(1, 2, 96) + Chunk("MTrk", B({0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 0x3C, 0x64}) + Eot()) + Track(kTail),
         {"BAD DELTA TIME-END OF TRACK"}, {"N 0+7 72 100"}, 2},
        {"meta length of five bytes ends the track",
         Header(1, 2, 96) + Chunk("MTrk", B({0x00, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}) + Eot()) + Track(kTail),
         {"BAD META LENGTH-END OF TRACK"}, {"N 0+7 72 100"}, 2},
        {"sysex length of five bytes ends the track",
         Header(1, 2, 96) + Chunk("MTrk", B({0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}) + Eot()) + Track(kTail),
         {"BAD SYSEX LENGTH-END OF TRACK"}, {"N 0+7 72 100"}, 2},
        {"meta length past the end of the file",
         Header(1, 1, 96) + "MTrk" + Be32(100) + kTail + B({0x00, 0xFF, 0x05, 0x8F, 0xFF, 0xFF, 0x7F, 'a'}),
         {}, {"N 0+7 72 100"}, 1},
        {"header claims more tracks than the file holds",
         Header(1, 5, 96) + Track(kTail), {"END OF FILE AFTER 1 CHUNKS"}, {"N 0+7 72 100"}, 1},
        {"header claims no tracks",
         Header(1, 0, 96) + Track(kTail), {}, {}, 0},
        {"division 0 keeps the song's division",
         Header(1, 1, 0) + Track(kTail), {"DIVISION 0 NOT USABLE, KEPT 120"}, {"N 0+7 72 100"}, 1},
        {"SMPTE division of 0 ticks per frame is not usable",
         Header(1, 1, 0xE700) + Track(kTail), {"DIVISION -6400 NOT USABLE, KEPT 120"}, {"N 0+7 72 100"}, 1},
        {"SMPTE division becomes ticks per second at 60 beats per minute",
         Header(1, 1, 0xE728) + Track(kTail), {"SMPTE DIVISION: 25 FRAMES 40 TICKS"}, {"N 0+7 72 100"}, 1},
        {"end of file inside a note message",
         Header(1, 1, 96) + "MTrk" + Be32(50) + B({0x00, 0x90, 0x3C, 0x64, 0x10, 0x80, 0x3C}), {"0 Note On : 90 3c 64"},
         {"N 0+0 60 100"}, 1},
    };
    for (const Case& c : cases) {
        const ReadResult r = ReadSmf(c.file);
        EXPECT_EQ(r.code, 0) << c.what;
        for (const std::string& line : c.expectedLines)
            EXPECT_TRUE(Has(r.lines, line)) << c.what << ": no line \"" << line << "\"\n"
                                            << testing::PrintToString(r.lines);
        // Two declared chunks with one unrecognised give one track, as the unknown chunk builds
        // none. A track chunk with a bad length still makes a track, giving 2. A header of 0
        // tracks reads none although a chunk follows, and a header of 5 stops at the end of file
        // after one.
        ASSERT_EQ(r.song->GetTracksNum(), c.tracks) << c.what;
        if (c.tracks) {
            EXPECT_EQ(Events(*r.song->GetTrack(c.tracks - 1)), c.lastTrack) << c.what;
        }
        EXPECT_EQ(ModelProblems(*r.song), "") << c.what;
    }
}

TEST(ReadMalformed, DivisionsSetTheSongTiming)
{
    // Division 0 and 0xE700, whose frame part has 0 ticks (listed as the signed -6400), are not
    // usable, so the song keeps its division of 120.
    const ReadResult zero = ReadSmf(Header(1, 1, 0) + Track(kTail));
    EXPECT_EQ(zero.song->GetDivision(), 120);
    // 25 frames of 40 ticks make 1000 ticks a second, and a tempo of 60 makes each beat one
    // second, so there are 1000 ticks a beat.
    const ReadResult smpte = ReadSmf(Header(1, 1, 0xE728) + Track(kTail)); // -25 frames, 40 ticks
    EXPECT_EQ(smpte.song->GetDivision(), 1000);
    EXPECT_EQ(smpte.song->GetTempo(), 60);
    // The drop-frame rate 29 is counted as 30 frames, and 0x50 is 80 ticks a frame, giving 2400.
    const ReadResult drop = ReadSmf(Header(1, 1, 0xE350) + Track(kTail)); // -29: 29.97 drop-frame
    EXPECT_EQ(drop.song->GetDivision(), 30 * 80);
}

TEST(ReadMalformed, HugeTimesCannotTakeMemoryOutOfProportion)
{
    // 128 notes left sounding, then an end of track some 268 million ticks later on a bar of
    // 3 ticks: listing every note in every bar would take billions of list nodes.
    std::string body = B({0x00, 0x90, 0x00, 0x40});
    // Running status: after the first full note-on, each pitch from 1 to 127 needs only its two
    // data bytes, giving 128 sounding notes.
    for (int pitch = 1; pitch < 128; ++pitch)
        body += B({0x00, pitch, 0x40});
    // Division 1 and an end-of-track delta of 0x0FFFFFFF, 268435455 ticks, the largest one delta
    // can hold.
    const ReadResult r = ReadSmf(Header(1, 1, 1) + Chunk("MTrk", body + Eot(0x0FFFFFFF)));
    // The rest of the track could not be read: the file is refused (saved, it would lose it).
    ASSERT_EQ(r.code, TMidiFileIO::kTrackCut);
    EXPECT_EQ(r.lines.back(), "268435455 TRACK TOO LONG-REST IGNORED");
    const TTrack& track = *r.song->GetTrack(0);
    // What was read before the cut stays: one bar and all 128 notes, and the structure still shows
    // no problems.
    EXPECT_EQ(track.GetBarsNum(), 1);
    EXPECT_EQ(Events(track).size(), 128u);
    EXPECT_EQ(ModelProblems(*r.song), "");

    // A long rest of ordinary size is read as it is.
    const ReadResult rest = ReadSmf(Header(1, 1, 96) + Track(Note(3'000'000, 0, 60, 100, 5)));
    EXPECT_EQ(Events(*rest.song->GetTrack(0)), (Lines{"N 3000000+5 60 100"}));
}

TEST(ReadMalformed, EveryTruncationOfAFileReadsSafely)
{
    // Three tracks mixing a name, tempo, meter, program, controller, sysex and a 400-tick note.
    // The last note-on ends by velocity 0 after the two-byte delta 81 00, which is 128 ticks.
    const std::string file = Header(1, 3, 96) +
        Track(Meta(0, 0x03, "Name") + Meta(0, 0x51, B({0x07, 0xA1, 0x20})) + Meta(0, 0x58, B({4, 2, 24, 8}))) +
        Track(Meta(0, 0x04, "Inst") + B({0x00, 0xC2, 0x05, 0x00, 0xB2, 0x07, 0x64, 0x10, 0xF0, 0x02, 0x01, 0xF7}) +
              Note(0, 2, 60, 100, 400) + B({0x00, 0x92, 0x40, 0x50, 0x81, 0x00, 0x40, 0x00})) +
        Track(Note(5, 3, 61, 90, 5));
    const ReadResult whole = ReadSmf(file);
    ASSERT_EQ(whole.code, 0);
    ASSERT_EQ(whole.song->GetTracksNum(), 3);
    // Cuts at every length short of the whole file, from 0 to size - 1 bytes, each read into a new
    // song.
    for (std::size_t n = 0; n < file.size(); ++n) {
        // MThd takes 4 bytes and the chunk length 4 more, so the format's two bytes end at byte
        // 10. Shorter cuts fail with 1 before the id is whole and with 2 after it; from 10 bytes
        // on, every cut reads with 0.
        const ReadResult r = ReadSmf(file.substr(0, n));
        // Cut inside the header, the format reads as all ones (code 2).
        EXPECT_EQ(r.code, n < 4 ? 1 : n < 10 ? 2 : 0) << n;
        EXPECT_LE(r.song->GetTracksNum(), 3) << n;
        // Structure is checked only after a successful read; refused reads are checked just for
        // the track bound.
        if (r.code == 0) {
            EXPECT_EQ(ModelProblems(*r.song), "") << n;
        }
    }
}
