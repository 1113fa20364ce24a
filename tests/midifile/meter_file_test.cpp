// The meter and the exact tempo in files: a bar lasts numerator x 4 / denominator quarter notes,
// a file without a time signature is in 4/4, the song's meter is the one at tick 0 and later
// ones are meter changes kept at their ticks; the tempo at tick 0 is kept in microseconds. The
// writer writes them all back (the independent check of the written file is the command line's
// test with mido, tests/cli/cli_timing_test.cpp).
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "model_check.h"
#include "read_harness.h"
#include "smf_bytes.h"

using namespace smf;

namespace {

std::string TimeSig(std::uint32_t delta, int nn, int dd, int cc = 24, int bb = 8)
{
    return Meta(delta, 0x58, B({nn, dd, cc, bb}));
}

std::string Tempo(std::uint32_t delta, std::uint32_t micros)
{
    return Meta(delta, 0x51, B({int(micros >> 16 & 0xFF), int(micros >> 8 & 0xFF), int(micros & 0xFF)}));
}

// Every note of track t as (bar index, start in the bar, pitch).
std::vector<std::tuple<int, int, int>> NotePlaces(const TSong& song, int t)
{
    std::vector<std::tuple<int, int, int>> places;
    int i = 0;
    for (const TBar* bar = song.GetTrack(t)->GetFirst(); bar; bar = bar->Next(), ++i)
        for (const TEvent* e = bar->GetFirst(); e; e = e->Next())
            if (e->GetType() == EventType::Note)
                places.emplace_back(i, int(e->GetStart()), static_cast<const TNote*>(e)->GetPitch());
    return places;
}

std::string Save(TSong& song, const std::string& stem)
{
    TTestIO io(&song);
    const std::string path = TempPath(stem);
    EXPECT_EQ(io.SaveFile(path.c_str()), 0);
    const std::string bytes = ReadBytesOf(path);
    std::remove(path.c_str());
    return bytes;
}

struct MeterCase {
    const char* name;
    std::string timeSig; // the first track's time signature at tick 0 ("" for none)
    int up, down;
    Ticks barLength; // at division 120
};

} // namespace

// Notes at ticks 0, 300, 420 and 1000 of a file of division 120 in each meter: the bars have
// the meter's length, so the notes fall into the bars (and at the offsets) that length gives.
TEST(MeterFile, BarsLastNumeratorTimesFourOverDenominatorQuarters)
{
    const std::vector<MeterCase> cases = {
        {"6/8", TimeSig(0, 6, 3), 6, 8, 360},
        {"2/2", TimeSig(0, 2, 1), 2, 2, 480},
        {"7/16", TimeSig(0, 7, 4), 7, 16, 210},
        {"3/4", TimeSig(0, 3, 2), 3, 4, 360},
        {"none: 4/4", "", 4, 4, 480},
    };
    for (const MeterCase& c : cases) {
        const std::string notes = Note(0, 0, 60, 90, 10) + Note(290, 0, 61, 90, 10) + Note(110, 0, 62, 90, 10) +
                                  Note(570, 0, 63, 90, 10);
        const ReadResult r = ReadSmf(Header(1, 2, 120) + Track(c.timeSig) + Track(notes));
        ASSERT_EQ(r.code, 0) << c.name;
        EXPECT_EQ(r.song->GetMeterUp(), c.up) << c.name;
        EXPECT_EQ(r.song->GetMeterDown(), c.down) << c.name;
        EXPECT_EQ(r.song->BarLength(), c.barLength) << c.name;
        EXPECT_EQ(ModelProblems(*r.song), "") << c.name;
        const Ticks L = c.barLength;
        const std::vector<std::tuple<int, int, int>> expected = {
            {0, 0, 60}, {int(300 / L), int(300 % L), 61}, {int(420 / L), int(420 % L), 62}, {int(1000 / L), int(1000 % L), 63}};
        EXPECT_EQ(NotePlaces(*r.song, 1), expected) << c.name;
        EXPECT_EQ(r.song->GetBarsNum(), (1010 + L - 1) / L) << c.name; // the last note ends at 1010
    }
}

TEST(MeterFile, BarLengthRoundsToTheNearestTickWhereTheMeterDoesNotDivide)
{
    EXPECT_EQ(MeterBarLength(6, 8, 120), 360);
    EXPECT_EQ(MeterBarLength(7, 16, 120), 210);
    EXPECT_EQ(MeterBarLength(3, 8, 5), 8);   // 7.5 ticks: halves go up
    EXPECT_EQ(MeterBarLength(5, 16, 3), 4);  // 3.75
    EXPECT_EQ(MeterBarLength(1, 64, 3), 1);  // 0.19: never below one tick
    EXPECT_EQ(MeterBarLength(1, 128, 1), 1);
}

