// The exit statuses of every mode, one rule for all: 64 a wrong argument, 69 a device that is
// missing or does not open, the reader's code for a file that cannot be read, the writer's for
// a file that cannot be written, 74 for standard output that cannot be written, 130 after
// Ctrl+C; each failure is one line on standard error and nothing on standard output. And the
// short options -h and -V, which answer with or without a display.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "read_harness.h"
#include "run_program.h"
#include "smf_bytes.h"

using namespace smf;

TEST(Statuses, OneRuleForEveryMode)
{
    const std::string dir = TempPath("statuses");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    const std::string song = dir + "/song.mid", garbage = dir + "/garbage.mid", missing = dir + "/missing.mid";
    const std::string capture = dir + "/capture.txt", replay = dir + "/replay.txt", out = dir + "/out.mid";
    const std::string font = dir + "/bad.sf2", wav = dir + "/out.wav", longSong = dir + "/long.mid";
    WriteBytes(song, Header(1, 2, 96) + Track("") + Track(Note(0, 0, 60, 100, 48)));
    WriteBytes(longSong, Header(1, 2, 96) + Track("") + Track(Note(0, 0, 60, 100, 96 * 100)));
    WriteBytes(garbage, "this is not a MIDI file");
    WriteBytes(replay, "100 90 3C 64\n200 80 3C 00\n");
    WriteBytes(font, "RIFF, but no SoundFont in it");
    const std::vector<std::string> devices{"ZELMORA_SOUNDFONT=/nonexistent.sf2", "ZELMORA_MIDI_CAPTURE=" + capture,
                                           "ZELMORA_MIDI_REPLAY=" + replay};
    const std::vector<std::string> none{"ZELMORA_SOUNDFONT=/nonexistent.sf2"};
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        int status;
        std::string line; // the start of the one line on standard error ("": none expected)
        bool full = false;  // standard output is /dev/full
        bool ctrlC = false; // Ctrl+C once the first position is shown
    };
    const Case cases[] = {
        // Wrong arguments.
        {{"--play", song, "--output", "abc"}, devices, 64, "zelmora: output abc: not a device number"},
        {{"--play", song, "--output", "-1"}, devices, 64, "zelmora: output -1: not a device number"},
        {{"--record", out, "--input", "x"}, devices, 64, "zelmora: input x: not a device number"},
        {{"--record", dir + "/nowhere/out.mid", "--seconds", "2"}, devices, 64, "zelmora: " + dir + "/nowhere/out.mid: cannot be written"},
        {{"--play"}, devices, 64, "zelmora: --play takes 1 file name"},
        // Devices that are missing or do not open.
        {{"--play", song, "--output", "7"}, devices, 69, "zelmora: output 7: no such device"},
        {{"--play", song, "--output", "1", "--clock-in", "5"}, devices, 64, "zelmora: clock-in 5: no such input"},
        {{"--play", song, "--output", "1", "--jack-transport", "sometimes"}, devices, 64,
         "zelmora: jack-transport sometimes: follow or master"},
        {{"--play", song, "--output", "1", "--clock-in", "0", "--jack-transport", "follow"}, devices, 64,
         "zelmora: --clock-in and --jack-transport follow: the song follows one master at a time"},
        {{"--play", song, "--output", "1", "--jack-transport", "follow"},
         {"ZELMORA_SOUNDFONT=/nonexistent.sf2", "ZELMORA_MIDI_CAPTURE=" + capture, "JACK_NO_START_SERVER=1",
          "JACK_DEFAULT_SERVER=zelmora-statuses-no-server"},
         69, "zelmora: JACK transport: no JACK server is running"},
        {{"--play", song}, none, 69, "zelmora: no MIDI output device"},
        {{"--render", song, wav}, {"ZELMORA_SOUNDFONT=" + font}, 69, "zelmora: " + font + ": not a SoundFont"},
        // Files that cannot be read: the reader's code.
        {{"--listing", dir}, devices, 8, "zelmora: " + dir + ": not a regular file"},
        {{"--play", missing, "--output", "1"}, devices, 8, "zelmora: " + missing + ": No such file"},
        {{"--play", garbage, "--output", "1"}, devices, 1, "zelmora: " + garbage + ": not a MIDI file"},
        {{"--render", missing, wav}, devices, 8, "zelmora: " + missing + ": No such file"},
        {{"--render", garbage, wav}, devices, 1, "zelmora: " + garbage + ": not a MIDI file"},
        {{"--record", out, "--song", missing}, devices, 8, "zelmora: " + missing + ": No such file"},
        // Files that cannot be written: the writer's code.
        {{"--convert", song, dir}, devices, 8, "zelmora: " + dir + ": not written: it is a folder"},
        // Standard output that cannot be written.
        {{"--listing", song}, devices, 74, "zelmora: standard output cannot be written (No space left on device)", true},
        {{"--devices"}, devices, 74, "zelmora: standard output cannot be written (No space left on device)", true},
        {{"--version"}, devices, 74, "zelmora: standard output cannot be written (No space left on device)", true},
        {{"--help"}, devices, 74, "zelmora: standard output cannot be written (No space left on device)", true},
        // Ctrl+C.
        {{"--play", longSong, "--output", "1"}, devices, 130, "", false, true},
        {{"--record", out}, devices, 130, "", false, true},
    };
    for (const Case& c : cases) {
        std::string what;
        for (const std::string& a : c.args)
            what += a + " ";
        SCOPED_TRACE(what);
        RunningProgram p(c.args, c.env, c.full ? "/dev/full" : "");
        if (c.ctrlC) {
            EXPECT_TRUE(WaitFor([&] { return p.ErrSoFar().find("1:1") != std::string::npos; }, 30));
            p.Signal(SIGINT);
        }
        const ProgramRun r = p.Finish();
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, "");
        if (c.ctrlC)
            continue; // the positions shown are the only lines
        EXPECT_EQ(r.ErrLines().size(), 1u) << r.err;
        EXPECT_EQ(r.err.rfind(c.line, 0), 0u) << r.err;
    }
    // The take recorded until Ctrl+C was saved all the same.
    EXPECT_EQ(ReadBytesOf(out).substr(0, 4), "MThd");
    std::filesystem::remove_all(dir);
}

// -h and -V are --help and --version, also where a display is at hand (the window program
// would otherwise start and take them as file names).
TEST(Statuses, ShortHelpAndVersionWithOrWithoutADisplay)
{
    const ProgramRun help = RunZelmora({"--help"}), version = RunZelmora({"--version"});
    ASSERT_EQ(help.status, 0);
    ASSERT_EQ(version.status, 0);
    for (const std::vector<std::string>& env :
         {std::vector<std::string>{}, std::vector<std::string>{"QT_QPA_PLATFORM=offscreen"}}) {
        SCOPED_TRACE(env.empty() ? "no display" : "offscreen display");
        for (const auto& [option, expected] : {std::pair{"-h", help.out}, std::pair{"-V", version.out}}) {
            RunningProgram p({option}, env);
            // The window program would run until it is closed: it is given a generous while.
            const bool ended = p.Ends(30);
            if (!ended)
                p.Signal(SIGKILL);
            EXPECT_TRUE(ended) << option << " started the window program";
            const ProgramRun r = p.Finish();
            EXPECT_EQ(r.status, 0) << option << "\n" << r.err;
            EXPECT_EQ(r.out, expected) << option;
            EXPECT_EQ(r.err, "") << option;
        }
    }
}
