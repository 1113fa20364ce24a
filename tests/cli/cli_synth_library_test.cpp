// FluidSynth as the program loads it: only when a synth is made (reading and writing a song
// maps no libfluidsynth), and a FluidSynth library that cannot be used makes the built-in synth
// fail to open, with a line naming the library, never a crash.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "run_program.h"

namespace {

const std::string kSong = "/usr/share/planetblupi/music/music004.mid";

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::string TempName(const char* suffix)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/zelmora-synthlib-" + std::to_string(::getpid()) + suffix;
}

TEST(SynthLibrary, ConvertingASongLoadsNoFluidSynth)
{
    if (!Exists(kSong)) GTEST_SKIP() << "needs planetblupi-music-midi (scripts/install-deps.sh installs it)";
    const std::string out = TempName(".mid");
    // The dynamic loader lists every library it loads, dlopen'ed ones included.
    const ProgramRun run = RunZelmora({"--convert", kSong, out}, {"LD_DEBUG=files"});
    ::unlink(out.c_str());
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_NE(run.err.find("libzelmora-mm.so"), std::string::npos) << "the loader's list is there";
    EXPECT_EQ(run.err.find("libfluidsynth"), std::string::npos) << "no FluidSynth loaded";
}

// A libfluidsynth.so.3 that lacks FluidSynth's functions comes first on the library path. Any
// readable file does as the SoundFont: the library fails before a SoundFont is read.
TEST(SynthLibrary, AnUnusableFluidSynthIsListedButDoesNotOpenAndSaysWhy)
{
    if (!Exists(kSong)) GTEST_SKIP() << "needs planetblupi-music-midi (scripts/install-deps.sh installs it)";
    const std::vector<std::string> env = {"LD_LIBRARY_PATH=" FLUIDSYNTH_STANDIN_DIR, "ZELMORA_SOUNDFONT=" + kSong};
    const ProgramRun devices = RunZelmora({"--devices"}, env);
    EXPECT_EQ(devices.status, 0) << devices.err;
    EXPECT_NE(devices.out.find("output 0 FluidSynth built-in synth\n"), std::string::npos)
        << "listed where it always is\n" << devices.out;

    const ProgramRun play = RunZelmora({"--play", kSong, "--output", "0"}, env);
    EXPECT_NE(play.status, 0);
    EXPECT_LT(play.status, 128) << "exited, not killed";
    EXPECT_NE(play.err.find("output 0 (FluidSynth built-in synth) does not open (error 6): the built-in synth "
                            "needs FluidSynth's library libfluidsynth.so.3, which lacks the function "
                            "new_fluid_settings"),
              std::string::npos)
        << play.err;
}

// Both ways a library can be unusable, by --render: a file of the name that is no library (the
// loader refuses it) and a library lacking FluidSynth's functions.
TEST(SynthLibrary, RenderSaysWhichWayTheLibraryIsUnusable)
{
    if (!Exists(kSong)) GTEST_SKIP() << "needs planetblupi-music-midi (scripts/install-deps.sh installs it)";
    const std::string dir = TempName("-dir");
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    const std::string broken = dir + "/libfluidsynth.so.3";
    std::ofstream(broken) << "not a library\n";
    const struct {
        std::string dir, line;
    } cases[] = {
        {dir, "zelmora: the built-in synth needs FluidSynth's library libfluidsynth.so.3, which cannot be loaded (" +
                  broken + ": file too short); install the Debian package libfluidsynth3\n"},
        {FLUIDSYNTH_STANDIN_DIR, "zelmora: the built-in synth needs FluidSynth's library libfluidsynth.so.3, which "
                                 "lacks the function new_fluid_settings (" FLUIDSYNTH_STANDIN_DIR
                                 "/libfluidsynth.so.3: undefined symbol: new_fluid_settings); install FluidSynth 2 "
                                 "(the Debian package libfluidsynth3)\n"},
    };
    const std::string wav = TempName(".wav");
    for (const auto& c : cases) {
        const ProgramRun render =
            RunZelmora({"--render", kSong, wav}, {"LD_LIBRARY_PATH=" + c.dir, "ZELMORA_SOUNDFONT=" + kSong});
        EXPECT_FALSE(Exists(wav)) << c.dir;
        ::unlink(wav.c_str());
        EXPECT_EQ(render.status, 69) << c.dir << ": unavailable (EX_UNAVAILABLE), not killed";
        EXPECT_EQ(render.err, c.line);
    }
    ::unlink(broken.c_str());
    ::rmdir(dir.c_str());
}

} // namespace
