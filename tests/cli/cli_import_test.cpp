// zelmora run as a program on what musicians' files hold: controllers a track starts with,
// played through the "Capture" output and converted, keep the file's order.
#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
