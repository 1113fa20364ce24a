// MIDI clock out on a real MIDI bus: a JACK server of the test's own (dummy backend, a unique
// name, stopped by its process id) and a JACK client of the test that keeps what its port gets
// with the server's frame time. `zelmora --play --clock-out N` sends Start, 24 clocks a quarter
// note through a tempo change and a meter change (each quarter as long as its tempo within the
// server's period rounding) and Stop; the engine, paused, continued, stopped and located, sends
// Stop, Song Position Pointer and Continue at those moments. Skipped, with the reason, only
// where jackd cannot start (and then failed where CI=true is set).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "../ci_skip.h"
#include "child_process.h"
#include "jack_support.h"
#include "core/message.h"
#include "jack_reader.h"
#include "mm/devices.h"
#include "songcore/songcore.h"

namespace {

using rdtest::Child;
using rdtest::JackEnv;
using rdtest::Ports;
using rdtest::WaitFor;
using rdtest::JackReader;
using Strings = std::vector<std::string>;

const std::string kProgram = ZELMORA_PROGRAM;

class JackClock : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server_ = "zelmora-clock-" + std::to_string(::getpid());
        log_ = rdtest::TempPath("clock_jackd.log");
        // Periods of 512 frames (10.7 ms): short enough to see a clock's time, long enough
        // for a loaded machine not to miss them.
        jackd_ = rdtest::StartJackd(server_, 512, log_, problem_);
    }
    static void TearDownTestSuite()
    {
        delete jackd_; // stops it by its process id
        jackd_ = nullptr;
        std::remove(log_.c_str());
    }
    void SetUp() override
    {
        if (!jackd_)
            SKIP_OR_FAIL_IN_CI(problem_);
    }

    static inline Child* jackd_ = nullptr;
    static inline std::string server_, log_, problem_;
};

void Put(std::string& s, std::initializer_list<int> bytes)
{
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
}

