// The note edits of --convert end to end: the real program on real songs of
// planetblupi-music-midi, its output checked with mido (edit_song.py works out every note-on and
// note-off the edits should give, from the same song converted without edits), the options
// before or after --convert, format 0 files counted after their split, percussion left alone by
// a transposition unless named, and every refusal: status 64, one line, nothing written.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "read_harness.h"
#include "run_program.h"

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kScript = std::string(CLI_TEST_DIR) + "/edit_song.py";
const std::string kSongs = "/usr/share/planetblupi/music/";

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool HaveSongsAndMido()
{
    return Exists(kSongs + "music000.mid") &&
           std::system((kPython + " -c 'import mido' 2>/dev/null").c_str()) == 0;
}

// edit_song.py's output for its arguments.
std::string Script(const std::vector<std::string>& args)
{
    const std::string out = TempPath("edit_song.txt");
    std::string command = kPython + " " + kScript;
    for (const std::string& a : args) command += " '" + a + "'";
    const int status = std::system((command + " > " + out + " 2>&1").c_str());
    std::string text = ReadBytesOf(out);
    std::remove(out.c_str());
    return status == -1 ? "cannot run " + command : text;
}

// Converts in to out with the edit options (before --convert when first is set) and checks the
// notes against in converted without edits.
void ConvertAndCheck(const std::string& in, const std::vector<std::string>& edits, bool first)
{
    const std::string base = TempPath("base.mid"), out = TempPath("edited.mid");
    const ProgramRun plain = RunZelmora({"--convert", in, base});
    ASSERT_EQ(plain.status, 0) << plain.err;
    std::vector<std::string> args;
    if (first) args = edits;
    args.insert(args.end(), {"--convert", in, out});
    if (!first) args.insert(args.end(), edits.begin(), edits.end());
    const ProgramRun edited = RunZelmora(args);
    ASSERT_EQ(edited.status, 0) << edited.err;
    std::vector<std::string> check{"check", base, out};
    check.insert(check.end(), edits.begin(), edits.end());
    EXPECT_EQ(Script(check), "ok\n") << in;
    std::remove(base.c_str());
    std::remove(out.c_str());
}

} // namespace

TEST(CommandLineEdit, OptionsBeforeConvertEditTheTracksNamed)
{
    if (!HaveSongsAndMido()) GTEST_SKIP() << "needs planetblupi-music-midi and python3-mido";
    ConvertAndCheck(kSongs + "music000.mid", {"--tracks", "1,2", "--quantize", "1/16", "--transpose", "-12"}, true);
}

TEST(CommandLineEdit, EveryEditInAnyOrderOnEveryTrack)
{
    if (!HaveSongsAndMido()) GTEST_SKIP() << "needs planetblupi-music-midi and python3-mido";
    // Division 192 and 120; triplets at half strength; the percussion tracks are not transposed
    // (the check expects them as they were); notes near the end of a track stay inside it.
    for (const char* song : {"music004.mid", "music005.mid"})
        ConvertAndCheck(kSongs + song, {"--velocity-scale", "80", "--quantize", "1/8t,50", "--transpose", "5"}, false);
    ConvertAndCheck(kSongs + "music000.mid", {"--transpose", "+7", "--velocity-scale", "130", "--quantize", "1/16."},
                    false);
}

TEST(CommandLineEdit, TransposesPercussionOnlyWhenNamed)
{
    if (!HaveSongsAndMido()) GTEST_SKIP() << "needs planetblupi-music-midi and python3-mido";
    // Track 4 of music000 plays on channel 10.
    const std::string in = kSongs + "music000.mid", base = TempPath("drums_base.mid"), out = TempPath("drums.mid");
    ASSERT_EQ(RunZelmora({"--convert", in, base}).status, 0);
    ASSERT_EQ(RunZelmora({"--convert", in, out, "--tracks", "4,1", "--transpose", "-2"}).status, 0);
    EXPECT_EQ(Script({"check", base, out, "--tracks", "4,1", "--transpose", "-2"}), "ok\n");
    // Without --tracks it stays: its notes are those of the plain conversion.
    ASSERT_EQ(RunZelmora({"--convert", in, out, "--transpose", "-2"}).status, 0);
    EXPECT_EQ(Script({"check", base, out, "--transpose", "-2"}), "ok\n");
    EXPECT_NE(Script({"check", base, out, "--tracks", "0,1,2,3,4,5,6,7,8", "--transpose", "-2"}), "ok\n");
    std::remove(base.c_str());
    std::remove(out.c_str());
}

