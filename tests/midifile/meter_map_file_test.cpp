// Files with meter changes, for a table of meter maps: the reader builds each bar at its own
// meter's length (a change inside a bar ends that bar there), every note lands at its file tick
// and at the BAR:BEAT:TICK the meter map gives, and the writer writes a time signature at each
// entry of the map and nowhere else, which mido reads back at the same ticks.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_check.h"
#include "read_harness.h"
#include "smf_bytes.h"
#include "songcore/position.h"

using namespace smf;

namespace {

std::string TimeSig(std::uint32_t delta, int nn, int dd)
{
    int power = 0;
    while ((1 << power) < dd) ++power;
    return Meta(delta, 0x58, B({nn, power, 24, 8}));
}

struct Sig {
    Ticks tick;
    int n, d;
};
struct NoteAt {
    Ticks tick, duration;
    int pitch;
    const char* position;  // BAR:BEAT:TICK, worked out by hand from the meters
};
struct FileCase {
    const char* name;
    std::vector<Sig> sigs;  // the first at tick 0
    std::vector<NoteAt> notes;  // in time order, none overlapping
    std::vector<Ticks> barStarts;  // of bars 1, 2, ... as the map must give them
};

// At 96 ticks a quarter.
const std::vector<FileCase> kCases = {
    {"4/4 with a 3/4 bar",
     {{0, 4, 4}, {768, 3, 4}, {1056, 4, 4}},
     {{0, 100, 60, "1:1:0"}, {700, 200, 62, "2:4:28"}, {1000, 60, 64, "3:3:40"}, {1100, 400, 65, "4:1:44"}},
     {0, 384, 768, 1056, 1440}},
    {"6/8",
     {{0, 6, 8}},
     {{0, 50, 60, "1:1:0"}, {290, 300, 62, "2:1:2"}, {700, 20, 64, "3:3:28"}},
     {0, 288, 576, 864}},
    {"7/8 then 5/4",
     {{0, 7, 8}, {672, 5, 4}},
     {{0, 40, 60, "1:1:0"}, {330, 20, 62, "1:7:42"}, {680, 500, 64, "3:1:8"}, {1300, 30, 65, "4:2:52"}},
     {0, 336, 672, 1152, 1632}},
    {"a change mid-bar",
     {{0, 4, 4}, {500, 3, 4}},
     {{0, 10, 60, "1:1:0"}, {450, 100, 62, "2:1:66"}, {600, 10, 64, "3:2:4"}, {800, 10, 65, "4:1:12"}},
     {0, 384, 500, 788, 1076}},
};

std::string FileOf(const FileCase& c)
{
    std::string meters;
    Ticks at = 0;
    for (const Sig& s : c.sigs) {
        meters += TimeSig(static_cast<std::uint32_t>(s.tick - at), s.n, s.d);
        at = s.tick;
    }
    std::string notes;
    at = 0;
    for (const NoteAt& n : c.notes) {
        notes += Note(static_cast<std::uint32_t>(n.tick - at), 0, n.pitch, 90, static_cast<std::uint32_t>(n.duration));
        at = n.tick + n.duration;
    }
    return Header(1, 2, 96) + Track(meters) + Track(notes);
}

std::string Save(TSong& song, const std::string& path)
{
    TTestIO io(&song);
    EXPECT_EQ(io.SaveFile(path.c_str()), 0);
    return ReadBytesOf(path);
}

// What mido reads from the file at path (see meter_mido.py).
std::string Mido(const std::string& path)
{
    const std::string out = path + ".txt";
    const std::string command = "/usr/bin/python3 " MIDIFILE_TEST_DIR "/meter_mido.py " + path + " > " + out;
    if (std::system(command.c_str()) != 0) return "mido failed";
    std::string text = ReadBytesOf(out);
    std::remove(out.c_str());
    return text;
}

std::string Expected(const FileCase& c)
{
    std::string text;
    for (const Sig& s : c.sigs)
        text += "meter " + std::to_string(s.tick) + " " + std::to_string(s.n) + "/" + std::to_string(s.d) + "\n";
    for (const NoteAt& n : c.notes) text += "note " + std::to_string(n.tick) + " " + std::to_string(n.pitch) + "\n";
    return text;
}

TEST(MeterMapFile, ReadBarsPositionsAndWrittenBackAsMidoReadsThem)
{
    if (std::system("/usr/bin/python3 -c 'import mido' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-mido is needed (scripts/install-deps.sh installs it)";
    for (const FileCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = ReadSmf(FileOf(c));
        ASSERT_EQ(r.code, 0);
        EXPECT_EQ(ModelProblems(*r.song), "");
        const TMeterMap& map = r.song->MeterMap();
        for (std::size_t i = 0; i < c.barStarts.size(); ++i) EXPECT_EQ(map.BarStart(std::int32_t(i)), c.barStarts[i]) << i;
        // Each note at its file tick (its bar's start plus its start) and its position.
        std::vector<std::string> got, want;
        std::int32_t b = 0;
        for (const TBar* bar = r.song->GetTrack(1)->GetFirst(); bar; bar = bar->Next(), ++b) {
            EXPECT_EQ(bar->BarStart(), map.BarStart(b));
            for (const TEvent* e = bar->GetFirst(); e; e = e->Next()) {
                const Ticks at = c.barStarts.size() > std::size_t(b) ? c.barStarts[std::size_t(b)] + e->GetStart() : -1;
                got.push_back(std::to_string(at) + " " + FormatPosition(PositionAt(map, bar->BarStart() + e->GetStart())));
            }
        }
        for (const NoteAt& n : c.notes) want.push_back(std::to_string(n.tick) + " " + n.position);
        EXPECT_EQ(got, want);
        // Saved: a time signature at each entry, nowhere else, at the file's ticks.
        const std::string path = TempPath("metermap.mid");
        Save(*r.song, path);
        EXPECT_EQ(Mido(path), Expected(c));
        std::remove(path.c_str());
    }
}

} // namespace