// Division 96, 120 beats a minute in 4/4; from bar 2 (tick 384) 6/8 and 90 beats a minute
// (666 667 us a quarter); notes to tick 960 (ten quarters).
std::string ClockSong()
{
    std::string t;
    Put(t, {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    Put(t, {0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8});
    Put(t, {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0});
    Put(t, {0x82, 0x20, 0xFF, 0x58, 0x04, 6, 3, 12, 8}); // tick 384
    Put(t, {0x00, 0xFF, 0x51, 0x03, 0x0A, 0x2C, 0x2B});
    Put(t, {0x00, 0x90, 62, 100, 0x84, 0x40, 0x80, 62, 0}); // off at tick 960
    Put(t, {0x00, 0xFF, 0x2F, 0x00});
    std::string f = "MThd";
    Put(f, {0, 0, 0, 6, 0, 0, 0, 1, 0, 96});
    const auto n = t.size();
    f += "MTrk";
    Put(f, {int(n >> 24) & 255, int(n >> 16) & 255, int(n >> 8) & 255, int(n) & 255});
    return f + t;
}

// Sets the JACK environment in this process (for the device layer it loads).
void UseServer(const std::string& server)
{
    for (const std::string& setting : JackEnv(server)) {
        const std::size_t eq = setting.find('=');
        ::setenv(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(), 1);
    }
}

} // namespace

TEST_F(JackClock, PlayWithClockOutSendsStartClocksThroughTempoAndMeterChangesAndStop)
{
    JackReader reader(server_, "zclock");
    ASSERT_TRUE(reader.Ok());
    const int port = rdtest::DeviceNumber(kProgram, JackEnv(server_), "output", reader.PortName());
    ASSERT_GT(port, 0) << "zelmora --devices lists the test's port";
    const std::string song = rdtest::TempPath("clock_song.mid");
    std::ofstream(song, std::ios::binary) << ClockSong();
    // The song plays to nothing it needs (the built-in synth is missing); the clock goes out.
    ASSERT_EQ(rdtest::Run({kProgram, "--play", song, "--output", std::to_string(port), "--clock-out",
                           std::to_string(port)},
                          JackEnv(server_), "", 120),
              0);
    std::remove(song.c_str());
    ASSERT_TRUE(WaitFor([&] { const auto m = reader.Messages(); return !m.empty() && rdtest::Hex(m.back()) == "FC"; }, 10));
    std::vector<JackReader::Message> clocks, others;
    for (const JackReader::Message& m : reader.Messages())
        (m.size == 1 && m.bytes[0] == 0xF8 ? clocks : others).push_back(m);
    Strings transport;
    for (const JackReader::Message& m : others)
        if (m.bytes[0] >= 0xF0)
            transport.push_back(rdtest::Hex(m));
    EXPECT_EQ(transport, (Strings{"FA", "FC"}));
    // Clocks 0 .. 240: ten quarters, the last at the last note-off.
    ASSERT_EQ(clocks.size(), 241u);
    // Each clock's time from the first against the tempo map: delivery is rounded to the
    // period, and a loaded machine (the sanitizer builds, other tests at once) may wake the
    // timer some milliseconds late. The times are counted from the first clock, so a tempo
    // that is off shows within a quarter (167 ms between the two tempi).
    const double slack = 2 * reader.PeriodMicros() + 10000;
    double worst = 0;
    for (std::size_t k = 0; k < clocks.size(); ++k) {
        const double ideal = k < 96 ? double(k) * 500'000.0 / 24 : 2'000'000.0 + double(k - 96) * 666'667.0 / 24;
        const double got = double(clocks[k].micros - clocks[0].micros);
        EXPECT_NEAR(got, ideal, slack) << "clock " << k;
        worst = std::max(worst, std::fabs(got - ideal));
    }
    RecordProperty("worst_clock_deviation_us", int(worst));
    RecordProperty("period_us", int(reader.PeriodMicros()));
    // Quarter by quarter: 500 ms before the change, 667 ms after it.
    for (std::size_t q = 0; q + 1 < clocks.size() / 24; ++q) {
        const double length = double(clocks[24 * (q + 1)].micros - clocks[24 * q].micros);
        EXPECT_NEAR(length, q < 4 ? 500'000.0 : 666'667.0, slack) << "quarter " << q;
    }
}

TEST_F(JackClock, PauseContinueStopAndLocateSendStopPositionAndContinue)
{
    JackReader reader(server_, "zclock2");
    ASSERT_TRUE(reader.Ok());
    UseServer(server_);
    auto devices = mm::MidiDevices::FromSystem();
    const int id = devices->FindOutput(reader.PortName());
    ASSERT_GE(id, 0) << "the device layer lists the JACK port";
    mm::SetDevices(devices.get());
    const HWND hwnd = RegisterWindow();
    SetMessageReceiver(nullptr, nullptr); // the engine's notifications are dropped
    {
        TSong song(hwnd);
        song.SetMeterUp(4);
        song.SetDivision(96);
        song.SetTempo(240); // 250 ms a quarter
        TTrack* t = song.AppNewTrack();
        t->InsertEmpty(nullptr, 8);
        t->GetFirst()->Next(7)->InsertNote(new TNote(0, 10, 60, 100));
        const std::uint16_t outs[] = {std::uint16_t(id + 1)};
        ASSERT_TRUE(song.SetClockOutputs(outs, 1));
        song.SetTime(0);
        song.SetUpPlay(0); // the built-in synth is missing: only the clock goes out
        ASSERT_EQ(song.Play(), 1);
        ASSERT_TRUE(WaitFor([&] { DispatchPending(); return song.GetTime() >= 2 * 96; }, 30));
        song.Pause();
        ASSERT_TRUE(WaitFor([&] { DispatchPending(); return song.IsPausing(); }, 30));
        const Ticks paused = song.GetTime();
        ASSERT_EQ(paused % 96, 0) << "a pause is taken at a beat";
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        song.Pause(); // continues
        ASSERT_TRUE(WaitFor([&] { DispatchPending(); return song.GetTime() >= paused + 2 * 96; }, 30));
        song.Stop();
        ASSERT_TRUE(WaitFor([&] { DispatchPending(); return !song.IsPlaying(); }, 30));
        const Ticks stopped = song.GetTime();
        song.SetTime(5 * 96 + 30); // a locate: the sixteenth at or after it is 22
        ASSERT_TRUE(WaitFor([&] { const auto m = reader.Messages(); return !m.empty() && m.back().bytes[0] == 0xF2; }, 10));

        // What arrived, with the runs of clocks counted.
        Strings got;
        int run = 0;
        for (const JackReader::Message& m : reader.Messages()) {
            if (m.size == 1 && m.bytes[0] == 0xF8) {
                ++run;
                continue;
            }
            if (run)
                got.push_back(std::to_string(run) + " clocks");
            run = 0;
            got.push_back(rdtest::Hex(m));
        }
        char position[16];
        std::snprintf(position, sizeof position, "F2 %02X %02X", (paused / 24) & 0x7F, (paused / 24) >> 7);
        EXPECT_EQ(got, (Strings{"FA", std::to_string(paused / 4) + " clocks", "FC", position, "FB",
                                std::to_string((stopped - paused) / 4) + " clocks", "FC", "F2 16 00"}));
        song.CloseDevices();
    }
    UnregisterWindow(hwnd);
    mm::SetDevices(nullptr);
}
