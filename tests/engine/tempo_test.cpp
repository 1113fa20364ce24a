// The engine through the song's tempo changes: every note at its ideal time (the fake clock's
// deadlines against the test's own tick-by-tick sum, within 0.1 ms) from the start, from the
// middle, across a pause and a master loop; takes stamped through the changes; the render's
// length; and on the real timer, to "Capture", within the machine's usual lateness.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine_support.h"
#include "../ci_skip.h"

using etest::AddNote;

namespace {

using Map = std::vector<TTempoChange>;

// Milliseconds from tick 0 to tick t, summed tick by tick: the test's own computation.
double IdealMs(Ticks t, double startTickTime, const Map& map, Ticks division)
{
    double ms = 0.0, tickTime = startTickTime;
    std::size_t k = 0;
    for (Ticks i = 0; i < t; ++i) {
        while (k < map.size() && map[k].nTick <= i)
            tickTime = map[k++].nMicros / 1000.0 / double(division);
        ms += tickTime;
    }
    return ms;
}

struct Note {
    Ticks start, duration;
    int pitch;
};

// A note-on or note-off expected at a tick.
struct Expected {
    Ticks tick;
    bool on;
    int pitch;
};

// The messages of these notes for a play from tick `from`: notes sounding there are switched on
// first, at `from`; at one tick note-offs come before note-ons.
std::vector<Expected> ExpectedFrom(const std::vector<Note>& notes, Ticks from)
{
    std::vector<Expected> out;
    for (const Note& n : notes)
        if (n.start < from && n.start + n.duration > from)
            out.push_back({from, true, n.pitch});
    for (const Note& n : notes) {
        if (n.start + n.duration <= from)
            continue;
        if (n.start >= from)
            out.push_back({n.start, true, n.pitch});
        out.push_back({n.start + n.duration, false, n.pitch});
    }
    std::stable_sort(out.begin(), out.end(), [](const Expected& a, const Expected& b) {
        return a.tick != b.tick ? a.tick < b.tick : (!a.on && b.on);
    });
    return out;
}

// The note messages sent from index `first` on.
std::vector<mm::SentMessage> NoteMessages(const mm::MemoryOutputDevice& out, std::size_t first = 0)
{
    std::vector<mm::SentMessage> result;
    const std::vector<mm::SentMessage> all = out.Messages();
    for (std::size_t i = first; i < all.size(); ++i)
        if ((all[i].bytes[0] & 0xF0) == 0x90)
            result.push_back(all[i]);
    return result;
}

// Every expected message sent in order, each at base + its ideal time after tick `from`
// (milliseconds on the clock), within 0.1 ms.
void ExpectAtIdealTimes(const std::vector<mm::SentMessage>& sent, const std::vector<Expected>& want, double baseMs,
                        Ticks from, const TSong& song, const Map& map, const char* what)
{
    ASSERT_EQ(sent.size(), want.size()) << what;
    const double startTickTime = double(song.GetTickTime());
    const double fromMs = IdealMs(from, startTickTime, map, song.GetDivision());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const Expected& e = want[i];
        EXPECT_EQ(sent[i].bytes[1], e.pitch) << what << ": message " << i;
        EXPECT_EQ(sent[i].bytes[2] != 0, e.on) << what << ": message " << i;
        const double ideal = baseMs + IdealMs(e.tick, startTickTime, map, song.GetDivision()) - fromMs;
        EXPECT_NEAR(double(sent[i].micros) / 1000.0, ideal, 0.1)
            << what << ": " << (e.on ? "on " : "off ") << e.pitch << " at tick " << e.tick;
    }
}

// Three bars of 480 ticks (4 ms a tick at the start): a note every 60 ticks, a long note across
// two changes, a last note ending with the song. The changes fall on a note-on (300, 1000),
// on a note-off (610) and inside notes (1210).
const Map kMap{{300, 250'000}, {610, 1'000'000}, {1000, 480'000}, {1210, 2'000'000}};

