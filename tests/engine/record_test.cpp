// Recording through the fake input: stamping from the clock anchor, held keys, controllers at
// the start, what is ignored, storing and forgetting the take, the monitor echo.
#include <algorithm>

#include "core/hooks.h"
#include "engine_support.h"

using etest::AddNote;
using Strings = std::vector<std::string>;

namespace {

class Record : public testing::Test, public etest::FakeSong {
protected:
    // SetUpRecord and Record, then what the program does on PM_START: SetUpPlay and Play.
    TTrack* Begin(unsigned short mon = 0)
    {
        index = song.SetUpRecord(0, 0, mon);
        EXPECT_EQ(song.Record(), 1);
        EXPECT_EQ(platform.PostedOf(PM_START), (Strings{"0,0"}));
        song.SetUpPlay(0);
        EXPECT_EQ(song.Play(), 1);
        return song.GetTrack(index);
    }
    void Send(std::uint32_t packed, std::uint32_t ms) { platform.in->DeliverShort(packed, ms); }
    // The notes of the take as "tick+duration@key", in bar order.
    Strings Notes(const TTrack* t)
    {
        Strings got;
        Ticks base = 0;
        for (const TBar* bar = t->GetFirst(); bar; bar = bar->Next(), base += 480)
            for (const TEvent* e = bar->GetFirst(); e; e = e->Next())
                if (e->GetType() == EventType::Note) {
                    const auto* n = static_cast<const TNote*>(e);
                    got.push_back(std::to_string(base + n->GetStart()) + "+" + std::to_string(n->GetDuration()) +
                                  "@" + std::to_string(n->GetPitch()));
                }
        return got;
    }
    // Begins with monitor 2, holds a key, ends the run (a pause or a stop), releases the key;
    // returns what the monitor received from the end on.
    Strings MonitorAfterEndWithAKeyHeld(bool pause)
    {
        Begin(2);
        Send(0x643C93, 100);
        platform.monitor->Clear();
        if (pause)
            song.Pause();
        else
            song.Stop();
        RunMs(10'000);
        EXPECT_FALSE(song.IsTimerRunning());
        Send(0x003C83, 500); // released after the end: not echoed
        Strings echo;
        for (const auto& m : platform.monitor->Messages())
            echo.push_back(etest::Bytes(m));
        return echo;
    }
    int index = -1;
};

TEST_F(Record, NoteTimesComeFromTheClockAnchor)
{
    Track(1);
    TTrack* take = Begin();
    EXPECT_EQ(index, 1);
    EXPECT_EQ(song.GetTracksNum(), 1);
    Send(0x643C90, 400); // 4 ms a tick: tick 100
    Send(0x003C80, 600); // tick 150
    EXPECT_EQ(Notes(take), (Strings{"100+50@60"}));
    // By value, on the recording track (the index past the last track).
    EXPECT_EQ(platform.PostedOf(PM_RECORDNOTE), (Strings{etest::NoteMessage(1, 60, 100, 50)}));
}

TEST_F(Record, KeyStruckAgainStartsANoteOfItsOwnAndOffWithoutNoteOnlyMovesTheClock)
{
    TTrack* take = Begin();
    Send(0x003E80, 200);  // off without a held note: the clock moves to tick 50
    Send(0x643C90, 400);  // tick 100
    Send(0x503C90, 800);  // tick 200, the key again: a second note
    Send(0x003C90, 1000); // velocity 0 at tick 250 ends the first (first in, first out)
    Send(0x213C80, 1200); // tick 300: the second, with release velocity 33
    EXPECT_EQ(Notes(take), (Strings{"100+150@60", "200+100@60"}));
    EXPECT_EQ(platform.PostedOf(PM_RECORDNOTE).size(), 2u);
    const auto* second = static_cast<const TNote*>(take->GetFirst()->GetFirst()->Next());
    EXPECT_EQ(second->GetRelease(), 33);

    // Struck more often than the held notes' table holds, the earliest is cut short.
    for (int i = 0; i <= 16; ++i)
        Send(0x643E90, 1400 + std::uint32_t(i) * 4); // ticks 350 .. 366
    const Strings notes = Notes(take);
    ASSERT_EQ(notes.size(), 19u);
    EXPECT_EQ(notes[2], "350+8@62"); // min((366 - 350) / 2, 30)
}

TEST_F(Record, MessagesAtTheStartBecomeStartingControllersOrTheChannelProgram)
{
    TTrack* take = Begin();
    Send(0x5007B0, 0);
    Send(0x0009C0, 0);
    Send(0x4001B0, 40); // tick 10: an ordinary controller
    ASSERT_NE(take->GetCtrl(), nullptr);
    const auto* start = static_cast<const TCtrl*>(take->GetCtrl()->GetEvent());
    EXPECT_EQ(start->Getd1(), 0xB0);
    EXPECT_EQ(start->Getd2(), 7);
    EXPECT_EQ(song.GetChannelProgram(1), 9);
    const auto* later = static_cast<const TCtrl*>(take->GetFirst()->GetFirst());
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->GetStart(), 10);
}

TEST_F(Record, IgnoresRealTimeMessagesAndEverythingBeforeTheClockRuns)
{
    index = song.SetUpRecord(0, 0, 0);
    ASSERT_EQ(song.Record(), 1);
    Send(0x643C90, 10); // the timer has not started yet
    song.SetUpPlay(0);
    song.Play();
    for (std::uint32_t rt : {0xF8u, 0xFAu, 0xFCu, 0xFEu, 0xFFu})
        Send(rt, 100);
    Send(0x0134F2, 120); // a system common message keeps its status byte
    TTrack* take = song.GetTrack(index);
    EXPECT_TRUE(Notes(take).empty());
    const auto* ctrl = static_cast<const TCtrl*>(take->GetFirst()->GetFirst());
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->Getd1(), 0xF2);
    EXPECT_EQ(ctrl->GetStart(), 30);
    EXPECT_EQ(ctrl->Next(), nullptr);
}

