// zelmora run as a program on what musicians' files hold: controllers a track starts with,
// played through the "Capture" output and converted, keep the file's order; format 0 files are
// converted and played with one track per channel.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_check.h"
#include "read_harness.h"
#include "run_program.h"
#include "smf_bytes.h"
#include "smf_parse.h"

using namespace smf;

namespace {

std::string FileWith(const std::string& bytes, const std::string& stem = "in.mid")
{
    const std::string path = TempPath(stem);
    WriteBytes(path, bytes);
    return path;
}

// The messages a "Capture" file holds, as their hex bytes in lower case ("b0 65 00"), in the
// order sent.
std::vector<std::string> CapturedMessages(const std::string& path)
{
    std::vector<std::string> out;
    std::istringstream in(ReadBytesOf(path));
    for (std::string line; std::getline(in, line);) {
        const std::size_t space = line.find(' ');
        if (space == std::string::npos)
            continue;
        std::string bytes = line.substr(space + 1);
        for (char& c : bytes)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out.push_back(bytes);
    }
    return out;
}

std::string Hex(const std::string& bytes)
{
    std::string out;
    for (unsigned char b : bytes) {
        char two[4];
        std::snprintf(two, sizeof two, "%s%02x", out.empty() ? "" : " ", b);
        out += two;
    }
    return out;
}

// The settings that give the "Capture" output as output 1 and leave the built-in synth out.
std::vector<std::string> Capture(const std::string& path)
{
    return {"ZELMORA_SOUNDFONT=/nonexistent.sf2", "ZELMORA_MIDI_CAPTURE=" + path};
}

} // namespace

TEST(CommandLine, AStartingRpnSequenceIsPlayedAndWrittenInItsOrder)
{
    // The pitch-bend range of channel 3 set to 12 semitones: RPN 0 (101 0, 100 0), data entry
    // 12 (6 12, 38 0); then a volume. Any other order sets another parameter.
    const std::string rpn = B({0x00, 0xB2, 101, 0, 0x00, 100, 0, 0x00, 6, 12, 0x00, 38, 0, 0x00, 7, 100});
    const std::string in = FileWith(Header(1, 1, 96) + Track(rpn + Note(0, 2, 60, 100, 48)));
    const std::vector<std::string> order{"b2 65 00", "b2 64 00", "b2 06 0c", "b2 26 00", "b2 07 64"};

    const std::string capture = TempPath("capture.txt");
    const ProgramRun play = RunZelmora({"--play", in, "--output", "1"}, Capture(capture));
    ASSERT_EQ(play.status, 0) << play.err;
    std::vector<std::string> controllers;
    for (const std::string& m : CapturedMessages(capture))
        if (m.rfind("b2", 0) == 0)
            controllers.push_back(m);
    ASSERT_GE(controllers.size(), order.size());
    EXPECT_EQ(std::vector<std::string>(controllers.begin(), controllers.begin() + 5), order);

    const std::string out = TempPath("out.mid");
    const ProgramRun convert = RunZelmora({"--convert", in, out});
    ASSERT_EQ(convert.status, 0) << convert.err;
    std::vector<std::string> written;
    for (const auto& [id, body] : Chunks(ReadBytesOf(out)))
        for (const FileEvent& e : id == "MTrk" ? ParseTrack(body) : std::vector<FileEvent>{})
            if (e.tick == 0 && Hex(e.bytes).rfind("b2", 0) == 0)
                written.push_back(Hex(e.bytes));
    EXPECT_EQ(written, order);
    for (const std::string& p : {in, capture, out})
        std::remove(p.c_str());
}

namespace {

bool HaveTools()
{
    return std::system("command -v midicsv >/dev/null 2>&1 && command -v csvmidi >/dev/null 2>&1") == 0;
}

// Division 96: channels 1 and 3 in one track, pitch 60 on both at once, then pitch 64 on channel 3
// under running status; a tempo change at tick 48.
const std::string kFormat0 =
    Header(0, 1, 96) + Track(Meta(0, 0x03, "Duet") + B({0x00, 0xC0, 5, 0x00, 0x90, 60, 100, 0x00, 0x92, 60, 80}) +
                             B({0x10, 64, 70}) + Meta(0x20, 0x51, B({0x07, 0xA1, 0x20})) +
                             B({0x40, 0x80, 60, 0, 0x00, 0x82, 60, 0, 0x00, 64, 0}));

} // namespace