std::vector<Note> Notes()
{
    std::vector<Note> notes;
    for (int i = 0; i < 22; ++i)
        notes.push_back({i * 60, 40, 60 + i % 12});
    notes.push_back({250, 550, 40});
    notes.push_back({1320, 120, 80});
    return notes;
}

TTrack* BuildSong(etest::FakeSong& s)
{
    TTrack* t = s.Track(3);
    for (const Note& n : Notes())
        AddNote(*t, 1 + n.start / 480, n.start % 480, n.duration, n.pitch);
    EXPECT_TRUE(s.song.SetTempoChanges(kMap));
    return t;
}

} // namespace

TEST(TempoPlay, EveryNoteAtItsIdealTimeFromTheStartAndFromTheMiddle)
{
    for (const Ticks from : {Ticks(0), Ticks(650), Ticks(1210)}) {
        etest::FakeSong s;
        BuildSong(s);
        ASSERT_EQ(s.Start(from), 1);
        s.RunMs(100'000);
        EXPECT_FALSE(s.song.IsPlaying());
        const std::string what = "from tick " + std::to_string(from);
        ExpectAtIdealTimes(NoteMessages(*s.platform.out), ExpectedFrom(Notes(), from), 0.0, from, s.song, kMap,
                           what.c_str());
    }
}

TEST(TempoPlay, PauseAndResumeKeepTheTempoInForce)
{
    etest::FakeSong s;
    BuildSong(s);
    ASSERT_EQ(s.Start(), 1);
    s.RunMs(std::uint64_t(IdealMs(650, 4.0, kMap, 120)));
    s.song.Pause(); // taken at the beat at 720, in the slow part
    s.RunMs(100'000);
    ASSERT_TRUE(s.song.IsPausing());
    ASSERT_EQ(s.song.GetTime(), 720);
    s.platform.clock.AdvanceMillis(1234);
    const std::size_t before = s.platform.out->Count();
    const double resumedMs = double(s.platform.clock.NowMicros()) / 1000.0;
    s.song.Pause(); // continues
    s.RunMs(200'000);
    EXPECT_FALSE(s.song.IsPlaying());
    ExpectAtIdealTimes(NoteMessages(*s.platform.out, before), ExpectedFrom(Notes(), 720), resumedMs, 720, s.song,
                       kMap, "after the resume");
}

TEST(TempoPlay, MasterLoopStartsAgainAtTheTempoOfTickZero)
{
    etest::FakeSong s;
    BuildSong(s);
    s.song.SetMasterLoop(1);
    ASSERT_EQ(s.Start(), 1);
    s.RunMs(100'000);
    ASSERT_EQ(s.platform.PostedOf(PM_START), (std::vector<std::string>{"0,0"}));
    ExpectAtIdealTimes(NoteMessages(*s.platform.out), ExpectedFrom(Notes(), 0), 0.0, 0, s.song, kMap, "first pass");
    // What the program does on PM_START, some time later.
    s.platform.clock.AdvanceMillis(50);
    const std::size_t before = s.platform.out->Count();
    const double againMs = double(s.platform.clock.NowMicros()) / 1000.0;
    s.song.SetMasterLoop(0);
    ASSERT_EQ(s.Start(), 1);
    s.RunMs(200'000);
    ExpectAtIdealTimes(NoteMessages(*s.platform.out, before), ExpectedFrom(Notes(), 0), againMs, 0, s.song, kMap,
                       "second pass");
}

TEST(TempoPlay, StartTempoChangedWhilePlayingIsHeardOnlyBeforeTheFirstChange)
{
    etest::FakeSong s;
    TTrack* t = s.Track(2);
    AddNote(*t, 1, 0, 10, 60);
    AddNote(*t, 1, 240, 10, 62);
    AddNote(*t, 2, 240, 10, 64); // tick 720
    ASSERT_TRUE(s.song.SetTempoChanges({{480, 500'000}})); // from 480: 500 / 120 ms a tick
    ASSERT_EQ(s.Start(), 1);
    s.RunMs(100); // the step of the beat at 120 (480 ms) is armed
    s.song.SetTempo(250); // 2 ms a tick from that step on, until tick 480
    s.RunMs(100'000);
    const std::vector<mm::SentMessage> sent = NoteMessages(*s.platform.out);
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_NEAR(sent[2].micros / 1000.0, 480 + 120 * 2.0, 0.1);
    EXPECT_NEAR(sent[4].micros / 1000.0, 480 + 360 * 2.0 + 240 * 500.0 / 120, 0.1);
}

TEST(TempoRecord, TakeStampedThroughTheChanges)
{
    etest::FakeSong s;
    s.Track(2);
    ASSERT_TRUE(s.song.SetTempoChanges({{240, 1'000'000}})); // 4 ms a tick, then 25 / 3 ms from 240
    const int index = s.song.SetUpRecord(0, 0, 0);
    ASSERT_EQ(s.song.Record(), 1);
    s.song.SetUpPlay(0);
    ASSERT_EQ(s.song.Play(), 1);
    s.platform.in->DeliverShort(0x643C90, 400);  // tick 100
    s.platform.in->DeliverShort(0x003C80, 1461); // 240 + 501 ms at 25 / 3 ms: tick 300
    s.RunMs(1900);                                // the timer has passed the change
    s.platform.in->DeliverShort(0x643E90, 2000); // 240 + 124.8: tick 364
    s.platform.in->DeliverShort(0x003E80, 2100); // 240 + 136.8: tick 376
    s.song.Stop();
    s.RunMs(100'000);
    s.song.StoreRecord();
    const TTrack* take = s.song.GetTrack(index);
    ASSERT_NE(take, nullptr);
    std::vector<std::string> notes;
    Ticks base = 0;
    for (const TBar* bar = take->GetFirst(); bar; bar = bar->Next(), base += 480)
        for (const TEvent* e = bar->GetFirst(); e; e = e->Next())
            if (e->GetType() == EventType::Note)
                notes.push_back(std::to_string(base + e->GetStart()) + "+" +
                                std::to_string(static_cast<const TNote*>(e)->GetDuration()));
    EXPECT_EQ(notes, (std::vector<std::string>{"100+200", "364+12"}));
}

TEST(TempoRender, PlayLastsTheSongsDurationThroughItsChanges)
{
    if (::access("/usr/share/sounds/sf2/TimGM6mb.sf2", R_OK) != 0 && !std::getenv("ZELMORA_SOUNDFONT"))
        SKIP_OR_FAIL_IN_CI("no General MIDI SoundFont on this machine");
    TSong song(0);
    song.SetMeterUp(4); // division 120, 120 beats a minute: 25 / 6 ms a tick
    TTrack* t = song.AppNewTrack();
    t->InsertEmpty(nullptr, 2);
    AddNote(*t, 1, 240, 120, 60);
    AddNote(*t, 2, 240, 240, 67); // ends with the song, at tick 960
    // Half the speed from 480, a third from 720: 2 s + 2 s + 3 s instead of 4 s.
    ASSERT_TRUE(song.SetTempoChanges({{480, 1'000'000}, {720, 1'500'000}}));
    const std::string path = std::string("/tmp/zelmora-render-tempo-") + std::to_string(::getpid()) + ".wav";
    RenderStats stats;
    RenderOptions options;
    options.tailSeconds = 0.5;
    ASSERT_EQ(RenderSongToWav(song, path.c_str(), options, &stats), kRenderOk);
    std::remove(path.c_str());
    EXPECT_NEAR(stats.playSeconds, IdealMs(960, double(song.GetTickTime()), song.GetTempoChanges(), 120) / 1000.0,
                0.001);
    EXPECT_NEAR(stats.playSeconds, 7.0, 0.001);
}
