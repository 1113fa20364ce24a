// Track and song properties changed from the program's thread while the song plays (the mixer,
// the track window and the song dialog do so): each is heard from the next event on, a note
// sounding at the change is switched off with the key and channel it was switched on with, and
// on the real timer nothing races (this program runs under ThreadSanitizer).
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "engine_support.h"
#include "mm/midi_device.h"

using etest::AddNote;
using Strings = std::vector<std::string>;

namespace {

// The messages sent after the set-up ones, as "tick: bytes".
Strings Played(etest::FakeSong& s)
{
    Strings all = s.Sent();
    Strings result;
    for (const std::string& m : all)
        if (m.find(": C") == std::string::npos) // the programs sent at the start
            result.push_back(m);
    return result;
}

struct LiveCase {
    const char* what;
    Ticks at; // the tick the change is made at (between steps)
    std::function<void(TSong&, TTrack&, TTrack&)> change;
    Strings played; // what track 1 sends: notes at 0..100 and 240..340, key 60, velocity 100
};

TEST(LiveChange, EachPropertyIsHeardFromTheNextEventOnAndNoNoteHangs)
{
    const LiveCase cases[] = {
        {"track volume", 150, [](TSong&, TTrack& t, TTrack&) { t.SetVolume(5); },
         {"0: 90 3C 64", "100: 90 3C 00", "240: 90 3C 32", "340: 90 3C 00"}},
        {"mute", 150, [](TSong&, TTrack& t, TTrack&) { t.SetMute(1); },
         {"0: 90 3C 64", "100: 90 3C 00", "240: 90 3C 00", "340: 90 3C 00"}},
        {"another track solo", 150, [](TSong& s, TTrack&, TTrack& o) { s.SetSolo(&o); },
         {"0: 90 3C 64", "100: 90 3C 00", "240: 90 3C 00", "340: 90 3C 00"}},
        {"song volume", 150, [](TSong& s, TTrack&, TTrack&) { s.SetVolume(50); },
         {"0: 90 3C 64", "100: 90 3C 00", "240: 90 3C 32", "340: 90 3C 00"}},
        {"track transposition", 150, [](TSong&, TTrack& t, TTrack&) { t.SetTranspose(2); },
         {"0: 90 3C 64", "100: 90 3C 00", "240: 90 3E 64", "340: 90 3E 00"}},
        {"song transposition", 150, [](TSong& s, TTrack&, TTrack&) { s.SetTranspose(-1); },
         {"0: 90 3C 64", "100: 90 3C 00", "240: 90 3B 64", "340: 90 3B 00"}},
        {"channel", 150, [](TSong&, TTrack& t, TTrack&) { t.SetChannel(3); },
         {"0: 90 3C 64", "100: 90 3C 00", "240: 92 3C 64", "340: 92 3C 00"}},
        // Changed while the first note sounds: its note-off keeps the key and channel it had.
        {"transposition mid-note", 50, [](TSong&, TTrack& t, TTrack&) { t.SetTranspose(2); },
         {"0: 90 3C 64", "100: 90 3C 00", "240: 90 3E 64", "340: 90 3E 00"}},
        {"channel mid-note", 50, [](TSong&, TTrack& t, TTrack&) { t.SetChannel(3); },
         {"0: 90 3C 64", "100: 90 3C 00", "240: 92 3C 64", "340: 92 3C 00"}},
        {"mute mid-note", 50, [](TSong&, TTrack& t, TTrack&) { t.SetMute(1); },
         {"0: 90 3C 64", "100: 90 3C 00", "240: 90 3C 00", "340: 90 3C 00"}},
        // Twice the tempo: the step already armed for tick 240 keeps its time; from there on a
        // tick lasts 2 ms, so the note-off at 340 comes at 240 + 100 / 2 in 4-ms units.
        {"tempo", 150, [](TSong& s, TTrack&, TTrack&) { s.SetTempo(250); },
         {"0: 90 3C 64", "100: 90 3C 00", "240: 90 3C 64", "290: 90 3C 00"}},
    };
    for (const LiveCase& c : cases) {
        etest::FakeSong s;
        TTrack* t = s.Track(1);
        TTrack* other = s.Track(1);
        AddNote(*t, 1, 0, 100, 60);
        AddNote(*t, 1, 240, 100, 60);
        ASSERT_EQ(s.Start(), 1) << c.what;
        s.RunMs(std::uint64_t(c.at) * 4);
        c.change(s.song, *t, *other);
        s.RunMs(10'000);
        EXPECT_EQ(Played(s), c.played) << c.what;
        EXPECT_FALSE(s.song.IsPlaying()) << c.what;
    }
}

TEST(LiveChange, LoopSwitchedOnPlaysTheTrackAgainAndOffEndsIt)
{
    {
        etest::FakeSong s;
        TTrack* t = s.Track(1);
        AddNote(*t, 1, 0, 100, 60);
        ASSERT_EQ(s.Start(), 1);
        s.RunMs(200 * 4);
        t->SetLoop(1);
        s.RunMs(3 * 480 * 4 - 1); // three repetitions
        t->SetLoop(0);            // the third is the last
        s.RunMs(100'000);
        EXPECT_EQ(Played(s), (Strings{"0: 90 3C 64", "100: 90 3C 00", "480: 90 3C 64", "580: 90 3C 00",
                                      "960: 90 3C 64", "1060: 90 3C 00"}));
        EXPECT_FALSE(s.song.IsPlaying());
    }
}

TEST(LiveChange, MasterLoopAndMetronomeSwitchedOnWhilePlaying)
{
    static std::atomic<int> beeps{0};
    SetBeepHook([] { ++beeps; });
    beeps = 0;
    etest::FakeSong s;
    TTrack* t = s.Track(1);
    AddNote(*t, 1, 0, 100, 60);
    ASSERT_EQ(s.Start(), 1);
    s.RunMs(130 * 4);
    s.song.SetMetronom(1);  // beats at 240 and 360 beep
    s.song.SetMasterLoop(1); // the end at 480 starts again from 0
    s.RunMs(100'000);
    SetBeepHook(nullptr);
    EXPECT_EQ(beeps.load(), 3); // 240, 360, 480
    EXPECT_EQ(s.platform.PostedOf(PM_START), (Strings{"0,0"}));
    EXPECT_EQ(s.platform.PostedOf(PM_STOP), (Strings{"0,0"}));
}

// Every note-on answered by a note-off on the same channel and key, in order.
std::string Unanswered(const std::vector<mm::SentMessage>& sent)
{
    std::map<int, int> sounding; // channel × 128 + key → notes on
    for (const mm::SentMessage& m : sent) {
        if ((m.bytes[0] & 0xF0) != 0x90)
            continue;
        const int key = (m.bytes[0] & 0x0F) * 128 + m.bytes[1];
        if (m.bytes[2] != 0) {
            ++sounding[key];
        } else if (sounding[key] > 0) {
            --sounding[key];
        }
    }
    std::string hung;
    for (const auto& [key, n] : sounding)
        if (n > 0)
            hung += " channel " + std::to_string(key / 128 + 1) + " key " + std::to_string(key % 128);
    return hung;
}

TEST(LiveChange, EveryPropertyChangedOverAndOverOnTheRealTimerLeavesNoNoteSounding)
{
    mm::MidiDevices devices;
    auto* out = new mm::MemoryOutputDevice("Out", 1 << 20);
    devices.SetMapper(std::unique_ptr<mm::OutputDevice>(out));
    mm::SetDevices(&devices);
    SetBeepHook([] {});
    {
        TSong song(0);
        song.SetMeterUp(4);
        song.SetDivision(96);
        song.SetTempo(480); // 1.3 ms a tick: a bar in half a second
        TTrack* tracks[4];
        for (int i = 0; i < 4; ++i) {
            tracks[i] = song.AppNewTrack();
            tracks[i]->InsertEmpty(nullptr, 2);
            tracks[i]->SetChannel(i + 1);
            for (Ticks at = 0; at < 2 * 384; at += 8 + i)
                AddNote(*tracks[i], 1 + at / 384, at % 384, 12 + 5 * i, 40 + (at / 8) % 40);
        }
        tracks[3]->SetLoop(1);
        song.SetUpPlay(0);
        ASSERT_EQ(song.Play(), 1);
        std::atomic<bool> quit{false};
        std::thread mixer([&] {
            for (int round = 0; !quit; ++round) {
                TTrack& t = *tracks[round % 4];
                t.SetVolume(round % 12);
                t.SetTranspose(round % 7 - 3);
                t.SetMute(round % 5 == 0);
                t.SetLoop(round % 3 != 0);
                t.SetChannel(1 + round % 16);
                song.SetSolo(round % 9 == 0 ? &t : nullptr);
                song.SetVolume(60 + round % 80);
                song.SetTranspose(round % 5 - 2);
                song.SetTempo(400 + round % 200);
                song.SetMetronom(round % 2);
                song.SetMasterLoop(round % 4 == 0);
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        });
        // Two seconds of changes, then a stop; the song may also end or loop on its own.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < until && song.IsPlaying())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        quit = true;
        mixer.join();
        song.SetMasterLoop(0);
        song.Stop();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (song.IsPlaying() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_FALSE(song.IsPlaying());
        song.CloseDevices();
    }
    SetBeepHook(nullptr);
    mm::SetDevices(nullptr);
    const auto sent = out->Messages();
    EXPECT_GT(sent.size(), 100u);
    EXPECT_EQ(out->Lost(), 0u);
    EXPECT_EQ(Unanswered(sent), "");
}

} // namespace