TEST_F(Record, StoreEndsHeldNotesAndAddsTheTrack)
{
    Track(1);
    TTrack* take = Begin();
    Send(0x643C90, 400);
    Send(0x003E80, 800); // clock at tick 200
    song.Stop();
    RunMs(10'000);
    EXPECT_EQ(platform.PostedOf(PM_STOP), (Strings{"0,120"})); // the beat after the request
    Send(0x643090, 2500); // the input is closed by the stop: ignored
    song.StoreRecord();
    EXPECT_FALSE(song.IsRecording());
    EXPECT_EQ(song.GetTracksNum(), 2);
    EXPECT_EQ(song.GetTrack(1), take);
    EXPECT_EQ(Notes(take), (Strings{"100+100@60"}));
    EXPECT_FALSE(platform.in->IsOpen());
}

TEST_F(Record, ForgetLeavesTheSongAsItWas)
{
    Track(1);
    Begin();
    Send(0x643C90, 400);
    song.Stop();
    RunMs(10'000);
    song.ForgetRecord();
    EXPECT_EQ(song.GetTracksNum(), 1);
    EXPECT_EQ(song.GetTrack(1), nullptr);
    EXPECT_FALSE(song.IsRecording());
}

TEST_F(Record, RecordingOutlastsTheSong)
{
    TTrack* t = Track(1);
    AddNote(*t, 1, 0, 10, 60);
    Begin();
    RunMs(3000); // 750 ticks: past the song's end at 480
    EXPECT_TRUE(song.IsPlaying());
    EXPECT_EQ(platform.PostedOf(PM_TIME).size(), 6u);
    EXPECT_TRUE(platform.PostedOf(PM_STOP).empty());
}

TEST_F(Record, MonitorEchoesWithTheIncomingChannel)
{
    Begin(2); // monitor 2: output 0 ("Monitor")
    Send(0x643C93, 100);
    Send(0x0A07B5, 120);
    const auto echo = platform.monitor->Messages();
    ASSERT_EQ(echo.size(), 2u);
    EXPECT_EQ(etest::Bytes(echo[0]), "93 3C 64");
    EXPECT_EQ(etest::Bytes(echo[1]), "B5 07 0A");
    song.Stop();
    RunMs(10'000);
    song.StoreRecord();
    EXPECT_EQ(platform.monitor->OpenCount(), 0);
}

// A key held when the song stops or pauses: its release is no longer taken (the input is
// closing), so the end of the run itself must silence the monitor, before the program stores
// the take: sustain off and all notes off on every channel, and nothing echoed after.
TEST_F(Record, StopReleasesTheMonitorAtOnce)
{
    const Strings echo = MonitorAfterEndWithAKeyHeld(false);
    EXPECT_EQ(echo.size(), 32u);
    EXPECT_EQ(std::count(echo.begin(), echo.end(), "B3 7B 00"), 1); // all notes off, channel 4
    EXPECT_EQ(std::count(echo.begin(), echo.end(), "B3 40 00"), 1); // sustain off
}

TEST_F(Record, PauseReleasesTheMonitorAtOnce)
{
    const Strings echo = MonitorAfterEndWithAKeyHeld(true);
    EXPECT_EQ(echo.size(), 32u);
    EXPECT_EQ(std::count(echo.begin(), echo.end(), "B3 7B 00"), 1);
}

TEST_F(Record, FailingInputShowsItsErrorNumber)
{
    static std::string shown;
    SetMessageBoxHook(
        [](void*, HWND, const char* text, const char* caption, unsigned) {
            shown = std::string(text) + " / " + caption;
            return IDOK;
        },
        nullptr);
    song.SetUpRecord(0, 7, 0); // there is no input 7
    EXPECT_EQ(song.Record(), 0);
    SetMessageBoxHook(nullptr, nullptr);
    EXPECT_EQ(shown, "error - 2 / Cant Record");
    song.ForgetRecord();
    EXPECT_EQ(song.GetTracksNum(), 0);
}

} // namespace
