// Songs with meter changes played to "Capture": for a table of meter maps (4/4 with a 3/4 bar,
// 6/8, 7/8 then 5/4, a change inside a bar) with a tempo change, every note sounds at its time,
// checked against an independent sum of the tempo map tick by tick.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "read_harness.h"
#include "run_program.h"
#include "smf_bytes.h"

using namespace smf;

namespace {

struct Sig {
    std::uint32_t tick;
    int n, power;
};
struct MeterSong {
    const char* name;
    std::vector<Sig> sigs;
    std::vector<std::uint32_t> notes;  // note-on ticks, in order; each note lasts 40 ticks
};

constexpr int kDivision = 96;
constexpr std::uint32_t kTempoTick = 500, kFirstMicros = 500000, kLaterMicros = 400000;

const std::vector<MeterSong> kSongs = {
    {"4/4 with a 3/4 bar", {{0, 4, 2}, {768, 3, 2}, {1056, 4, 2}}, {0, 700, 1000, 1100, 1500}},
    {"6/8", {{0, 6, 3}}, {0, 290, 700, 900}},
    {"7/8 then 5/4", {{0, 7, 3}, {672, 5, 2}}, {0, 330, 680, 1300}},
    {"a change mid-bar", {{0, 4, 2}, {500, 3, 2}}, {0, 450, 600, 800}},
};

std::string SongBytes(const MeterSong& s)
{
    std::string conductor;
    std::uint32_t at = 0;
    bool tempoDone = false;
    auto tempo = [&](std::uint32_t tick, std::uint32_t micros) {
        conductor += Meta(tick - at, 0x51, B({int(micros >> 16 & 0xFF), int(micros >> 8 & 0xFF), int(micros & 0xFF)}));
        at = tick;
    };
    tempo(0, kFirstMicros);
    for (const Sig& g : s.sigs) {
        if (!tempoDone && g.tick > kTempoTick) {
            tempo(kTempoTick, kLaterMicros);
            tempoDone = true;
        }
        conductor += Meta(g.tick - at, 0x58, B({g.n, g.power, 24, 8}));
        at = g.tick;
    }
    if (!tempoDone) tempo(kTempoTick, kLaterMicros);
    std::string notes;
    std::uint32_t last = 0;
    for (std::uint32_t t : s.notes) {
        notes += Note(t - last, 0, 60, 90, 40);
        last = t + 40;
    }
    return Header(1, 2, kDivision) + Track(conductor) + Track(notes);
}

// Milliseconds to tick t: the microseconds of every tick before it, one by one.
double IdealMs(std::uint32_t t)
{
    double micros = 0;
    for (std::uint32_t k = 0; k < t; ++k) micros += double(k < kTempoTick ? kFirstMicros : kLaterMicros) / kDivision;
    return micros / 1000.0;
}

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

TEST(CommandLineMeters, EveryNoteOfASongWithMeterChangesPlaysAtItsTime)
{
    for (const MeterSong& s : kSongs) {
        SCOPED_TRACE(s.name);
        const std::string song = TempPath("meter_song.mid");
        WriteBytes(song, SongBytes(s));
        const std::string capture = TempPath("meter_capture.txt");
        const ProgramRun play = RunZelmora({"--play", song, "--output", "1"},
                                           {"ZELMORA_SOUNDFONT=/nonexistent.sf2", "ZELMORA_MIDI_CAPTURE=" + capture});
        ASSERT_EQ(play.status, 0) << play.err;
        const std::vector<double> played = CapturedTimes(capture);
        ASSERT_EQ(played.size(), s.notes.size());
        // Counted from the first note: each within the machine's usual lateness of its time.
        for (std::size_t k = 0; k < played.size(); ++k)
            EXPECT_NEAR(played[k] - played[0], IdealMs(s.notes[k]) - IdealMs(s.notes[0]), 25.0) << "note " << k;
        std::remove(song.c_str());
        std::remove(capture.c_str());
    }
}

} // namespace
