// Files come back as they were: every system-exclusive and meta event, every channel on its
// own channel, note-offs with their release velocity and in first-in-first-out order, nothing
// added. Each fixture is read, written and read again; the written file is compared with the
// fixture through the tests' own parser (not the program's reader), and a second save must give
// the same bytes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_check.h"
#include "read_harness.h"
#include "smf_bytes.h"
#include "smf_parse.h"

using namespace smf;

namespace {

std::string Save(TSong& song)
{
    TTestIO io(&song);
    const std::string path = TempPath("kept.mid");
    EXPECT_EQ(io.SaveFile(path.c_str()), 0);
    std::string bytes = ReadBytesOf(path);
    std::remove(path.c_str());
    return bytes;
}

bool StartsWith(const std::string& s, const char* prefix, std::size_t n) { return s.compare(0, n, prefix, n) == 0; }

// The messages of each track chunk, with times absolute and running status resolved, without
// the song's maps (tempo, time signature: another part of the program writes those) and the
// end of track.
std::vector<std::vector<FileEvent>> Messages(const std::string& file)
{
    std::vector<std::vector<FileEvent>> tracks;
    for (const auto& [id, body] : Chunks(file)) {
        if (id != "MTrk")
            continue;
        std::vector<FileEvent> kept;
        for (const FileEvent& e : ParseTrack(body))
            if (!StartsWith(e.bytes, "\xFF\x51", 2) && !StartsWith(e.bytes, "\xFF\x58", 2) &&
                !StartsWith(e.bytes, "\xFF\x2F", 2))
                kept.push_back(e);
        tracks.push_back(kept);
    }
    return tracks;
}

std::string Show(const std::vector<FileEvent>& events)
{
    std::string out;
    for (const FileEvent& e : events) {
        out += std::to_string(e.tick) + ":";
        for (unsigned char c : e.bytes) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x", c);
            out += hex;
        }
        out += " ";
    }
    return out;
}

// Reads fixture, saves it, and checks that the file written holds the fixture's messages, track
// for track, at their ticks and in their order, with nothing added but an empty track name
// where the fixture's track had none; that reading and saving that file gives the same bytes.
// Returns the first song read.
ReadResult ExpectKept(const std::string& fixture, const std::string& what)
{
    ReadResult first = ReadSmf(fixture);
    EXPECT_EQ(first.code, 0) << what;
    const std::string written = Save(*first.song);
    const auto in = Messages(fixture);
    auto out = Messages(written);
    EXPECT_EQ(out.size(), in.size()) << what;
    for (std::size_t t = 0; t < in.size() && t < out.size(); ++t) {
        bool named = false;
        for (const FileEvent& e : in[t])
            named = named || StartsWith(e.bytes, "\xFF\x03", 2);
        if (!named && !out[t].empty() && out[t][0].tick == 0 && out[t][0].bytes == "\xFF\x03")
            out[t].erase(out[t].begin()); // the one event the writer may add
        EXPECT_EQ(Show(out[t]), Show(in[t])) << what << ", track " << t;
    }
    const ReadResult second = ReadSmf(written);
    EXPECT_EQ(second.code, 0) << what;
    EXPECT_EQ(ModelProblems(*second.song), "") << what;
    EXPECT_EQ(Save(*second.song), written) << what << ": the second save differs";
    return first;
}

std::string Bytes(int n, int first)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += static_cast<char>((first + i) & 0x7F);
    return s;
}

std::string File(const std::vector<std::string>& bodies)
{
    std::string file = Header(1, static_cast<int>(bodies.size()), 96);
    for (const std::string& body : bodies)
        file += Track(body);
    return file;
}

} // namespace

struct TFixture {
    const char* what;
    std::string file;
};