TEST(MeterFile, ANewSongKeepsThreeFour)
{
    TSong song(0);
    EXPECT_EQ(song.GetMeterUp(), 3);
    EXPECT_EQ(song.GetMeterDown(), 4);
    EXPECT_TRUE(song.HasMeterEvent());
    song.AppNewTrack();
    EXPECT_NE(Save(song, "new.mid").find(B({0x00, 0xFF, 0x58, 0x04, 3, 2, 24, 8})), std::string::npos);
}

// A file without a time signature at tick 0 is in 4/4 and is saved without one: nothing is
// added; a later one is kept at its tick.
TEST(MeterFile, NoTimeSignatureIsAddedToAFileWithoutOne)
{
    const std::string marker = B({0xFF, 0x58, 0x04});
    for (const bool later : {false, true}) {
        const std::string first = later ? TimeSig(960, 3, 2) : std::string();
        const ReadResult r = ReadSmf(Header(1, 2, 120) + Track(first) + Track(Note(0, 0, 60, 90, 10)));
        ASSERT_EQ(r.code, 0);
        EXPECT_FALSE(r.song->HasMeterEvent());
        EXPECT_EQ(r.song->GetMeter(), TMeter{});
        const std::string bytes = Save(*r.song, "nometer.mid");
        const std::string::size_type at = bytes.find(marker);
        if (!later) {
            EXPECT_EQ(at, std::string::npos);
        } else {
            ASSERT_NE(at, std::string::npos);
            EXPECT_EQ(bytes.substr(at - 2, 9), B({0x87, 0x40, 0xFF, 0x58, 0x04, 3, 2, 24, 8})); // at tick 960
            EXPECT_EQ(bytes.find(marker, at + 1), std::string::npos);
        }
    }
}

// The meter at tick 0 is the song's, whatever comes later; later meters (in any track) are
// changes kept at their ticks with their clocks and 32nds, and come back in the first track.
TEST(MeterFile, MeterAtTickZeroWinsAndLaterOnesAreKeptAsChanges)
{
    const std::string first = TimeSig(0, 3, 2, 36, 8) + TimeSig(1440, 6, 3, 12, 8) + Note(0, 0, 60, 90, 10);
    const std::string second = Note(0, 1, 64, 80, 100) + TimeSig(380, 5, 2, 24, 16) + Note(0, 1, 65, 80, 10);
    const ReadResult r = ReadSmf(Header(1, 2, 120) + Track(first) + Track(second));
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.song->GetMeter(), (TMeter{3, 4, 36, 8}));
    EXPECT_EQ(r.song->BarLength(), 360); // the bars keep the song's length
    const std::vector<TMeterChange> changes = {{480, TMeter{5, 4, 24, 16}}, {1440, TMeter{6, 8, 12, 8}}};
    EXPECT_EQ(r.song->GetMeterChanges(), changes);
    EXPECT_EQ(ModelProblems(*r.song), "");

    // Written back: the meter at tick 0 with its own clocks, the changes at their ticks in the
    // first track chunk; read again, the same song timing.
    const std::string bytes = Save(*r.song, "meters.mid");
    EXPECT_NE(bytes.find(B({0x00, 0xFF, 0x58, 0x04, 3, 2, 36, 8})), std::string::npos);
    const std::string::size_type second_ = bytes.find("MTrk", bytes.find("MTrk") + 4);
    const std::string::size_type five = bytes.find(B({0xFF, 0x58, 0x04, 5, 2, 24, 16}));
    const std::string::size_type six = bytes.find(B({0xFF, 0x58, 0x04, 6, 3, 12, 8}));
    ASSERT_NE(five, std::string::npos);
    ASSERT_NE(six, std::string::npos);
    EXPECT_LT(five, second_);
    EXPECT_LT(six, second_);
    const ReadResult back = ReadSmf(bytes);
    ASSERT_EQ(back.code, 0);
    EXPECT_EQ(back.song->GetMeter(), r.song->GetMeter());
    EXPECT_EQ(back.song->GetMeterChanges(), changes);
    EXPECT_EQ(NotePlaces(*back.song, 1), NotePlaces(*r.song, 1));
}

// music005's tempo: 465,172 microseconds a quarter (128.98 beats a minute), not 128 whole
// beats (468,750 microseconds).
TEST(MeterFile, TempoAtTickZeroIsKeptInMicroseconds)
{
    const ReadResult r = ReadSmf(Header(1, 1, 120) + Track(Tempo(0, 465'172) + Note(0, 0, 60, 90, 10)));
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.song->GetTempoMicros(), 465'172);
    EXPECT_DOUBLE_EQ(r.song->GetTickTimeMs(), 465.172 / 120.0);
    EXPECT_EQ(r.song->GetTempo(), 129); // whole beats for displays only
    const std::string bytes = Save(*r.song, "tempo.mid");
    EXPECT_NE(bytes.find(B({0x00, 0xFF, 0x51, 0x03, 0x07, 0x19, 0x14})), std::string::npos);
    EXPECT_EQ(ReadSmf(bytes).song->GetTempoMicros(), 465'172);
}