TEST(CommandLineEdit, FormatZeroTracksCountAfterTheSplit)
{
    if (!HaveSongsAndMido()) GTEST_SKIP() << "needs planetblupi-music-midi and python3-mido";
    const std::string zero = TempPath("format0.mid");
    ASSERT_EQ(Script({"format0", kSongs + "music000.mid", zero}), "");
    const std::string base = TempPath("zero_base.mid"), out = TempPath("zero_edited.mid");
    ASSERT_EQ(RunZelmora({"--convert", zero, base}).status, 0);
    const ProgramRun run = RunZelmora({"--tracks", "3", "--convert", zero, out, "--transpose", "12", "--quantize", "1/8"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("format 0 file, split into"), std::string::npos) << run.err;
    EXPECT_EQ(Script({"check", base, out, "--tracks", "3", "--transpose", "12", "--quantize", "1/8"}), "ok\n");
    // A track past the split's is refused.
    const ProgramRun beyond = RunZelmora({"--tracks", "9", "--convert", zero, out, "--transpose", "1"});
    EXPECT_EQ(beyond.status, 64);
    for (const std::string& p : {zero, base, out}) std::remove(p.c_str());
}

TEST(CommandLineEdit, RefusalsWriteNothing)
{
    if (!HaveSongsAndMido()) GTEST_SKIP() << "needs planetblupi-music-midi and python3-mido";
    const std::string in = kSongs + "music000.mid";
    const std::string out = TempPath("refused.mid");
    struct Case {
        std::vector<std::string> args; // OUT is the second word after --convert
        const char* says;
    } cases[] = {
        {{"--convert", in, out, "--quantize", "1/3"}, "--quantize: \"1/3\" is not a grid"},
        {{"--convert", in, out, "--quantize", "1/16,0"}, "--quantize: \"1/16,0\" is not a grid"},
        {{"--convert", in, out, "--quantize", "1/16,101"}, "is not a grid"},
        {{"--convert", in, out, "--quantize", "off"}, "is not a grid"},
        {{"--convert", in, out, "--transpose", "x"}, "--transpose: \"x\" is not a number of semitones"},
        {{"--convert", in, out, "--transpose", "128"}, "from -127 to 127"},
        {{"--convert", in, out, "--velocity-scale", "0"}, "--velocity-scale: \"0\" is not a percentage"},
        {{"--convert", in, out, "--velocity-scale", "-5"}, "is not a percentage"},
        {{"--convert", in, out, "--tracks", "1,,2", "--transpose", "1"}, "--tracks: \"1,,2\" is not a list"},
        {{"--convert", in, out, "--tracks", "1"}, "--tracks chooses the tracks"},
        {{"--convert", in, out, "--tracks", "9", "--transpose", "1"}, "the song has no track 9 (its tracks are 0 to 8)"},
        {{"--quantize", "1/16", "--convert", in, out, "--quantize", "1/8"}, "--quantize is given twice"},
        {{"--transpose", "1", "--play", in}, "--transpose works only with --convert"},
        {{"--convert", in, out, "--transpose"}, "unknown option or missing value: --transpose"},
        // Track 8 (channel 7) reaches pitch 115; track 3 (channel 3) goes down to 24.
        {{"--convert", in, out, "--transpose", "13"},
         "music000.mid: Track 8: transposing by +13 would take the note of pitch 115 at bar 74, beat 3, tick 91 "
         "above pitch 127. Nothing was written."},
        {{"--tracks", "3", "--transpose", "-25", "--convert", in, out},
         "Track 3: transposing by -25 would take the note of pitch 24 at bar "},
    };
    for (const Case& c : cases) {
        std::remove(out.c_str());
        const ProgramRun run = RunZelmora(c.args);
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        EXPECT_EQ(run.status, 64) << line << run.err;
        EXPECT_EQ(run.ErrLines().size(), 1u) << line << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << line << run.err;
        EXPECT_FALSE(Exists(out)) << line;
    }
    // An OUT that is there stays as it was.
    WriteBytes(out, "keep me");
    EXPECT_EQ(RunZelmora({"--convert", in, out, "--transpose", "13"}).status, 64);
    EXPECT_EQ(ReadBytesOf(out), "keep me");
    std::remove(out.c_str());
}