// One small file per thing a file may hold that the song keeps.
std::vector<TFixture> Fixtures()
{
    const std::string longSysEx = B({0xF0}) + Vlq(301) + Bytes(300, 0x11) + B({0xF7});
    return {
        {"system exclusive, F0 and F7 forms",
         File({B({0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}) + Note(0, 0, 60, 100, 10) + Vlq(10) + longSysEx +
               B({0x05, 0xF0, 0x03, 0x43, 0x12, 0x00}) + B({0x02, 0xF7, 0x02, 0x34, 0xF7}) + B({0x00, 0xF7, 0x01, 0xF6}) +
               Note(3, 0, 62, 90, 7)})},
        {"every meta kind",
         File({Meta(0, 0x03, "Song") + Meta(0, 0x02, "(c) me") + Meta(0, 0x01, "hello") + Meta(0, 0x00, B({0x00, 0x01})) +
                   Meta(0, 0x7F, B({0x00, 0x00, 0x41})) + Meta(0, 0x59, B({0x02, 0x00})) + Note(0, 0, 60, 100, 20) +
                   Meta(0, 0x05, "la") + Meta(4, 0x06, "Verse") + Meta(0, 0x07, "cue") + Meta(1, 0x08, "Piano") +
                   Meta(1, 0x09, "Dev") + Meta(1, 0x20, B({0x00})) + Meta(1, 0x21, B({0x01})) + Meta(1, 0x60, "xyz") +
                   Meta(1, 0x04, "Instr") + Meta(1, 0x0A, "other text"),
               Meta(0, 0x03, "Two") + Meta(0, 0x04, "Flute") + Note(0, 1, 70, 80, 5) + Meta(3, 0x05, "lo")})},
        {"running status", File({B({0x00, 0x90, 60, 100, 10, 60, 0, 0, 62, 90, 10, 62, 0, 0, 0xB0, 7, 100, 5, 10, 64})})},
        {"overlapping notes of one pitch with release velocities",
         File({B({0x00, 0x90, 60, 100, 10, 60, 80, 10, 0x80, 60, 20, 20, 60, 30, 0, 0x90, 64, 100, 5, 64, 0, 0, 64, 90,
                  0, 64, 91, 4, 0x80, 64, 1, 4, 64, 2})})},
        {"a track on two channels",
         File({Meta(0, 0x03, "A"),
               B({0x00, 0x91, 60, 100, 0, 0xB3, 7, 80, 0, 0xC3, 5, 10, 0x81, 60, 64, 0, 0x93, 62, 100, 10, 0x83, 62, 0, 0,
                  0xE1, 0, 64, 0, 0xC1, 9})})},
        {"a text event and long names",
         File({Meta(0, 0x01, "not a name") + Meta(0, 0x03, std::string(80, 'n')) + Note(0, 0, 60, 100, 10),
               Meta(0, 0x03, std::string(200, 't')) + Meta(5, 0x01, "text") + Meta(0, 0x03, "second name") +
                   Meta(0, 0x02, std::string(300, 'c')) + Note(0, 2, 50, 60, 10)})},
        {"a track without program change", File({Note(0, 0, 60, 100, 10), Note(0, 1, 61, 100, 10)})},
    };
}

TEST(KeptEvents, EachFixtureComesBackWhole)
{
    for (const TFixture& c : Fixtures())
        ExpectKept(c.file, c.what);
}

