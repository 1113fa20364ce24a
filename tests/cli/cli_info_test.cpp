// --info FILE: the summary of the song as the program reads it, against the same summary
// computed by mido (info_song.py): the real songs of planetblupi-music-midi, one of them cut
// and given meter and tempo changes, one as a format 0 file (split by channel), and damaged
// files (the reader's error line and status, as --convert gives them).
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "read_harness.h"
#include "run_program.h"

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kScript = std::string(CLI_TEST_DIR) + "/info_song.py";
const std::string kMusic = "/usr/share/planetblupi/music/";

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool HaveMido()
{
    return Exists(kMusic + "music000.mid") && std::system((kPython + " -c 'import mido' 2>/dev/null").c_str()) == 0;
}

// The script's output for its arguments ("" when it fails).
std::string Script(const std::string& words)
{
    const std::string out = TempPath("info_script.txt");
    const bool ok = std::system((kPython + " " + kScript + " " + words + " > " + out).c_str()) == 0;
    std::string text = ok ? ReadBytesOf(out) : "";
    std::remove(out.c_str());
    return text;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

} // namespace

TEST(CommandLineInfo, RealSongsAgreeWithMido)
{
    if (!HaveMido())
        GTEST_SKIP() << "needs planetblupi-music-midi and python3-mido (scripts/install-deps.sh installs them)";
    for (int i = 0; i < 10; ++i) {
        const std::string song = kMusic + "music00" + std::to_string(i) + ".mid";
        const ProgramRun run = RunZelmora({"--info", song});
        ASSERT_EQ(run.status, 0) << song << ": " << run.err;
        EXPECT_EQ(run.err, "") << song;
        const std::string expected = Script("info " + song);
        ASSERT_NE(expected, "") << song;
        EXPECT_EQ(run.out, expected) << song;
    }
}

TEST(CommandLineInfo, MeterAndTempoChangesAtTheirPositions)
{
    if (!HaveMido())
        GTEST_SKIP() << "needs planetblupi-music-midi and python3-mido";
    // Four bars of 4/4, two of 6/4 and two of 2/4, tempo changes at 3:2:0, 5:1:0 and 8:2:60.
    const std::string song = TempPath("meters.mid");
    ASSERT_EQ(std::system((kPython + " " + kScript + " make " + kMusic + "music000.mid " + song).c_str()), 0);
    const ProgramRun run = RunZelmora({"--info", song});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string expected = Script("info " + song);
    EXPECT_EQ(run.out, expected);
    const std::vector<std::string> lines = Lines(run.out);
    const std::vector<std::string> tail(lines.end() - std::min<std::size_t>(lines.size(), 7), lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"meter 1 4/4", "meter 5 6/4", "meter 7 2/4", "tempo 1:1:0 120.00",
                                              "tempo 3:2:0 150.00", "tempo 5:1:0 100.00", "tempo 8:2:60 128.98"}));
    std::remove(song.c_str());
}

TEST(CommandLineInfo, FormatZeroFileIsSplitByChannel)
{
    if (!HaveMido())
        GTEST_SKIP() << "needs planetblupi-music-midi and python3-mido";
    const std::string song = TempPath("format0.mid");
    ASSERT_EQ(std::system((kPython + " " + kScript + " format0 " + kMusic + "music004.mid " + song).c_str()), 0);
    const ProgramRun run = RunZelmora({"--info", song});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("format 0 file, split into a song track and 4 channel tracks"), std::string::npos)
        << run.err;
    // The song track first (no notes), then one track per channel in channel order, with the
    // channel's program and notes.
    const std::vector<std::string> lines = Lines(run.out);
    const std::vector<std::string> channels = Lines(Script("channels " + song));
    ASSERT_EQ(channels.size(), 4u);
    ASSERT_EQ(lines.size(), 1 + channels.size() + 3);
    EXPECT_EQ(lines[0].rfind("track 0 1 - 0 0", 0), 0u) << lines[0];
    for (std::size_t k = 0; k < channels.size(); ++k)
        EXPECT_EQ(lines[1 + k].rfind("track " + std::to_string(k + 1) + " " + channels[k] + " ", 0), 0u)
            << lines[1 + k] << " / " << channels[k];
    // Its length and maps are those of the format 1 song it was made from.
    const std::vector<std::string> original = Lines(Script("info " + kMusic + "music004.mid"));
    ASSERT_GE(original.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              std::vector<std::string>(original.end() - 3, original.end()));
    std::remove(song.c_str());
}

TEST(CommandLineInfo, DamagedFilesGiveTheReadersLineAndStatus)
{
    const std::string none = TempPath("info_none.mid");
    const std::string text = TempPath("info_text.mid");
    {
        std::FILE* f = std::fopen(text.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("hello, no music here\n", f);
        std::fclose(f);
    }
    for (const std::string& path : {none, text}) {
        const ProgramRun info = RunZelmora({"--info", path});
        const ProgramRun convert = RunZelmora({"--convert", path, TempPath("info_out.mid")});
        EXPECT_NE(info.status, 0) << path;
        EXPECT_EQ(info.status, convert.status) << path;
        EXPECT_EQ(info.out, "") << path;
        EXPECT_EQ(info.err, convert.err) << path;
        EXPECT_EQ(info.err.rfind("zelmora: " + path + ": ", 0), 0u) << info.err;
    }
    EXPECT_EQ(RunZelmora({"--info", text}).err, "zelmora: " + text + ": not a MIDI file (no MThd header)\n");
    // A song cut short inside its first track chunk: what was read, with the reader's status.
    if (Exists(kMusic + "music004.mid")) {
        const std::string cut = TempPath("info_cut.mid");
        std::string bytes = ReadBytesOf(kMusic + "music004.mid").substr(0, 3000);
        std::FILE* f = std::fopen(cut.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        const ProgramRun info = RunZelmora({"--info", cut});
        const ProgramRun convert = RunZelmora({"--convert", cut, TempPath("info_out.mid")});
        EXPECT_EQ(info.status, convert.status);
        EXPECT_EQ(info.err, convert.err);
        if (info.status == 0) {
            EXPECT_NE(info.out.find("\nlength "), std::string::npos) << info.out;
        }
        std::remove(cut.c_str());
    }
    std::remove(text.c_str());
    std::remove(TempPath("info_out.mid").c_str());
}
