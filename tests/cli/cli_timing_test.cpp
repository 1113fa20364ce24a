// The exact tempo and the meter, end to end with files mido makes and reads (timing_song.py,
// tempo_song.py): music005's tempo of 465,172 microseconds a quarter is converted unchanged and
// played to "Capture" at its own rate (not at 128 whole beats a minute, 0.77 % slower); a song
// with a meter at tick 0 and changes later (one written in its second track) comes back with
// every meter at its tick, with its clocks and 32nds, in the first track.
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
const std::string kTiming = std::string(CLI_TEST_DIR) + "/timing_song.py";
const std::string kTempo = std::string(CLI_TEST_DIR) + "/tempo_song.py";

bool HasMido() { return std::system((kPython + " -c 'import mido' 2>/dev/null").c_str()) == 0; }

// A script's output for a mode and a file ("" when it fails).
std::string Script(const std::string& script, const std::string& mode, const std::string& file)
{
    const std::string out = TempPath("script.txt");
    const bool ok = std::system((kPython + " " + script + " " + mode + " " + file + " > " + out).c_str()) == 0;
    std::string text = ok ? ReadBytesOf(out) : "";
    std::remove(out.c_str());
    return text;
}

// Note-on times in milliseconds, in order: mido's "seconds channel key" lines.
std::vector<double> MidoTimes(const std::string& text)
{
    std::vector<double> times;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        double seconds = 0;
        int channel = 0, key = 0;
        if (line.rfind("length", 0) != 0 && std::sscanf(line.c_str(), "%lf %d %d", &seconds, &channel, &key) == 3)
            times.push_back(seconds * 1000.0);
    }
    return times;
}

// Note-on times in milliseconds, in order, from a capture file.
std::vector<double> CapturedTimes(const std::string& path)
{
    std::vector<double> times;
    std::istringstream in(ReadBytesOf(path));
    for (std::string line; std::getline(in, line);) {
        unsigned long long micros = 0;
        unsigned status = 0, key = 0, velocity = 0;
        if (std::sscanf(line.c_str(), "%llu %x %x %x", &micros, &status, &key, &velocity) == 4 &&
            (status & 0xF0) == 0x90 && velocity > 0)
            times.push_back(double(micros) / 1000.0);
    }
    return times;
}

} // namespace

TEST(CommandLineTiming, ExactTempoConvertedAndPlayedAtItsOwnRate)
{
    if (!HasMido()) GTEST_SKIP() << "needs python3-mido (scripts/install-deps.sh installs it)";
    const std::string song = TempPath("exact_tempo.mid");
    ASSERT_EQ(std::system((kPython + " " + kTiming + " tempo " + song).c_str()), 0);
    ASSERT_EQ(Script(kTempo, "tempos", song), "0 465172\n");

    const std::string converted = TempPath("exact_tempo_converted.mid");
    const ProgramRun convert = RunZelmora({"--convert", song, converted});
    ASSERT_EQ(convert.status, 0) << convert.err;
    EXPECT_EQ(Script(kTempo, "tempos", converted), "0 465172\n");
    const std::vector<double> ideal = MidoTimes(Script(kTempo, "notes", song));
    ASSERT_EQ(ideal.size(), 28u);
    EXPECT_EQ(MidoTimes(Script(kTempo, "notes", converted)), ideal);
    // The independent sum: a note every 240 ticks at 465,172 / 480 microseconds a tick.
    for (std::size_t k = 0; k < ideal.size(); ++k) EXPECT_NEAR(ideal[k], k * 240 * 465.172 / 480.0, 0.001);

    // Played: the played times against the ideal ones lie on a line of slope 1 (least squares;
    // 128 whole beats a minute would give 1.0077) within the machine's usual lateness.
    const std::string capture = TempPath("exact_tempo_capture.txt");
    const ProgramRun play = RunZelmora({"--play", song, "--output", "1"},
                                       {"ZELMORA_SOUNDFONT=/nonexistent.sf2", "ZELMORA_MIDI_CAPTURE=" + capture});
    ASSERT_EQ(play.status, 0) << play.err;
    const std::vector<double> played = CapturedTimes(capture);
    ASSERT_EQ(played.size(), ideal.size());
    double mx = 0, my = 0;
    for (std::size_t k = 0; k < ideal.size(); ++k) {
        mx += ideal[k];
        my += played[k];
    }
    mx /= double(ideal.size());
    my /= double(ideal.size());
    double sxy = 0, sxx = 0;
    for (std::size_t k = 0; k < ideal.size(); ++k) {
        sxy += (ideal[k] - mx) * (played[k] - my);
        sxx += (ideal[k] - mx) * (ideal[k] - mx);
    }
    const double slope = sxy / sxx;
    EXPECT_NEAR(slope, 1.0, 0.002);
    for (std::size_t k = 0; k < ideal.size(); ++k)
        EXPECT_NEAR(played[k] - my, ideal[k] - mx, 25.0) << "note " << k;
    for (const std::string& path : {song, converted, capture}) std::remove(path.c_str());
}

TEST(CommandLineTiming, MetersComeBackAtTheirTicksWithTheirClocksInTheFirstTrack)
{
    if (!HasMido()) GTEST_SKIP() << "needs python3-mido (scripts/install-deps.sh installs it)";
    const std::string song = TempPath("meters.mid");
    ASSERT_EQ(std::system((kPython + " " + kTiming + " meters " + song).c_str()), 0);
    ASSERT_EQ(Script(kTiming, "list", song), "0 0 3 4 36 8\n0 2880 6 8 12 8\n1 1440 2 2 48 8\n");
    const std::string converted = TempPath("meters_converted.mid");
    const ProgramRun convert = RunZelmora({"--convert", song, converted});
    ASSERT_EQ(convert.status, 0) << convert.err;
    EXPECT_EQ(Script(kTiming, "list", converted), "0 0 3 4 36 8\n0 1440 2 2 48 8\n0 2880 6 8 12 8\n");
    EXPECT_EQ(Script(kTempo, "notes", converted), Script(kTempo, "notes", song));
    // Saved again: the same bytes.
    const std::string again = TempPath("meters_again.mid");
    ASSERT_EQ(RunZelmora({"--convert", converted, again}).status, 0);
    EXPECT_EQ(ReadBytesOf(again), ReadBytesOf(converted));
    for (const std::string& path : {song, converted, again}) std::remove(path.c_str());
}
