// A real song with tempo changes, end to end: the first bars of a song of planetblupi-music-midi
// with a faster bar and a ritardando added by mido (tempo_song.py), converted (the changes
// kept at their ticks), rendered (as long as the file lasts) and played to "Capture" (every note
// at the time mido computes for it, within the machine's usual lateness).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "read_harness.h"
#include "run_program.h"

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kScript = std::string(CLI_TEST_DIR) + "/tempo_song.py";
const std::string kSource = "/usr/share/planetblupi/music/music000.mid";

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The script's output for a mode and a file ("" when it fails).
std::string Script(const std::string& mode, const std::string& file)
{
    const std::string out = TempPath("script.txt");
    const std::string command = kPython + " " + kScript + " " + mode + " " + file + " > " + out;
    const bool ok = std::system(command.c_str()) == 0;
    std::string text = ok ? ReadBytesOf(out) : "";
    std::remove(out.c_str());
    return text;
}

using Key = std::pair<int, int>; // channel (0 .. 15), key

// Note-on times in milliseconds per channel and key, in order, from "seconds channel key" lines.
std::map<Key, std::vector<double>> MidoNotes(const std::string& text, double& length)
{
    std::map<Key, std::vector<double>> notes;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        double seconds = 0;
        int channel = 0, key = 0;
        if (std::sscanf(line.c_str(), "length %lf", &length) == 1)
            continue;
        if (std::sscanf(line.c_str(), "%lf %d %d", &seconds, &channel, &key) == 3)
            notes[{channel, key}].push_back(seconds * 1000.0);
    }
    return notes;
}

// Note-on times in milliseconds per channel and key from a capture file.
std::map<Key, std::vector<double>> CapturedNotes(const std::string& path)
{
    std::map<Key, std::vector<double>> notes;
    std::istringstream in(ReadBytesOf(path));
    for (std::string line; std::getline(in, line);) {
        unsigned long long micros = 0;
        unsigned status = 0, key = 0, velocity = 0;
        if (std::sscanf(line.c_str(), "%llu %x %x %x", &micros, &status, &key, &velocity) == 4 &&
            (status & 0xF0) == 0x90 && velocity > 0)
            notes[{int(status & 0x0F), int(key)}].push_back(double(micros) / 1000.0);
    }
    return notes;
}

} // namespace

TEST(CommandLineTempo, RealSongWithARitardandoConvertedRenderedAndPlayed)
{
    if (!Exists(kSource) || std::system((kPython + " -c 'import mido' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "needs planetblupi-music-midi and python3-mido (scripts/install-deps.sh installs them)";
    // Five bars: two at 120 beats a minute, one at 150, two slowing down beat by beat to 60.
    const std::string song = TempPath("ritardando.mid");
    ASSERT_EQ(std::system((kPython + " " + kScript + " make " + kSource + " " + song + " 2400").c_str()), 0);
    const std::string tempos = Script("tempos", song);
    ASSERT_NE(tempos.find("2280 1000000"), std::string::npos) << tempos;
    double length = 0;
    const std::map<Key, std::vector<double>> ideal = MidoNotes(Script("notes", song), length);
    ASSERT_GT(length, 11.0);

    // Converted: the same tempo events at the same ticks, the same notes at the same times.
    const std::string converted = TempPath("converted.mid");
    const ProgramRun convert = RunZelmora({"--convert", song, converted});
    ASSERT_EQ(convert.status, 0) << convert.err;
    EXPECT_EQ(Script("tempos", converted), tempos);
    double convertedLength = 0; // the writer ends each track with its last event
    EXPECT_EQ(MidoNotes(Script("notes", converted), convertedLength), ideal);

    // Rendered: the play lasts as long as the file (to the end of its last bar, where its
    // tracks end).
    const char* font = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (Exists(font)) {
        const std::string wav = TempPath("ritardando.wav");
        const ProgramRun render = RunZelmora({"--render", song, wav}, {"ZELMORA_SOUNDFONT=" + std::string(font)});
        EXPECT_EQ(render.status, 0) << render.err;
        double seconds = 0;
        const std::string::size_type at = render.err.find(": ", render.err.find(".wav"));
        ASSERT_NE(at, std::string::npos) << render.err;
        ASSERT_EQ(std::sscanf(render.err.c_str() + at, ": %lf s of music", &seconds), 1) << render.err;
        EXPECT_NEAR(seconds, length, 0.051) << render.err; // printed to a tenth of a second
        std::remove(wav.c_str());
    }

    // Played to Capture: every note-on at mido's time, less the offset between the clocks
    // (the median difference), within the machine's usual lateness; far below the hundreds of
    // milliseconds a missed change makes by the end of the ritardando.
    const std::string capture = TempPath("capture.txt");
    const ProgramRun play = RunZelmora({"--play", song, "--output", "1"},
                                       {"ZELMORA_SOUNDFONT=/nonexistent.sf2", "ZELMORA_MIDI_CAPTURE=" + capture});
    ASSERT_EQ(play.status, 0) << play.err;
    const std::map<Key, std::vector<double>> played = CapturedNotes(capture);
    std::vector<std::tuple<double, Key, std::size_t>> error;
    ASSERT_EQ(played.size(), ideal.size());
    for (const auto& [key, times] : ideal) {
        const auto p = played.find(key);
        ASSERT_NE(p, played.end()) << "channel " << key.first << " key " << key.second;
        ASSERT_EQ(p->second.size(), times.size()) << "channel " << key.first << " key " << key.second;
        for (std::size_t i = 0; i < times.size(); ++i)
            error.emplace_back(p->second[i] - times[i], key, i);
    }
    ASSERT_GT(error.size(), 40u);
    std::vector<double> sorted;
    for (const auto& e : error)
        sorted.push_back(std::get<0>(e));
    std::sort(sorted.begin(), sorted.end());
    const double offset = sorted[sorted.size() / 2];
    for (const auto& [ms, key, i] : error)
        EXPECT_NEAR(ms, offset, 25.0) << "channel " << key.first << " key " << key.second << " note " << i;
    for (const std::string& path : {song, converted, capture})
        std::remove(path.c_str());
}
