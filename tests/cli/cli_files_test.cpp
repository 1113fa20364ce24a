// zelmora --listing, --convert, --devices and wrong arguments, run as a program.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_check.h"
#include "read_harness.h"
#include "run_program.h"
#include "smf_bytes.h"

using namespace smf;

namespace {

// Format 1, division 96, two tracks: a first track with the song's name, a tempo of 500000
// microseconds a quarter and a program change on channel 0, and a "Lead" track on channel 1 with
// two controller changes and two notes, one starting 20 ticks after the other ends, so a round
// trip has names, tempo, program, controllers and timing to keep.
const std::string kSong = Header(1, 2, 96) +
                          Track(Meta(0, 0x03, "Tune") + Meta(0, 0x51, B({0x07, 0xA1, 0x20})) + B({0x00, 0xC0, 5})) +
                          Track(Meta(0, 0x03, "Lead") + B({0x00, 0xB1, 7, 100}) + Note(0, 1, 60, 100, 96) +
                                B({0x10, 0xB1, 10, 30}) + Note(20, 1, 64, 90, 300));

// Writes bytes to a temporary file and gives back its path; callers remove it when done.
std::string FileWith(const std::string& bytes)
{
    const std::string path = TempPath("in.mid");
    WriteBytes(path, bytes);
    return path;
}

// What a round trip must keep, as text.
std::vector<std::string> Summary(const TSong& s)
{
    // The first line holds the song-wide values (division, meter numerator, tempo, name); then
    // each track gives one line of name, channel and program, followed by its events as Events
    // renders them, so two songs match only when every track and event matches in order.
    std::vector<std::string> out{std::to_string(s.GetDivision()) + " " + std::to_string(s.GetMeterUp()) + " " +
                                 std::to_string(s.GetTempo()) + " " + s.GetName()};
    for (int i = 0; i < s.GetTracksNum(); ++i) {
        const TTrack& t = *s.GetTrack(i);
        out.push_back(std::string(t.GetName()) + " " + std::to_string(t.GetChannel()) + " " +
                      std::to_string(t.GetProgram()));
        for (const std::string& e : Events(t))
            out.push_back(e);
    }
    return out;
}

} // namespace

// Each case pairs an input with the exit status the reader's code gives it, plus whether a listing
// still reaches stdout; the malformed inputs still list what was read before the error.
TEST(CommandLine, ListingLinesAndExitCodes)
{
    struct Case {
        const char* what;
        std::string path;
        int status;
        bool listed;       // stdout is the reader's listing of the file
        int errorLines;
    };
    const Case cases[] = {
        {"a song", FileWith(kSong), 0, true, 0},
        {"no header", FileWith("RIFF and nothing else"), 1, true, 1},
        {"format 0", FileWith(Header(0, 1, 96) + Track("")), 2, true, 1},
        {"a missing file", TempPath("missing.mid"), 8, false, 1},
    };
    for (const Case& c : cases) {
        const ProgramRun r = RunZelmora({"--listing", c.path});
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
        EXPECT_EQ(int(r.ErrLines().size()), c.errorLines) << c.what << "\n" << r.err;
        // A failure's one line names the file it is about.
        if (c.errorLines) {
            EXPECT_NE(r.err.find(c.path), std::string::npos) << c.what;
        }
        if (c.listed) {
            // The program's listing must match the in-process reader's listing of the same bytes
            // line for line.
            EXPECT_EQ(r.OutLines(), ReadSmf(ReadBytesOf(c.path)).lines) << c.what;
            EXPECT_FALSE(r.out.empty()) << c.what;
        } else {
            EXPECT_EQ(r.out, "") << c.what;
        }
        std::remove(c.path.c_str());
    }
}

TEST(CommandLine, ConvertRoundTrip)
{
    const std::string in = FileWith(kSong), out = TempPath("out.mid"), again = TempPath("again.mid");
    const ProgramRun r = RunZelmora({"--convert", in, out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The original bytes read in-process are the reference that the converted file is held to.
    const ReadResult first = ReadSmf(kSong), second = ReadSmf(ReadBytesOf(out));
    ASSERT_EQ(second.code, 0);
    EXPECT_EQ(Summary(*second.song), Summary(*first.song));
    // Converting the converted file gives the same bytes.
    ASSERT_EQ(RunZelmora({"--convert", out, again}).status, 0);
    EXPECT_EQ(ReadBytesOf(again), ReadBytesOf(out));
    for (const std::string& p : {in, out, again})
        std::remove(p.c_str());
}

TEST(CommandLine, ConvertFailuresLeaveNoFile)
{
    const std::string in = FileWith(kSong), out = TempPath("never.mid");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        // Empty where the output path lies in a folder that is not there and so cannot be created.
        std::string left; // the path that must not exist after
    };
    const Case cases[] = {
        {"missing input", {"--convert", TempPath("missing.mid"), out}, 8, out},
        {"input not a MIDI file", {"--convert", FileWith("text"), out}, 1, out},
        {"output in a missing folder", {"--convert", in, TempPath("nodir") + "/x.mid"}, 8, ""},
    };
    for (const Case& c : cases) {
        const ProgramRun r = RunZelmora(c.args);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.ErrLines().size(), 1u) << c.what << "\n" << r.err;
        if (!c.left.empty()) {
            // Reading it must give nothing: a failed conversion leaves no output behind.
            EXPECT_EQ(ReadBytesOf(c.left), "") << c.what;
        }
    }
    std::remove(in.c_str());
}

TEST(CommandLine, DevicesAsTheMenuNumbersThem)
{
    const std::string capture = TempPath("capture.txt"), replay = TempPath("replay.txt");
    // One replay line in the capture format: a time in microseconds, then the message bytes.
    WriteBytes(replay, "100 90 3C 64\n");
    const ProgramRun r = RunZelmora({"--devices"}, {"ZELMORA_MIDI_CAPTURE=" + capture, "ZELMORA_MIDI_REPLAY=" + replay,
                                                    "ZELMORA_SOUNDFONT=/nonexistent.sf2"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Without the built-in synth, output 0 does not exist and the first other output is 1.
    EXPECT_EQ(r.OutLines(), (std::vector<std::string>{"output 1 Capture", "input 0 Replay"}));
    std::remove(replay.c_str());
    std::remove(capture.c_str());
}

// Unknown options, missing values and extra words all end with status 64, nothing on stdout and
// exactly one line on stderr.
TEST(CommandLine, WrongArgumentsAreOneLineAndStatus64)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--nonsense"}, {"--listing"}, {"--convert", "a.mid"}, {"--play", "a.mid", "--speed", "2"},
        {"--record", "out.mid", "--seconds"}, {"--devices", "extra"}, {"--render", "a.mid"},
    };
    for (const auto& args : cases) {
        const ProgramRun r = RunZelmora(args);
        EXPECT_EQ(r.status, 64) << args[0];
        EXPECT_EQ(r.ErrLines().size(), 1u) << args[0] << "\n" << r.err;
        EXPECT_EQ(r.out, "") << args[0];
    }
}
