// The meter and the exact tempo of the song: bar lengths of numerator x 4 / denominator
// quarters, the meter changes' rules, a new meter for a song with bars (every event stays at
// its tick, the bars as the model builds them), the tempo kept in microseconds and the song's
// settings with both for the undo history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "invariants.h"
#include "songcore/songcore.h"
#include "songcore/song_image.h"

namespace {

// One step of a track built by the append path: a note-on (pitch > 0 and no note given), a
// note-off of an earlier step's note, or a controller.
struct Step {
    Ticks tick;
    int pitch;   // note-on: its pitch; note-off: -(index of the note-on step); controller: 0
    int value;   // controller value
};

// Builds track t of song by the append path from steps in time order.
void Build(TTrack& t, const std::vector<Step>& steps)
{
    std::vector<TNote*> notes(steps.size(), nullptr);
    Ticks now = 0;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const Step& s = steps[k];
        const Ticks delta = s.tick - now;
        now = s.tick;
        if (s.pitch > 0)
            notes[k] = t.AppNewNote(delta, s.pitch, 90);
        else if (s.pitch < 0)
            t.InsertNoteOff(delta, notes[static_cast<std::size_t>(-s.pitch)]);
        else
            t.AppNewCtrl(delta, 0xB0, 7, static_cast<unsigned char>(s.value));
    }
}

// Every event of the track as "tick:kind" with its absolute tick, in bar and chain order.
std::vector<std::string> Absolute(const TSong& song, const TTrack& t)
{
    std::vector<std::string> out;
    Ticks bar = 0;
    for (const TBar* b = t.GetFirst(); b; b = b->Next(), ++bar)
        for (const TEvent* e = b->GetFirst(); e; e = e->Next()) {
            const Ticks at = bar * song.BarLength() + e->GetStart();
            if (e->GetType() == EventType::Note) {
                const auto* n = static_cast<const TNote*>(e);
                out.push_back(std::to_string(at) + ":note " + std::to_string(n->GetPitch()) + "+" +
                              std::to_string(n->GetDuration()));
            } else {
                out.push_back(std::to_string(at) + ":ctrl");
            }
        }
    return out;
}

// Notes 0-100, 300-600, 500-900 (past two bar lines in 6/8 at division 96), 800-1000, and a
// controller at 700; the note-offs come in start order.
const std::vector<Step> kSteps = {{0, 60, 0},   {100, -0, 0},  {300, 62, 0},  {500, 64, 0},  {600, -2, 0},
                                  {700, 0, 33}, {800, 65, 0},  {900, -3, 0},  {1000, -6, 0}};

} // namespace

TEST(SongMeter, BarLengthFollowsNumeratorAndDenominator)
{
    TSong song(0);
    song.SetDivision(96);
    const struct {
        int up, down;
        Ticks length;
    } cases[] = {{6, 8, 288}, {2, 2, 384}, {7, 16, 168}, {4, 4, 384}, {3, 4, 288}, {12, 8, 576}, {5, 1, 1920}};
    for (const auto& c : cases) {
        ASSERT_TRUE(song.SetMeter(c.up, c.down)) << c.up << "/" << c.down;
        EXPECT_EQ(song.BarLength(), c.length) << c.up << "/" << c.down;
        EXPECT_EQ(song.GetMeterDown(), c.down);
    }
    EXPECT_FALSE(song.SetMeter(3, 6));   // not a power of two
    EXPECT_FALSE(song.SetMeter(0, 4));
    EXPECT_FALSE(song.SetMeter(3, 256)); // past a 128th note
    EXPECT_EQ(song.GetMeterUp(), 5);
    // SetMeterUp keeps the denominator.
    song.SetMeter(3, 8);
    song.SetMeterUp(9);
    EXPECT_EQ(song.GetMeter(), (TMeter{9, 8, 12, 8}));
}

TEST(SongMeter, SameMeterKeepsItsClocksANewOneGetsTheDefaults)
{
    TSong song(0);
    ASSERT_TRUE(song.SetMeter(TMeter{6, 8, 36, 8}));
    ASSERT_TRUE(song.SetMeter(6, 8));
    EXPECT_EQ(song.GetMeter(), (TMeter{6, 8, 36, 8}));
    ASSERT_TRUE(song.SetMeter(2, 2));
    EXPECT_EQ(song.GetMeter(), (TMeter{2, 2, 48, 8}));
}

TEST(SongMeter, MeterChangesAreSortedAndTheLastAtATickWins)
{
    TSong song(0);
    ASSERT_TRUE(song.SetMeterChanges({{960, TMeter{6, 8, 12, 8}}, {0, TMeter{}}, {480, TMeter{3, 4, 24, 8}},
                                      {960, TMeter{2, 2, 48, 8}}, {700, TMeter{3, 5, 24, 8}}}));
    const std::vector<TMeterChange> kept = {{480, TMeter{3, 4, 24, 8}}, {960, TMeter{2, 2, 48, 8}}};
    EXPECT_EQ(song.GetMeterChanges(), kept);
}

