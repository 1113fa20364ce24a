// zelmora in time with other programs on a JACK server of the test's own (dummy backend,
// periods of 128 frames, a unique name, stopped by its process id): `zelmora --play` follows a
// MIDI clock sent by the test's client (start, a tempo step, stop; and a clock that stops
// coming), follows the JACK transport moved by jack_transport (play, locate, stop), and as the
// timebase master gives the client the song's bar:beat:tick over a meter change. Skipped, with
// the reason, only where jackd cannot start (and then failed where CI=true is set).
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <algorithm>
#include <map>
#include <tuple>
#include <sstream>
#include <thread>

#include "../ci_skip.h"
#include "child_process.h"
#include "jack_support.h"

namespace {

using rdtest::Child;
using rdtest::JackEnv;
using rdtest::Ports;
using rdtest::WaitFor;

const std::string kProgram = ZELMORA_PROGRAM;
const std::string kClient = SYNC_CLIENT;
constexpr double kRate = 48000;
constexpr double kPeriod = 128; // frames

void Put(std::string& s, std::initializer_list<int> bytes)
{
    for (int b : bytes) s.push_back(static_cast<char>(b));
}

void Delta(std::string& s, unsigned v)
{
    unsigned char b[5];
    int n = 0;
    b[n++] = v & 0x7F;
    while ((v >>= 7) != 0) b[n++] = 0x80 | (v & 0x7F);
    while (n > 0) s.push_back(static_cast<char>(b[--n]));
}

// A song of division 96 at 120 beats a minute: beats notes, one on every quarter note, key 36
// + the beat's number, each `length` ticks long; a meter change to 3/4 at tick 768 (bar 3)
// when meterChange.
std::string BeatSong(int beats, int length, bool meterChange)
{
    std::string t;
    Put(t, {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    Put(t, {0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8});
    // (tick, order, bytes): note-offs before note-ons and the meter change at one tick.
    std::vector<std::tuple<unsigned, int, std::vector<int>>> events;
    if (meterChange) events.push_back({768, 1, {0xFF, 0x58, 0x04, 3, 2, 24, 8}});
    for (int k = 0; k < beats; ++k) {
        events.push_back({unsigned(k) * 96, 2, {0x90, 36 + k, 100}});
        events.push_back({unsigned(k) * 96 + unsigned(length), 0, {0x80, 36 + k, 0}});
    }
    std::sort(events.begin(), events.end());
    unsigned at = 0;
    for (const auto& [tick, order, bytes] : events) {
        Delta(t, tick - at);
        for (int b : bytes) t.push_back(static_cast<char>(b));
        at = tick;
    }
    Put(t, {0x00, 0xFF, 0x2F, 0x00});
    std::string f = "MThd";
    Put(f, {0, 0, 0, 6, 0, 1, 0, 1, 0, 96});
    f += "MTrk";
    const auto n = t.size();
    Put(f, {int(n >> 24) & 255, int(n >> 16) & 255, int(n >> 8) & 255, int(n) & 255});
    return f + t;
}

// The client's log.
struct Log {
    std::vector<std::uint64_t> clocks; // by index
    std::uint64_t start = 0, stop = 0;
    struct In {
        std::uint64_t frame;
        bool rolling;
        int status, d1, d2;
    };
    std::vector<In> in;
    struct Bbt {
        std::uint64_t frame;
        int bar, beat, tick;
        double beatsPerBar, beatType, ticksPerBeat, bpm;
    };
    std::vector<Bbt> bbt;
};

Log ReadLog(const std::string& path)
{
    Log log;
    std::istringstream lines(rdtest::ReadFile(path));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream w(line);
        std::string kind;
        w >> kind;
        if (kind == "clock") {
            int i;
            std::uint64_t f;
            w >> i >> f;
            if (std::size_t(i) >= log.clocks.size()) log.clocks.resize(std::size_t(i) + 1);
            log.clocks[std::size_t(i)] = f;
        } else if (kind == "start") {
            w >> log.start;
        } else if (kind == "stop") {
            w >> log.stop;
        } else if (kind == "in") {
            Log::In e{};
            int rolling;
            w >> e.frame >> rolling >> std::hex >> e.status >> e.d1 >> e.d2;
            e.rolling = rolling != 0;
            log.in.push_back(e);
        } else if (kind == "bbt") {
            Log::Bbt b{};
            w >> b.frame >> b.bar >> b.beat >> b.tick >> b.beatsPerBar >> b.beatType >> b.ticksPerBeat >> b.bpm;
            log.bbt.push_back(b);
        }
    }
    return log;
}

bool IsOn(const Log::In& e) { return (e.status & 0xF0) == 0x90 && e.d2 > 0; }
bool IsOff(const Log::In& e) { return (e.status & 0xF0) == 0x80 || ((e.status & 0xF0) == 0x90 && e.d2 == 0); }

// Every note switched on is switched off again (or by all notes off).
bool AllOff(const Log& log)
{
    std::map<int, int> sounding;
    for (const Log::In& e : log.in) {
        if (IsOn(e)) ++sounding[e.d1];
        else if (IsOff(e)) --sounding[e.d1];
        else if ((e.status & 0xF0) == 0xB0 && e.d1 == 123) sounding.clear();
    }
    for (const auto& [key, n] : sounding)
        if (n > 0) return false;
    return true;
}

class JackSync : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server_ = "zelmora-sync-" + std::to_string(::getpid());
        log_ = rdtest::TempPath("sync_jackd.log");
        jackd_ = rdtest::StartJackd(server_, 128, log_, problem_);
    }
    static void TearDownTestSuite()
    {
        delete jackd_; // stops it by its process id
        jackd_ = nullptr;
        std::remove(log_.c_str());
    }
    void SetUp() override
    {
        if (!jackd_) SKIP_OR_FAIL_IN_CI(problem_);
    }
    // The song file, written for the test.
    std::string Song(const std::string& name, const std::string& bytes)
    {
        const std::string path = rdtest::TempPath(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Starts the clock client (its ports registered) and finds zelmora's numbers for them.
    void StartClockClient(const std::vector<std::string>& script, std::unique_ptr<Child>& client, int& in, int& out)
    {
        std::vector<std::string> argv = {kClient, "clock", clientLog_};
        argv.insert(argv.end(), script.begin(), script.end());
        client = std::make_unique<Child>(argv, JackEnv(server_));
        ASSERT_TRUE(WaitFor([&] { return Ports(server_).find("sync_client:notes") != std::string::npos; }, 20));
        in = rdtest::DeviceNumber(kProgram, JackEnv(server_), "input", "sync_client:clock");
        out = rdtest::DeviceNumber(kProgram, JackEnv(server_), "output", "sync_client:notes");
        ASSERT_GE(in, 0) << "zelmora --devices lists the clock's port";
        ASSERT_GE(out, 0) << "zelmora --devices lists the notes' port";
    }

    static inline Child* jackd_ = nullptr;
    static inline std::string server_, log_, problem_;
    const std::string clientLog_ = rdtest::TempPath("sync_client.log");
    const std::string err_ = rdtest::TempPath("sync_zelmora.err");
};

TEST_F(JackSync, PlayFollowsAMidiClocksStartTempoStepAndStop)
{
    // The song's own tempo is 120; the clock gives 90 for six beats, then 120 for eight.
    const std::string song = Song("sync_clock.mid", BeatSong(32, 24, false));
    std::unique_ptr<Child> client;
    int in = -1, out = -1;
    StartClockClient({"90", std::to_string(6 * 24), "120", std::to_string(8 * 24), "1"}, client, in, out);
    if (HasFatalFailure()) return;
    Child zelmora({kProgram, "--play", song, "--output", std::to_string(out), "--clock-in", std::to_string(in)},
                  JackEnv(server_), "", err_);
    EXPECT_EQ(zelmora.Wait(60), 0) << "ends at the master's Stop: " << rdtest::ReadFile(err_);
    EXPECT_TRUE(zelmora.Exited());
    ASSERT_GE(client->Wait(60), 0);
    const Log log = ReadLog(clientLog_);
    ASSERT_EQ(log.clocks.size(), std::size_t(14 * 24));
    ASSERT_GT(log.stop, 0u);
    std::map<int, std::uint64_t> ons;
    for (const Log::In& e : log.in)
        if (IsOn(e)) ons.emplace(e.d1 - 36, e.frame);
    // The notes of the 14 beats the clock gave; the 15th beat falls where the Stop came in
    // place of its clock, and may sound there (the engine plays on the clock's expected beat
    // rather than late), switched off by the Stop.
    EXPECT_TRUE(ons.size() == 14u || ons.size() == 15u) << ons.size();
    // Each within one clock of its beat's clock (clock 24k), in the clock's period at that
    // beat; JACK delivers the clock and the note each on a period's boundary.
    for (const auto& [beat, frame] : ons) {
        ASSERT_LE(std::size_t(beat) * 24, log.clocks.size()) << "beat " << beat << " after the Stop";
        const std::size_t k = std::size_t(beat) * 24;
        const double clock = double(k < log.clocks.size() ? log.clocks[k] : log.stop);
        const double period = kRate * 60.0 / ((beat <= 6 ? 90.0 : 120.0) * 24.0);
        EXPECT_LE(std::fabs(double(frame) - clock), period + 2 * kPeriod)
            << "beat " << beat << ": note at " << frame << ", clock at " << clock;
    }
    EXPECT_TRUE(AllOff(log)) << "the Stop leaves nothing sounding";
    for (const Log::In& e : log.in)
        if (IsOn(e)) {
            EXPECT_LT(e.frame, log.stop + 4 * kPeriod) << "no note after the Stop";
        }
    std::remove(song.c_str());
    std::remove(clientLog_.c_str());
    std::remove(err_.c_str());
}

TEST_F(JackSync, AClockThatStopsComingStopsThePlayWithEveryNoteOff)
{
    // Half notes: one sounds when the clock stops; 4 beats and 6 clocks at 120, then nothing.
    const std::string song = Song("sync_loss.mid", BeatSong(32, 192, false));
    std::unique_ptr<Child> client;
    int in = -1, out = -1;
    StartClockClient({"120", std::to_string(4 * 24 + 6), "120", "0", "0"}, client, in, out);
    if (HasFatalFailure()) return;
    Child zelmora({kProgram, "--play", song, "--output", std::to_string(out), "--clock-in", std::to_string(in)},
                  JackEnv(server_), "", err_);
    EXPECT_EQ(zelmora.Wait(60), 0) << rdtest::ReadFile(err_);
    EXPECT_NE(rdtest::ReadFile(err_).find("the MIDI clock stopped coming"), std::string::npos) << rdtest::ReadFile(err_);
    ASSERT_GE(client->Wait(60), 0);
    const Log log = ReadLog(clientLog_);
    ASSERT_EQ(log.clocks.size(), std::size_t(4 * 24 + 6));
    EXPECT_TRUE(AllOff(log));
    const double last = double(log.clocks.back());
    const double beat = kRate / 2;
    int ons = 0;
    double lastMessage = 0;
    for (const Log::In& e : log.in) {
        ons += IsOn(e) ? 1 : 0;
        lastMessage = double(e.frame);
    }
    EXPECT_EQ(ons, 5) << "beats 0 .. 4, none after the clock stopped";
    // The notes go off two beats after the last clock (and not much later). Two beats are
    // counted from the clock's arrival as the input stamps it and at the smoothed tempo: on a
    // loaded machine both may be off by a few periods.
    EXPECT_GE(lastMessage, last + 2 * beat - 8 * kPeriod);
    EXPECT_LE(lastMessage, last + 2 * beat + 0.1 * kRate);
    std::remove(song.c_str());
    std::remove(clientLog_.c_str());
    std::remove(err_.c_str());
}

TEST_F(JackSync, PlayFollowsTheJackTransportsPlayLocateAndStop)
{
    const std::string song = Song("sync_follow.mid", BeatSong(48, 24, false));
    Child client({kClient, "notes", clientLog_, "12"}, JackEnv(server_));
    ASSERT_TRUE(WaitFor([&] { return Ports(server_).find("sync_client:notes") != std::string::npos; }, 20));
    const int out = rdtest::DeviceNumber(kProgram, JackEnv(server_), "output", "sync_client:notes");
    ASSERT_GE(out, 0);
    // Stopped at frame 0 before zelmora starts.
    ASSERT_EQ(rdtest::Run({"sh", "-c", "printf 'stop\\nlocate 0\\n' | jack_transport"}, JackEnv(server_), "", 20), 0);
    Child zelmora({kProgram, "--play", song, "--output", std::to_string(out), "--jack-transport", "follow"},
                  JackEnv(server_), "", err_);
    ASSERT_TRUE(WaitFor([&] { return rdtest::ReadFile(err_).find("waiting") != std::string::npos; }, 30))
        << rdtest::ReadFile(err_);
    // Play about two beats, move to bar 5 (16 beats, 8 s at 120) and play on, then stop.
    const std::string locate = std::to_string(std::llround(8 * kRate));
    ASSERT_EQ(rdtest::Run({"sh", "-c",
                           "(echo play; sleep 1.1; echo locate " + locate + "; sleep 1.1; echo stop; sleep 0.3) | jack_transport"},
                          JackEnv(server_), "", 30),
              0);
    EXPECT_EQ(zelmora.Wait(20), 0) << "ends at the transport's stop: " << rdtest::ReadFile(err_);
    ASSERT_GE(client.Wait(30), 0);
    const Log log = ReadLog(clientLog_);
    std::vector<int> keys;
    for (const Log::In& e : log.in)
        if (IsOn(e)) keys.push_back(e.d1 - 36);
    ASSERT_FALSE(keys.empty()) << "the song played with the transport";
    EXPECT_EQ(keys.front(), 0) << "from the start";
    bool early = false, moved = false;
    for (int k : keys) {
        early |= k >= 1 && k <= 2;
        moved |= k >= 16 && k <= 18;
        EXPECT_FALSE(k >= 5 && k <= 15) << "beat " << k << " lies between the start and the locate";
        EXPECT_LE(k, 20) << "beat " << k << ": after the stop";
    }
    EXPECT_TRUE(early) << "played on from the start";
    EXPECT_TRUE(moved) << "played on from the locate";
    EXPECT_TRUE(AllOff(log)) << "the stop leaves nothing sounding";
    std::remove(song.c_str());
    std::remove(clientLog_.c_str());
    std::remove(err_.c_str());
}

TEST_F(JackSync, AsTimebaseMasterTheSongGivesBarBeatTickOverAMeterChange)
{
    // 4/4 for two bars (768 ticks, 4 s at 120), then 3/4; notes for 5 s.
    const std::string song = Song("sync_master.mid", BeatSong(10, 24, true));
    const std::string capture = rdtest::TempPath("sync_capture.txt");
    std::vector<std::string> env = JackEnv(server_);
    env.push_back("ZELMORA_MIDI_CAPTURE=" + capture);
    const int out = rdtest::DeviceNumber(kProgram, env, "output", "Capture");
    ASSERT_GE(out, 0);
    const std::string clientErr = rdtest::TempPath("sync_client.err");
    Child client({kClient, "bbt", clientLog_, "9"}, JackEnv(server_), "", clientErr);
    ASSERT_TRUE(WaitFor([&] { return rdtest::ReadFile(clientErr).find("ready") != std::string::npos; }, 20));
    std::remove(clientErr.c_str());
    EXPECT_EQ(rdtest::Run({kProgram, "--play", song, "--output", std::to_string(out), "--jack-transport", "master"}, env,
                          "", 60),
              0);
    ASSERT_GE(client.Wait(30), 0);
    const Log log = ReadLog(clientLog_);
    ASSERT_GT(log.bbt.size(), 100u) << "the transport rolled with the song";
    bool sawThree = false;
    for (const Log::Bbt& b : log.bbt) {
        // The song's own position of the frame, computed here: 192 ticks a second.
        const long tick = long(std::floor(double(b.frame) / kRate * 192.0 + 1e-9));
        int bar, beat, within;
        if (tick < 768) {
            bar = int(tick / 384) + 1, beat = int(tick % 384 / 96) + 1, within = int(tick % 96);
        } else {
            bar = int((tick - 768) / 288) + 3, beat = int((tick - 768) % 288 / 96) + 1, within = int((tick - 768) % 96);
        }
        const long given = long(b.bar <= 2 ? (b.bar - 1) * 384 : 768 + (b.bar - 3) * 288) + (b.beat - 1) * 96 + b.tick;
        EXPECT_LE(std::labs(given - tick), 1) << "frame " << b.frame << ": " << b.bar << ":" << b.beat << ":" << b.tick
                                              << ", the song's " << bar << ":" << beat << ":" << within;
        EXPECT_EQ(b.beatsPerBar, b.bar <= 2 ? 4.0 : 3.0) << "frame " << b.frame;
        EXPECT_EQ(b.beatType, 4.0);
        EXPECT_EQ(b.ticksPerBeat, 96.0);
        EXPECT_NEAR(b.bpm, 120.0, 1e-6);
        sawThree |= b.bar >= 3;
    }
    EXPECT_TRUE(sawThree) << "the positions reach the bars in 3/4";
    std::remove(song.c_str());
    std::remove(capture.c_str());
    std::remove(clientLog_.c_str());
}

} // namespace