// The same, checked with mido (an independent reader), on the fixtures and on real songs.
TEST(KeptEvents, AnIndependentReaderFindsEveryMessageBack)
{
    if (std::system("/usr/bin/python3 -c 'import mido' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-mido is needed (scripts/install-deps.sh installs it)";
    std::vector<std::pair<std::string, std::string>> files;
    for (const TFixture& c : Fixtures())
        files.emplace_back(c.what, c.file);
    for (int i = 0; i <= 9; ++i) {
        const std::string song = "/usr/share/planetblupi/music/music00" + std::to_string(i) + ".mid";
        if (std::ifstream(song))
            files.emplace_back(song, ReadBytesOf(song));
    }
    for (const auto& [what, bytes] : files) {
        const ReadResult r = ReadSmf(bytes);
        ASSERT_EQ(r.code, 0) << what;
        const std::string in = TempPath("mido_in.mid"), out = TempPath("mido_out.mid");
        WriteBytes(in, bytes);
        WriteBytes(out, Save(*r.song));
        const int status = std::system(("/usr/bin/python3 " MIDIFILE_TEST_DIR "/kept_mido.py " + in + " " + out).c_str());
        EXPECT_EQ(status, 0) << what;
        std::remove(in.c_str());
        std::remove(out.c_str());
    }
}


TEST(KeptEvents, NamesAreTheFilesWholeBytesAndATextIsNoName)
{
    const std::string longName(80, 'n');
    const ReadResult r = ExpectKept(File({Meta(0, 0x01, "not a name") + Meta(0, 0x03, longName),
                                          Meta(0, 0x01, "text") + Meta(0, 0x03, "Two") + Note(0, 1, 60, 100, 4)}),
                                    "names");
    ASSERT_EQ(r.code, 0);
    // The windows show a copy cut to 51 characters; the title is the first track's name.
    EXPECT_EQ(std::string(r.song->GetName()), std::string(51, 'n'));
    EXPECT_EQ(std::string(r.song->GetTrack(0)->GetName()), std::string(51, 'n'));
    EXPECT_EQ(std::string(r.song->GetTrack(1)->GetName()), "Two");

    // A name the musician edits replaces the kept one; the title and the first track's name
    // stay one text.
    r.song->GetTrack(0)->SetName("Edited");
    EXPECT_EQ(std::string(r.song->GetName()), "Edited");
    r.song->SetName("Title");
    EXPECT_EQ(std::string(r.song->GetTrack(0)->GetName()), "Title");
    const auto out = Messages(Save(*r.song));
    ASSERT_EQ(out.size(), 2u);
    int names = 0;
    for (const FileEvent& e : out[0])
        if (StartsWith(e.bytes, "\xFF\x03", 2)) {
            ++names;
            EXPECT_EQ(e.bytes.substr(2), "Title");
        }
    EXPECT_EQ(names, 1);
}

TEST(KeptEvents, ChannelsAndProgramsAsTheFileHasThem)
{
    const ReadResult r = ReadSmf(File({B({0x00, 0x92, 60, 100, 0, 0xB5, 7, 80, 10, 0x82, 60, 0})}));
    ASSERT_EQ(r.code, 0);
    TTrack& track = *r.song->GetTrack(0);
    EXPECT_EQ(track.GetChannel(), 3);
    EXPECT_FALSE(track.HasOwnProgram());
    std::string written = Save(*r.song);
    for (const FileEvent& e : ParseTrack(Chunks(written)[1].second))
        EXPECT_NE(static_cast<unsigned char>(e.bytes[0]) & 0xF0, 0xC0) << "a program change was added";

    // Changing the track's channel moves every channel message to it.
    ASSERT_TRUE(track.SetChannel(4));
    track.SetProgram(7);
    written = Save(*r.song);
    std::vector<std::string> statuses;
    for (const FileEvent& e : ParseTrack(Chunks(written)[1].second))
        if (static_cast<unsigned char>(e.bytes[0]) < 0xF0) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(e.bytes[0]));
            statuses.push_back(hex);
        }
    EXPECT_EQ(statuses, (std::vector<std::string>{"c3", "93", "b3", "83"}));
}

TEST(KeptEvents, TheReadersListingShowsEachKeptEvent)
{
    const ReadResult r = ReadSmf(File({B({0x00, 0xF0, 0x02, 0x01, 0xF7}) + Meta(4, 0x05, "la\x01la") +
                                       Meta(0, 0x59, B({0x01, 0x00})) + Meta(0, 0x03, "Name") +
                                       Meta(0, 0x03, "Again")}));
    ASSERT_EQ(r.code, 0);
    for (const char* line : {"0 SYSEX f0 KEPT: 2 BYTES", "4 META ff05 KEPT: 5 BYTES: la.la", "0 META ff59 KEPT: 2 BYTES",
                             "SONG NAME: Name", "0 META ff03 KEPT: 5 BYTES: Again"})
        EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), line), r.lines.end()) << line;
}