TEST(CommandLine, ConvertAndPlayOpenAFormat0FileWithOneTrackPerChannel)
{
    const std::string in = FileWith(kFormat0, "zero.mid"), out = TempPath("one.mid");
    const ProgramRun convert = RunZelmora({"--convert", in, out});
    ASSERT_EQ(convert.status, 0) << convert.err;
    EXPECT_EQ(convert.ErrLines(),
              std::vector<std::string>{"zelmora: " + in + ": format 0 file, split into a song track and 2 channel tracks"});
    const ReadResult r = ReadSmf(ReadBytesOf(out));
    ASSERT_EQ(r.code, 0);
    ASSERT_EQ(r.song->GetTracksNum(), 3);
    EXPECT_EQ(r.song->GetTrack(1)->GetChannel(), 1);
    // Each track with the empty name the writer gives it and the file's own program change.
    EXPECT_EQ(Events(*r.song->GetTrack(1)), (std::vector<std::string>{"K 0 ff03 0", "S c0 05 00", "N 0+112 60 100"}));
    EXPECT_EQ(r.song->GetTrack(2)->GetChannel(), 3);
    EXPECT_EQ(Events(*r.song->GetTrack(2)), (std::vector<std::string>{"K 0 ff03 0", "N 0+112 60 80", "N 16+96 64 70"}));

    // --listing lists the file as it is, with the reader's code.
    const ProgramRun listing = RunZelmora({"--listing", in});
    EXPECT_EQ(listing.status, 2);
    EXPECT_EQ(listing.OutLines(), ReadSmf(kFormat0).lines);

    // --play sends each channel's notes on its channel.
    const std::string capture = TempPath("capture.txt");
    const ProgramRun play = RunZelmora({"--play", in, "--output", "1"}, Capture(capture));
    ASSERT_EQ(play.status, 0) << play.err;
    ASSERT_FALSE(play.ErrLines().empty());
    EXPECT_NE(play.ErrLines()[0].find("format 0 file, split"), std::string::npos) << play.err;
    std::vector<std::string> notes;
    for (const std::string& m : CapturedMessages(capture))
        if (m[0] == '9' || m[0] == '8')
            notes.push_back(m);
    std::sort(notes.begin(), notes.end());
    // The note-offs as the file has them (note-offs, with their release velocity).
    ASSERT_EQ(notes.size(), 6u) << ::testing::PrintToString(notes);
    EXPECT_EQ(std::vector<std::string>(notes.begin() + 3, notes.end()),
              (std::vector<std::string>{"90 3c 64", "92 3c 50", "92 40 46"}));

    // A format 2 file stays refused.
    const std::string two = FileWith(Header(2, 1, 96) + Track(""), "two.mid");
    const ProgramRun refused = RunZelmora({"--convert", two, out});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.ErrLines(), std::vector<std::string>{"zelmora: " + two + ": not a format 1 MIDI file"});
    for (const std::string& p : {in, out, capture, two})
        std::remove(p.c_str());
}

TEST(CommandLine, ConvertOfARealSongMadeFormat0ByCsvmidiKeepsEveryNoteOnItsChannel)
{
    const std::string song = "/usr/share/planetblupi/music/music005.mid";
    if (!HaveTools() || !std::ifstream(song))
        GTEST_SKIP() << "midicsv and planetblupi-music-midi are needed; scripts/install-deps.sh installs them";
    const std::string zero = TempPath("zero.mid"), out = TempPath("one.mid");
    ASSERT_EQ(std::system((std::string(MIDIFILE_TEST_DIR "/make_format0.sh ") + song + " " + zero).c_str()), 0);
    const ProgramRun convert = RunZelmora({"--convert", zero, out});
    ASSERT_EQ(convert.status, 0) << convert.err;
    EXPECT_EQ(convert.ErrLines().size(), 1u) << convert.err;

    // The original's tracks each hold one channel: the converted file has them in channel order.
    const ReadResult original = ReadSmf(ReadBytesOf(song)), converted = ReadSmf(ReadBytesOf(out));
    ASSERT_EQ(converted.code, 0);
    std::map<int, std::vector<std::string>> byChannel;
    for (int t = 1; t < original.song->GetTracksNum(); ++t)
        byChannel[original.song->GetTrack(t)->GetChannel()] = Events(*original.song->GetTrack(t));
    ASSERT_EQ(converted.song->GetTracksNum(), 1 + int(byChannel.size()));
    int t = 1;
    std::size_t notes = 0;
    for (const auto& [channel, events] : byChannel) {
        const TTrack& track = *converted.song->GetTrack(t++);
        EXPECT_EQ(track.GetChannel(), channel);
        // The channel tracks' meta events (names, ports) are the song track's in the format 0
        // file, and the writer names each track: compared without the kept events.
        std::vector<std::string> got = Events(track), want = events;
        std::erase_if(got, [](const std::string& e) { return e[0] == 'K'; });
        std::erase_if(want, [](const std::string& e) { return e[0] == 'K'; });
        EXPECT_EQ(got, want) << "channel " << channel;
        notes += events.size();
    }
    EXPECT_GT(notes, 100u);
    std::remove(zero.c_str());
    std::remove(out.c_str());
}
