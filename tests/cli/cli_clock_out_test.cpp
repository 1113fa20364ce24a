// zelmora --play --clock-out N, run as a program: MIDI clock to "Capture" (Start, 24 clocks a
// quarter note at their times, Stop), on the song's own output or on a second one; and the
// statuses of a wrong clock output: 64 for output 0, a number not listed or no number, 69 for
// a port that does not open, each with one clear line.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "read_harness.h"
#include "run_program.h"
#include "smf_bytes.h"

using namespace smf;

namespace {

struct Captured {
    std::uint64_t micros;
    std::string bytes; // "F8", "90 3C 64"
};

std::vector<Captured> ReadCapture(const std::string& path)
{
    std::vector<Captured> out;
    std::istringstream in(ReadBytesOf(path));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t space = line.find(' ');
        out.push_back({std::stoull(line.substr(0, space)), line.substr(space + 1)});
    }
    return out;
}

// The number --devices gives output `name` under env; -1 when it lists none.
int OutputNumber(const std::vector<std::string>& env, const std::string& name)
{
    const ProgramRun r = RunZelmora({"--devices"}, env);
    for (const std::string& line : r.OutLines()) {
        int n = -1;
        char rest[256] = {};
        if (std::sscanf(line.c_str(), "output %d %255[^\n]", &n, rest) == 2 && name == rest)
            return n;
    }
    return -1;
}

// Division 96, 120 beats a minute, 4/4 (no meter given): a note of two quarters in one bar.
std::string TwoQuarters()
{
    const std::string path = TempPath("clock_song.mid");
    WriteBytes(path, Header(1, 2, 96) + Track(Meta(0, 0x51, B({0x07, 0xA1, 0x20}))) + Track(Note(0, 0, 60, 100, 192)));
    return path;
}

} // namespace

TEST(ClockOut, PlaySendsStartClocksAndStopToTheSongsOutputAndASecondOne)
{
    const std::string capture = TempPath("clock_capture.txt");
    const std::vector<std::string> env{"ZELMORA_SOUNDFONT=/nonexistent.sf2", "ZELMORA_MIDI_CAPTURE=" + capture,
                                       "ZELMORA_MIDI_LOOPBACK=1"};
    const int out = OutputNumber(env, "Capture"), loop = OutputNumber(env, "Loopback");
    ASSERT_GT(out, 0);
    ASSERT_GT(loop, 0);
    const std::string song = TwoQuarters();
    struct Case {
        std::vector<std::string> args;
        bool notes; // the song's note reaches Capture too
    };
    const Case cases[] = {
        {{"--play", song, "--output", std::to_string(out), "--clock-out", std::to_string(out)}, true},
        {{"--play", song, "--output", std::to_string(loop), "--clock-out", std::to_string(out)}, false},
        {{"--play", song, "--output", std::to_string(loop), "--clock-out", std::to_string(loop), "--clock-out",
          std::to_string(out)},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[3] + " " + c.args.back());
        std::remove(capture.c_str());
        const ProgramRun r = RunZelmora(c.args, env);
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> transport;
        std::vector<std::uint64_t> clocks;
        int notes = 0;
        for (const Captured& m : ReadCapture(capture)) {
            if (m.bytes == "F8")
                clocks.push_back(m.micros);
            else if (m.bytes[0] == 'F')
                transport.push_back(m.bytes);
            else
                notes += m.bytes == "90 3C 64";
        }
        EXPECT_EQ(transport, (std::vector<std::string>{"FA", "FC"}));
        EXPECT_EQ(notes, c.notes ? 1 : 0);
        // The song's one bar of 4/4: clocks 0 .. 96, the last at its end; 500 ms a quarter.
        ASSERT_EQ(clocks.size(), 97u);
        for (int q = 0; q < 4; ++q)
            EXPECT_NEAR(double(clocks[24 * (q + 1)] - clocks[24 * q]), 500e3, 30e3) << "quarter " << q;
    }
    std::remove(capture.c_str());
    std::remove(song.c_str());
}

TEST(ClockOut, WrongClockOutputsAreRefusedWithOneLine)
{
    const std::string song = TwoQuarters();
    const std::string capture = TempPath("clock_capture2.txt");
    const std::vector<std::string> devices{"ZELMORA_SOUNDFONT=/nonexistent.sf2", "ZELMORA_MIDI_CAPTURE=" + capture};
    // Capture into a folder that is not there: listed, but it does not open.
    const std::vector<std::string> broken{"ZELMORA_SOUNDFONT=/nonexistent.sf2",
                                          "ZELMORA_MIDI_CAPTURE=/nonexistent-folder/capture.txt", "ZELMORA_MIDI_LOOPBACK=1"};
    const int brokenCapture = OutputNumber(broken, "Capture"), loop = OutputNumber(broken, "Loopback");
    ASSERT_GT(brokenCapture, 0);
    ASSERT_GT(loop, 0);
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        int status;
        std::string line;
    };
    const Case cases[] = {
        {{"--play", song, "--output", "1", "--clock-out", "0"}, devices, 64,
         "zelmora: clock-out 0: the built-in synth takes no MIDI clock"},
        {{"--play", song, "--output", "1", "--clock-out", "7"}, devices, 64,
         "zelmora: clock-out 7: no such output (zelmora --devices lists them)"},
        {{"--play", song, "--output", "1", "--clock-out", "1", "--clock-out", "x"}, devices, 64,
         "zelmora: clock-out x: not a device number"},
        {{"--play", song, "--output", "1", "--clock-out"}, devices, 64, "zelmora: --play: unknown option or missing value"},
        {{"--play", song, "--output", std::to_string(loop), "--clock-out", std::to_string(brokenCapture)}, broken, 69,
         "zelmora: clock-out " + std::to_string(brokenCapture) + " (Capture) does not open (error 6)"},
    };
    for (const Case& c : cases) {
        std::string what;
        for (const std::string& a : c.args)
            what += a + " ";
        SCOPED_TRACE(what);
        const ProgramRun r = RunZelmora(c.args, c.env);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.ErrLines().size(), 1u) << r.err;
        EXPECT_EQ(r.err.rfind(c.line, 0), 0u) << r.err;
    }
    std::remove(capture.c_str());
    std::remove(song.c_str());
}