// A new meter for a song with bars: the events keep their ticks, and the track is the one the
// append path builds in that meter, bar for bar and list for list.
TEST(SongMeter, RebarKeepsEveryEventAtItsTick)
{
    TSong song(0);
    song.SetDivision(96);
    song.SetMeter(4, 4);
    TTrack* t = song.AppNewTrack();
    Build(*t, kSteps);
    TTrack* second = song.AppNewTrack();
    Build(*second, {{50, 70, 0}, {2000, -0, 0}}); // one long note over many bars
    song.SetLength();
    const std::vector<std::string> before = Absolute(song, *t), beforeLong = Absolute(song, *second);
    song.SetTempoChanges({{480, 400000}});
    song.SetMeterChanges({{960, TMeter{3, 4, 24, 8}}});

    for (const TMeter& meter : {TMeter{6, 8, 12, 8}, TMeter{7, 16, 6, 8}, TMeter{2, 2, 48, 8}, TMeter{4, 4, 24, 8}}) {
        ASSERT_TRUE(RebarSong(song, meter));
        EXPECT_EQ(song.GetMeter(), meter);
        EXPECT_EQ(Absolute(song, *t), before) << meter.nNumerator << "/" << meter.nDenominator;
        EXPECT_EQ(Absolute(song, *second), beforeLong) << meter.nNumerator << "/" << meter.nDenominator;
        EXPECT_TRUE(TrackIsConsistent(*t));
        EXPECT_TRUE(TrackIsConsistent(*second));
        TSong reference(0);
        reference.SetDivision(96);
        reference.SetMeter(meter);
        TTrack* r = reference.AppNewTrack();
        Build(*r, kSteps);
        TTrackImage built = TakeTrackImage(*r, true), rebarred = TakeTrackImage(*t, true);
        built.properties = rebarred.properties;
        // The append path may end the track in an earlier bar (the rebuilt one keeps the ticks
        // the old bars covered): compare the bars both have.
        ASSERT_LE(built.BarsNum(), rebarred.BarsNum());
        for (auto* v : {&rebarred.barEnd, &rebarred.unfinishedEnd, &rebarred.ctrlEnd})
            v->resize(built.barEnd.size());
        EXPECT_EQ(rebarred, built) << meter.nNumerator << "/" << meter.nDenominator;
        EXPECT_EQ(song.GetLength(), song.GetBarsNum() * song.BarLength());
    }
    // The maps stay as they were.
    EXPECT_EQ(song.GetTempoChanges(), (std::vector<TTempoChange>{{480, 400000}}));
    EXPECT_EQ(song.GetMeterChanges(), (std::vector<TMeterChange>{{960, TMeter{3, 4, 24, 8}}}));
}

TEST(SongTempo, KeptInMicrosecondsAndSetFromBeatsPerMinute)
{
    TSong song(0);
    EXPECT_EQ(song.GetTempoMicros(), 500000);
    ASSERT_TRUE(song.SetTempoMicros(465172));
    EXPECT_EQ(song.GetTempoMicros(), 465172);
    EXPECT_EQ(song.GetTempo(), 129);
    EXPECT_DOUBLE_EQ(song.GetTickTimeMs(), 465.172 / 120.0);
    EXPECT_NEAR(song.GetTempoBpm(), 128.98455, 0.00001);
    // Typed beats per minute: the nearest whole microsecond.
    ASSERT_TRUE(song.SetTempoBpm(128.98)); // 465,188.4
    EXPECT_EQ(song.GetTempoMicros(), 465188);
    ASSERT_TRUE(song.SetTempoBpm(90)); // 666,666.67
    EXPECT_EQ(song.GetTempoMicros(), 666667);
    ASSERT_TRUE(song.SetTempo(96));
    EXPECT_EQ(song.GetTempoMicros(), 625000);
    EXPECT_FALSE(song.SetTempoBpm(0));
    EXPECT_FALSE(song.SetTempoBpm(-3));
    EXPECT_FALSE(song.SetTempoMicros(0));
    EXPECT_EQ(song.GetTempoMicros(), 625000);
    // The tick time follows the division given before.
    song.SetDivision(480);
    ASSERT_TRUE(song.SetTempoMicros(465172));
    EXPECT_DOUBLE_EQ(song.TempoView().fTickTime, 465.172 / 480.0);
}

TEST(SongTempo, SettingsKeepTheExactTempoAndTheMeter)
{
    TSong song(0);
    song.SetTempoMicros(465172);
    song.SetMeter(TMeter{6, 8, 36, 8});
    const TSongSettings settings = TakeSongSettings(song);
    ASSERT_TRUE(song.SetTempoChanges({{960, 400000}, {1920, 300000}}));
    ASSERT_TRUE(song.SetMeterChanges({{720, DefaultMeter(3, 4)}}));
    const TSongSettings withMaps = TakeSongSettings(song);
    song.SetTempo(120);
    song.SetMeter(3, 4);
    PutSongSettings(song, settings);
    EXPECT_TRUE(song.GetTempoChanges().empty());
    EXPECT_TRUE(song.GetMeterChanges().empty());
    PutSongSettings(song, withMaps);
    EXPECT_EQ(song.GetTempoChanges(), withMaps.tempoChanges);
    ASSERT_EQ(song.GetMeterChanges().size(), 1u);
    EXPECT_EQ(song.GetMeterChanges()[0].nTick, 720);
    PutSongSettings(song, settings);
    EXPECT_EQ(song.GetTempoMicros(), 465172);
    EXPECT_EQ(song.GetMeter(), (TMeter{6, 8, 36, 8}));
    EXPECT_EQ(song.BarLength(), 360);
}
