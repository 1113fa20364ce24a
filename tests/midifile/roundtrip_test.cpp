// Round trip: a song read, written and read again has the same tracks, channels, programs,
// starting controllers, names, tempo, meter, division, notes and controllers; on files the
// tests build and on files made by an independent tool (csvmidi of Debian's midicsv), whose
// companion midicsv also reads back what the writer wrote.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "model_check.h"
#include "read_harness.h"
#include "smf_bytes.h"
#include "smf_parse.h"

using namespace smf;

namespace {

// What a round trip keeps, as lines.
std::vector<std::string> Summary(const TSong& s)
{
    std::vector<std::string> out{"division " + std::to_string(s.GetDivision()),
                                 "meter " + std::to_string(s.GetMeterUp()), "tempo " + std::to_string(s.GetTempo()),
                                 "name " + std::string(s.GetName()), "notice " + std::string(s.GetCopyWrite()),
                                 "tracks " + std::to_string(s.GetTracksNum())};
    std::string changes = "tempo changes";
    for (const TTempoChange& c : s.GetTempoChanges())
        changes += " " + std::to_string(c.nTick) + ":" + std::to_string(c.nMicros);
    out.push_back(changes);
    for (int i = 0; i < s.GetTracksNum(); ++i) {
        const TTrack& t = *s.GetTrack(i);
        // The first chunk's instrument is not read, so only later tracks keep theirs.
        out.push_back("track " + std::to_string(i) + " name " + t.GetName() + " instrument " +
                      (i > 0 ? t.GetInstrument() : "-") + " channel " + std::to_string(t.GetChannel()) +
                      " program " + std::to_string(t.GetProgram()));
        for (const std::string& e : Events(t))
            out.push_back("  " + e);
    }
    return out;
}

// Writes song to a temporary file and returns its bytes.
std::string Save(TSong& song)
{
    TTestIO io(&song);
    const std::string path = TempPath("rt.mid");
    EXPECT_EQ(io.SaveFile(path.c_str()), 0);
    std::string bytes = ReadBytesOf(path);
    std::remove(path.c_str());
    return bytes;
}

// Reads bytes, writes them, reads the result: both songs must agree, and writing the second
// must give the same bytes again. Returns the first song's summary.
std::vector<std::string> ExpectRoundTrip(const std::string& bytes, const std::string& what)
{
    const ReadResult first = ReadSmf(bytes);
    EXPECT_EQ(first.code, 0) << what;
    const std::string written = Save(*first.song);
    const ReadResult second = ReadSmf(written);
    EXPECT_EQ(second.code, 0) << what;
    EXPECT_EQ(Summary(*second.song), Summary(*first.song)) << what;
    EXPECT_EQ(ModelProblems(*second.song), "") << what;
    EXPECT_EQ(Save(*second.song), written) << what;
    return Summary(*first.song);
}

bool HaveTool(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command; its exit status.
int Shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(RoundTrip, FilesTheTestsBuild)
{
    const std::string conductor = Meta(0, 0x02, "(c) 2026") + Meta(0, 0x03, "Song") + Meta(0, 0x58, B({3, 2, 24, 8})) +
                                  Meta(0, 0x51, B({0x09, 0x89, 0x68}));
    struct Case {
        const char* what;
        std::string file;
    };
    const Case cases[] = {
        {"tracks, channels, programs, starting controllers, names and instruments",
         Header(1, 3, 96) + Track(conductor + B({0x00, 0xC0, 5}) + Note(0, 0, 60, 100, 96)) +
             Track(Meta(0, 0x03, "Bass") + Meta(0, 0x04, "Fretless") + B({0x00, 0xC3, 33, 0x00, 0xB3, 7, 90}) +
                   B({0x00, 0xB3, 10, 20}) + Note(10, 3, 36, 80, 500) + Note(5, 3, 38, 81, 20)) +
             Track(Meta(0, 0x03, "Drums") + B({0x00, 0xC9, 0}) + Note(0, 9, 35, 127, 1) + Note(287, 9, 38, 90, 1))},
        {"controllers in the bars, running status, notes across bar lines",
         Header(1, 1, 480) + Track(Meta(0, 0x51, B({0x07, 0xA1, 0x20})) + B({0x00, 0x91, 60, 100, 0x00, 62, 90}) +
                                   B({0x83, 0x60, 0xB1, 64, 127, 0x81, 0x70, 0xE1, 0x00, 0x40}) +
                                   B({0x8F, 0x00, 60, 0, 0x00, 0x81, 62, 64}) + B({0x00, 0xD1, 30}))},
        {"meta and system-exclusive events in the middle move the time",
         Header(1, 1, 96) + Track(Note(0, 2, 60, 64, 10) + Meta(480, 0x01, "text") + B({0x30, 0xF0, 0x02, 0x7E, 0xF7}) +
                                  Note(20, 2, 61, 64, 10))},
        {"missing note-offs end where the track ends; a note-on while sounding ends it",
         Header(1, 1, 96) + Track(B({0x00, 0x90, 60, 100, 0x10, 0x90, 60, 100, 0x10, 0x90, 64, 50}) +
                                  B({0x20, 0x80, 64, 0}) + B({0x30, 0xB0, 1, 1}))},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> summary = ExpectRoundTrip(c.file, c.what);
        EXPECT_GT(summary.size(), 7u) << c.what;
    }
}

TEST(RoundTrip, ASongBuiltInTheModel)
{
    TSong song(0);
    song.SetDivision(120);
    song.SetMeterUp(4);
    song.SetTempo(90);
    song.SetName("Built");
    song.SetCopyWrite("nobody");
    TTrack* a = song.AppNewTrack();
    a->SetName("Built"); // the first track is named after the song when read
    a->SetChannel(1);
    a->SetProgram(19);
    a->AppNewCtrl(0, 0xB0, 7, 100);
    TNote* held = a->AppNewNote(0, 48, 70);
    a->InsertNoteOff(2000, a->AppNewNote(30, 52, 71));
    a->InsertNoteOff(100, held);
    TTrack* b = song.AppNewTrack();
    b->SetName("Second");
    b->SetInstrument("Organ");
    b->SetChannel(16);
    b->AppNewCtrl(480, 0xE0, 0, 64);
    b->InsertNoteOff(1, b->AppNewNote(0, 127, 127));
    song.SetLength();

    const ReadResult r = ReadSmf(Save(song));
    ASSERT_EQ(r.code, 0);
    // The names, notice, instrument and program written from the song's fields come back as
    // the file's own events (kept, and a starting program change): compared without them.
    std::vector<std::string> back = Summary(*r.song);
    std::erase_if(back, [](const std::string& e) { return e.rfind("  K ", 0) == 0 || e.rfind("  S c0", 0) == 0; });
    EXPECT_EQ(back, Summary(song));
    EXPECT_EQ(Events(*r.song->GetTrack(0))[0], "K 0 ff02 6");
}

TEST(RoundTrip, FilesMadeByCsvmidi)
{
    if (!HaveTool("csvmidi") || !HaveTool("midicsv"))
        GTEST_SKIP() << "csvmidi and midicsv (Debian package midicsv) are not installed; "
                        "scripts/install-deps.sh installs them";
    const std::string tracks1 =
        "1, 0, Start_track\n1, 0, Title_t, \"Made by csvmidi\"\n1, 0, Copyright_t, \"(c) someone\"\n"
        "1, 0, Time_signature, 3, 2, 24, 8\n1, 0, Tempo, 500000\n1, 0, End_track\n"
        "2, 0, Start_track\n2, 0, Title_t, \"Piano\"\n2, 0, Instrument_name_t, \"Grand\"\n"
        "2, 0, Program_c, 1, 0\n2, 0, Control_c, 1, 7, 100\n2, 0, Note_on_c, 1, 60, 90\n"
        "2, 96, Note_off_c, 1, 60, 0\n2, 96, Note_on_c, 1, 64, 80\n2, 100, Control_c, 1, 64, 127\n"
        "2, 150, Pitch_bend_c, 1, 9000\n2, 400, Note_on_c, 1, 64, 0\n2, 400, Channel_aftertouch_c, 1, 40\n"
        "2, 500, Text_t, \"in the middle\"\n2, 510, Note_on_c, 1, 67, 70\n2, 1500, Note_off_c, 1, 67, 64\n"
        "2, 1500, End_track\n";
    const std::string tracks2 = "3, 0, Start_track\n3, 0, Title_t, \"Drums\"\n3, 0, Program_c, 9, 0\n"
                                "3, 0, Note_on_c, 9, 36, 127\n3, 0, Note_on_c, 9, 42, 100\n"
                                "3, 48, Note_off_c, 9, 36, 0\n3, 48, Note_off_c, 9, 42, 0\n"
                                "3, 300, System_exclusive, 3, 65, 16, 247\n3, 310, Note_on_c, 9, 38, 110\n"
                                "3, 330, Note_off_c, 9, 38, 0\n3, 330, End_track\n";
    struct Case {
        const char* what;
        std::string csv;
    };
    const Case cases[] = {
        {"a conductor track and one instrument", "0, 0, Header, 1, 2, 96\n" + tracks1 + "0, 0, End_of_file\n"},
        {"three tracks, drums with system exclusive, division 480",
         "0, 0, Header, 1, 3, 480\n" + tracks1 + tracks2 + "0, 0, End_of_file\n"},
    };
    for (const Case& c : cases) {
        const std::string csv = TempPath("in.csv"), mid = TempPath("in.mid"), out = TempPath("out.mid");
        WriteBytes(csv, c.csv);
        ASSERT_EQ(Shell("csvmidi " + csv + " " + mid), 0) << c.what;
        const std::vector<std::string> summary = ExpectRoundTrip(ReadBytesOf(mid), c.what);
        ASSERT_GT(summary.size(), 8u) << c.what;
        EXPECT_EQ(summary[3], "name Made by csvmidi") << c.what;
        EXPECT_EQ(summary[2], "tempo 120") << c.what;

        // The independent reader reads the written file as well, with the same notes.
        const ReadResult read = ReadSmf(ReadBytesOf(mid));
        WriteBytes(out, Save(*read.song));
        const std::string count = " | grep -c -E 'Note_on_c, [0-9]+, [0-9]+, [1-9]'";
        EXPECT_EQ(Shell("midicsv " + out + " >/dev/null"), 0) << c.what;
        EXPECT_EQ(Shell("test \"$(midicsv " + out + count + ")\" = \"$(midicsv " + mid + count + ")\""), 0) << c.what;
        for (const std::string& p : {csv, mid, out})
            std::remove(p.c_str());
    }
}

namespace {
// The channel messages at tick 0 of every track chunk of a file, as hex bytes, in file order.
std::vector<std::string> TickZeroMessages(const std::string& file)
{
    std::vector<std::string> out;
    int chunk = 0;
    for (const auto& [id, body] : Chunks(file)) {
        if (id != "MTrk")
            continue;
        for (const FileEvent& e : ParseTrack(body)) {
            if (e.tick != 0 || e.bytes.empty() || (static_cast<unsigned char>(e.bytes[0]) & 0xF0) != 0xB0)
                continue;
            std::string hex = std::to_string(chunk) + ":";
            for (unsigned char b : e.bytes) {
                char two[4];
                std::snprintf(two, sizeof two, " %02x", b);
                hex += two;
            }
            out.push_back(hex);
        }
        ++chunk;
    }
    return out;
}
} // namespace

TEST(RoundTrip, StartingControllersKeepTheFileOrder)
{
    // Pitch-bend range: RPN 0 (101 0, 100 0), then 12 semitones (6 12, 38 0), and a volume.
    const std::string rpn = B({0x00, 0xB0, 101, 0, 0x00, 100, 0, 0x00, 6, 12, 0x00, 38, 0, 0x00, 7, 90});
    const std::string file = Header(1, 1, 96) + Track(rpn + Note(0, 0, 60, 100, 96));
    const ReadResult r = ReadSmf(file);
    ASSERT_EQ(r.code, 0);
    const std::string written = Save(*r.song);
    EXPECT_EQ(TickZeroMessages(written),
              (std::vector<std::string>{"0: b0 65 00", "0: b0 64 00", "0: b0 06 0c", "0: b0 26 00", "0: b0 07 5a"}));
    EXPECT_EQ(Save(*ReadSmf(written).song), written);
}

TEST(RoundTrip, RealSongsWrittenTwiceGiveTheSameBytes)
{
    const std::string dir = "/usr/share/planetblupi/music/";
    if (!std::ifstream(dir + "music004.mid"))
        GTEST_SKIP() << dir << " is missing (Debian package planetblupi-music-midi; scripts/install-deps.sh installs it)";
    for (int i = 0; i <= 9; ++i) {
        const std::string name = dir + "music00" + std::to_string(i) + ".mid";
        const std::string original = ReadBytesOf(name);
        const ReadResult first = ReadSmf(original);
        ASSERT_EQ(first.code, 0) << name;
        const std::string once = Save(*first.song);
        const ReadResult second = ReadSmf(once);
        ASSERT_EQ(second.code, 0) << name;
        EXPECT_EQ(Save(*second.song), once) << name;
        EXPECT_EQ(Summary(*second.song), Summary(*first.song)) << name;
        // The controllers a track starts with are written in the order the file gave them.
        EXPECT_EQ(TickZeroMessages(once), TickZeroMessages(original)) << name;
    }
}

TEST(RoundTrip, TheLastTrackKeepsItsBarsToItsEndOfTrack)
{
    // Division 96 and no time signature: 4/4, a bar of 384 ticks. The last track keeps its bars
    // up to its end of track (the song's silence at the end), every other track ends with its
    // last bar that holds something; no bar begins at the end of track. Written, the last track
    // ends where its bars end when nothing else would bring back its last bar, and the file read
    // again has the same bars.
    struct Case {
        const char* what;
        std::string file;
        std::vector<Ticks> bars; // the song's, then each track's
        std::int64_t end;        // the written last track's end-of-track tick
    };
    const Case cases[] = {
        {"silence after the notes up to an end of track inside a bar",
         Header(1, 1, 96) + Chunk("MTrk", Note(0, 0, 60, 100, 96) + Eot(1000 - 96)), {3, 3}, 3 * 384},
        {"an end of track on a bar line begins no bar",
         Header(1, 1, 96) + Chunk("MTrk", Note(0, 0, 60, 100, 96) + Eot(768 - 96)), {2, 2}, 2 * 384},
        {"a last note-off on a bar line begins no bar",
         Header(1, 1, 96) + Chunk("MTrk", Note(0, 0, 60, 100, 384) + Eot(0)), {1, 1}, 384},
        {"a note at the end of track's tick has its bar",
         Header(1, 1, 96) + Chunk("MTrk", Note(768, 0, 60, 100, 0) + Eot(0)), {3, 3}, 768},
        {"an earlier track is trimmed to its notes, the last keeps its silence",
         Header(1, 2, 96) + Chunk("MTrk", Note(0, 0, 60, 100, 96) + Eot(2000)) +
             Chunk("MTrk", Meta(0, 0x03, "Two") + Note(0, 1, 62, 100, 96) + Eot(4 * 384 - 96)),
         {4, 1, 4}, 4 * 384},
        // 255/4 at 32767 ticks a beat: bars of 8355585 ticks, so that a gap longer than a delta
        // time (0x0FFFFFFF) is a few bars. The writer bridges such a gap with empty
        // sequencer-specific events, which the song read back keeps: the end of track comes
        // where the song read back and saved again puts it too.
        {"silence longer than a delta time: the end of track comes with the last part of the gap",
         Header(1, 1, 32767) + Chunk("MTrk", Meta(0, 0x58, B({255, 2, 24, 8})) + Note(0, 0, 60, 100, 1) + Eot(0x0FFFFFFF)),
         {33, 33}, 0x10000000},
        {"silence longer than a delta time whose last part begins on the last bar's line",
         Header(1, 2, 32767) + Track(Meta(0, 0x58, B({255, 2, 24, 8}))) +
             Chunk("MTrk", Meta(0, 0x03, "Two") + Note(0, 0, 60, 100, 7298850) + Vlq(268000000) + B({0xF8}) +
                               Eot(1000000)), // a clock byte has no place in a file: dropped
         {34, 0, 34}, 33 * 8355585},
        {"a note after a gap longer than a delta time carries its status byte after the bridge",
         Header(1, 1, 32767) + Chunk("MTrk", Meta(0, 0x58, B({255, 2, 24, 8})) + B({0x00, 0x90, 60, 100, 0x01, 0x90, 60, 0}) +
                                              Vlq(0x0FFFFFFF) + B({0xF8}) + Note(5, 0, 62, 100, 1) + Eot(0)),
         {33, 33}, 0x10000006},
        {"an empty last track",
         Header(1, 2, 96) + Track(Note(0, 0, 60, 100, 500)) + Track(Meta(0, 0x03, "Two")), {2, 2, 0}, 0},
    };
    auto bars = [](const TSong& s) {
        std::vector<Ticks> out{s.GetBarsNum()};
        for (int i = 0; i < s.GetTracksNum(); ++i)
            out.push_back(s.GetTrack(i)->GetBarsNum());
        return out;
    };
    for (const Case& c : cases) {
        const ReadResult first = ReadSmf(c.file);
        ASSERT_EQ(first.code, 0) << c.what;
        EXPECT_EQ(bars(*first.song), c.bars) << c.what;
        EXPECT_EQ(ModelProblems(*first.song), "") << c.what;
        const std::string written = Save(*first.song);
        const auto chunks = Chunks(written);
        ASSERT_FALSE(chunks.empty()) << c.what;
        const std::vector<FileEvent> last = ParseTrack(chunks.back().second);
        ASSERT_FALSE(last.empty()) << c.what;
        EXPECT_EQ(last.back().bytes, "\xFF\x2F") << c.what;
        EXPECT_EQ(last.back().tick, c.end) << c.what;
        const ReadResult second = ReadSmf(written);
        ASSERT_EQ(second.code, 0) << c.what;
        EXPECT_EQ(bars(*second.song), c.bars) << c.what;
        // A bridge the writer put in (an empty sequencer-specific event) comes back as a kept event.
        const std::vector<std::string> once = Summary(*first.song);
        std::vector<std::string> again = Summary(*second.song);
        std::erase_if(again, [&once](const std::string& e) {
            return e.rfind("  K ", 0) == 0 && e.ends_with(" ff7f 0") && std::find(once.begin(), once.end(), e) == once.end();
        });
        EXPECT_EQ(again, once) << c.what;
        EXPECT_EQ(Save(*second.song), written) << c.what;
    }
}
