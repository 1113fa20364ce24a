// The engine on the real timer and clock with the virtual devices of the environment: a short
// song played to "Capture" (order and completeness, not timing) and a take recorded from
// "Replay".
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine_support.h"

using etest::AddCtrl;
using etest::AddNote;
using Strings = std::vector<std::string>;

namespace {

// Sets an environment variable for the scope (null: unsets it).
class Env {
public:
    Env(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~Env()
    {
        if (had_)
            ::setenv(name_.c_str(), old_.c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

std::string TempPath(const char* tag)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/zelmora-engine-" + tag + "-" + std::to_string(::getpid()) + ".txt";
}

// The system's device list with only the virtual devices the test switches on.
struct SystemDevices {
    Env capture, replay, loop{"ZELMORA_MIDI_LOOPBACK", nullptr}, wav{"ZELMORA_AUDIO_WAV", nullptr},
        font{"ZELMORA_SOUNDFONT", "/nonexistent/zelmora.sf2"}, jack{"JACK_DEFAULT_SERVER", "zelmora-test-none"};
    std::unique_ptr<mm::MidiDevices> devices;
    SystemDevices(const char* capturePath, const char* replayPath)
        : capture("ZELMORA_MIDI_CAPTURE", capturePath), replay("ZELMORA_MIDI_REPLAY", replayPath)
    {
        devices = mm::MidiDevices::FromSystem();
        mm::SetDevices(devices.get());
    }
    ~SystemDevices() { mm::SetDevices(nullptr); }
};

bool WaitUntilStopped(const TSong& song, int seconds)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (song.IsPlaying()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(RealTime, ShortSongReachesCaptureCompleteAndInOrder)
{
    const std::string path = TempPath("capture");
    std::remove(path.c_str());
    SystemDevices system(path.c_str(), nullptr);
    ASSERT_EQ(system.devices->FindOutput("Capture"), 0);
    {
        TSong song(0);
        song.SetMeterUp(4);
        song.SetTempo(600); // 0.83 ms a tick: two bars in 0.8 s
        TTrack* a = song.AppNewTrack();
        a->InsertEmpty(nullptr, 2);
        TTrack* b = song.AppNewTrack();
        b->InsertEmpty(nullptr, 2);
        b->SetChannel(10);
        for (int i = 0; i < 8; ++i)
            AddNote(*a, 1 + i / 4, (i % 4) * 120, 60, 60 + i);
        AddCtrl(*b, 1, 0, 0xB0, 7, 100);
        for (int i = 0; i < 16; ++i)
            AddNote(*b, 1 + i / 8, (i % 8) * 60, 30, 36 + i % 2);
        song.SetUpPlay(1); // output 0: Capture
        ASSERT_EQ(song.Play(), 1);
        ASSERT_TRUE(WaitUntilStopped(song, 20));
        song.CloseDevices();
    }
    Strings got;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        got.push_back(line.substr(line.find(' ') + 1));
    std::remove(path.c_str());
    // Order inside one tick between tracks is not fixed: compare per channel, in order.
    Strings chan0, chan9, want0, want9;
    for (const std::string& s : got)
        (s[1] == '0' ? chan0 : chan9).push_back(s);
    want0 = {}; // no program given: none is sent
    for (int i = 0; i < 8; ++i) {
        char on[16], off[16];
        std::snprintf(on, sizeof on, "90 %02X 64", 60 + i);
        std::snprintf(off, sizeof off, "90 %02X 00", 60 + i);
        want0.push_back(on);
        want0.push_back(off);
    }
    want9 = {"B9 07 64"};
    for (int i = 0; i < 16; ++i) {
        char on[16], off[16];
        std::snprintf(on, sizeof on, "99 %02X 64", 36 + i % 2);
        std::snprintf(off, sizeof off, "99 %02X 00", 36 + i % 2);
        want9.push_back(on);
        want9.push_back(off);
    }
    EXPECT_EQ(chan0, want0);
    EXPECT_EQ(chan9, want9);
    EXPECT_EQ(got.size(), want0.size() + want9.size());
}

TEST(RealTime, TakeFromReplayIsStampedOnTheSongClock)
{
    const std::string path = TempPath("replay");
    {
        std::ofstream script(path);
        script << "# a note, a clock, a controller, and a last note that says all came\n"
                  "100 90 3C 64\n"
                  "300 80 3C 00\n"
                  "350 F8\n"
                  "400 B0 07 50\n"
                  "450 90 40 64\n"
                  "460 80 40 00\n";
    }
    SystemDevices system(nullptr, path.c_str());
    const int input = system.devices->FindInput("Replay");
    ASSERT_EQ(input, 0);
    // The window the engine posts to: the recorded notes are counted as they are reported.
    const HWND window = RegisterWindow();
    static std::atomic<int> recorded{0};
    recorded = 0;
    SetMessageReceiver([](void*, const PostedMessage& m) { recorded += m.msg == PM_RECORDNOTE; }, nullptr);
    {
        TSong song(window);
        song.SetTempo(125); // 4 ms a tick
        const int index = song.SetUpRecord(0, static_cast<unsigned short>(input), 0);
        ASSERT_EQ(song.Record(), 1);
        song.SetUpPlay(0); // what the program does on PM_START
        ASSERT_EQ(song.Play(), 1);
        // Until both notes were reported (the controller came before the second).
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (recorded < 2 && std::chrono::steady_clock::now() < limit) {
            DispatchPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(recorded.load(), 2);
        song.Stop();
        ASSERT_TRUE(WaitUntilStopped(song, 10));
        song.StoreRecord();
        const TTrack* take = song.GetTrack(index);
        ASSERT_NE(take, nullptr);
        const TBar* bar = take->GetFirst();
        ASSERT_NE(bar, nullptr);
        const TEvent* e = bar->GetFirst();
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->GetType(), EventType::Note);
        const auto* note = static_cast<const TNote*>(e);
        // 100 ms at 4 ms a tick, less the moment between starting the input and starting the
        // clock (the program starts the clock on PM_START, after the input runs), more when a
        // loaded machine delivers late (a generous bound: timing is measured in bench/); the
        // distances between the messages are kept exactly.
        EXPECT_LE(note->GetStart(), 125);
        EXPECT_GE(note->GetStart(), 0);
        EXPECT_NEAR(note->GetDuration(), 50, 1);
        ASSERT_NE(e->Next(), nullptr);
        const auto* ctrl = static_cast<const TCtrl*>(e->Next());
        EXPECT_EQ(ctrl->Getd1(), 0xB0);
        EXPECT_NEAR(ctrl->GetStart() - note->GetStart(), 75, 1);
        ASSERT_NE(ctrl->Next(), nullptr);
        EXPECT_EQ(ctrl->Next()->GetType(), EventType::Note) << "the clock message is not recorded";
        EXPECT_NEAR(ctrl->Next()->GetStart() - ctrl->GetStart(), 12, 1);
    }
    SetMessageReceiver(nullptr, nullptr);
    DispatchPending();
    UnregisterWindow(window);
    std::remove(path.c_str());
}

} // namespace

namespace {

// Milliseconds from tick 0 to tick t, summed tick by tick (the test's own computation).
double IdealMs(Ticks t, double startTickTime, const std::vector<TTempoChange>& map, Ticks division)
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

} // namespace

TEST(RealTime, TempoChangesReachCaptureAtTheirTimesFromTheStartAndFromTheMiddle)
{
    // Division 96, 240 beats a minute (2.6 ms a tick), twice as fast from tick 192, a quarter
    // of that from 384: a note every 48 ticks for two bars. Were the changes not followed,
    // the notes after 192 would be off by 100 ms and more.
    const std::vector<TTempoChange> map{{192, 125'000}, {384, 500'000}};
    for (const Ticks from : {Ticks(0), Ticks(288)}) {
        const std::string path = TempPath("tempo-capture");
        std::remove(path.c_str());
        SystemDevices system(path.c_str(), nullptr);
        double startTickTime = 0;
        {
            TSong song(0);
            song.SetMeterUp(4);
            song.SetDivision(96);
            song.SetTempo(240);
            startTickTime = song.GetTickTime();
            TTrack* t = song.AppNewTrack();
            t->InsertEmpty(nullptr, 2);
            for (int i = 0; i < 16; ++i)
                AddNote(*t, 1 + i / 8, (i % 8) * 48, 24, 60 + i);
            ASSERT_TRUE(song.SetTempoChanges(map));
            song.SetTime(from);
            song.SetUpPlay(1); // output 0: Capture
            ASSERT_EQ(song.Play(), 1);
            ASSERT_TRUE(WaitUntilStopped(song, 30));
            song.CloseDevices();
        }
        // Each note-on against its ideal time; the offset between the two clocks is the median.
        std::vector<double> error;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            unsigned long long micros = 0;
            unsigned status = 0, key = 0, velocity = 0;
            if (std::sscanf(line.c_str(), "%llu %x %x %x", &micros, &status, &key, &velocity) == 4 && status == 0x90 &&
                velocity > 0) {
                const Ticks tick = Ticks(key - 60) * 48;
                error.push_back(double(micros) / 1000.0 - (IdealMs(tick, startTickTime, map, 96) -
                                                           IdealMs(from, startTickTime, map, 96)));
            }
        }
        std::remove(path.c_str());
        ASSERT_EQ(error.size(), std::size_t(16 - from / 48)) << "from " << from;
        std::vector<double> sorted = error;
        std::sort(sorted.begin(), sorted.end());
        const double offset = sorted[sorted.size() / 2];
        // The machine's usual lateness (a loaded machine, sanitizers): well under the 100 ms a
        // missed change would make.
        for (std::size_t i = 0; i < error.size(); ++i)
            EXPECT_NEAR(error[i], offset, 25.0) << "from " << from << ", note " << i;
    }
}
