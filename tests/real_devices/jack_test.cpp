// zelmora on a real MIDI bus: a JACK server of the test's own (dummy backend, a unique name,
// stopped by its process id). A song played by `zelmora --play` to the port of jack_midi_dump
// arrives complete and in the order zelmora sends it (the same song played to "Capture" is the
// reference); a take recorded by `zelmora --record` from jack_midiseq holds its notes, in turn
// and a quarter of a second apart. Skipped, with the reason, only where jackd cannot start
// (and then failed where CI=true is set).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "../ci_skip.h"
#include "child_process.h"
#include "jack_support.h"
#include "mm/devices.h"

namespace {

using rdtest::Child;
using rdtest::JackEnv;
using rdtest::Ports;
using rdtest::WaitFor;
using Strings = std::vector<std::string>;

const std::string kProgram = ZELMORA_PROGRAM;

class Jack : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server_ = "zelmora-test-" + std::to_string(::getpid());
        log_ = rdtest::TempPath("jackd.log");
        // Periods of 1024 frames (21 ms): on a loaded machine a client that misses its period
        // (an xrun) loses that period's MIDI, and short periods are missed often.
        jackd_ = rdtest::StartJackd(server_, 1024, log_, problem_);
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

    static inline Child* jackd_ = nullptr;
    static inline std::string server_, log_, problem_;
};

void Put(std::string& s, std::initializer_list<int> bytes)
{
    for (int b : bytes) s.push_back(static_cast<char>(b));
}

std::string Chunk(const std::string& body)
{
    std::string c = "MTrk";
    const auto n = body.size();
    Put(c, {int(n >> 24) & 255, int(n >> 16) & 255, int(n >> 8) & 255, int(n) & 255});
    return c + body;
}

// Two tracks at 240 beats a minute, division 96: sixteenths on channel 1 with a controller and
// a pitch bend, eighths of two drums on channel 10; a little over a second.
std::string TestSong()
{
    std::string a, b;
    Put(a, {0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90}); // 250000 us a beat
    Put(a, {0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8});
    Put(a, {0x00, 0xB0, 7, 90});
    for (int i = 0; i < 16; ++i) {
        Put(a, {i == 0 ? 0 : 12, 0x90, 60 + i, 70 + i});
        Put(a, {12, 0x80, 60 + i, 0});
    }
    Put(a, {0x00, 0xE0, 0x00, 0x50});
    Put(a, {0x00, 0xFF, 0x2F, 0x00});
    for (int i = 0; i < 8; ++i) {
        Put(b, {i == 0 ? 0 : 24, 0x99, i % 2 ? 38 : 36, 100});
        Put(b, {24, 0x89, i % 2 ? 38 : 36, 0});
    }
    Put(b, {0x00, 0xFF, 0x2F, 0x00});
    std::string f = "MThd";
    Put(f, {0, 0, 0, 6, 0, 1, 0, 2, 0, 96});
    return f + Chunk(a) + Chunk(b);
}

// The messages of a Capture file ("micros 90 3C 64" lines) as "90 3C 64".
Strings CaptureMessages(const std::string& text)
{
    Strings result;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#') result.push_back(line.substr(line.find(' ') + 1));
    return result;
}

// The messages jack_midi_dump printed ("   0: 90 3c 64 note on ...") as "90 3C 64".
Strings DumpMessages(const std::string& text)
{
    Strings result;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::istringstream words(line.substr(colon + 1));
        std::string message;
        for (std::string w; words >> w;) {
            if (w.size() != 2 || !std::isxdigit(static_cast<unsigned char>(w[0])) ||
                !std::isxdigit(static_cast<unsigned char>(w[1])))
                break;
            for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            message += (message.empty() ? "" : " ") + w;
        }
        if (!message.empty()) result.push_back(message);
    }
    return result;
}

TEST_F(Jack, PlayedSongArrivesAtAJackPortCompleteAndInOrder)
{
    const std::string song = rdtest::TempPath("song.mid");
    std::ofstream(song, std::ios::binary) << TestSong();

    // The reference: the same song played to Capture, without JACK.
    const std::string capture = rdtest::TempPath("capture.txt");
    std::vector<std::string> captureEnv = JackEnv("zelmora-test-none");
    captureEnv.push_back("ZELMORA_MIDI_CAPTURE=" + capture);
    const int captureOut = rdtest::DeviceNumber(kProgram, captureEnv, "output", "Capture");
    ASSERT_GE(captureOut, 0);
    ASSERT_EQ(rdtest::Run({kProgram, "--play", song, "--output", std::to_string(captureOut)}, captureEnv, "", 120), 0);
    const Strings sent = CaptureMessages(rdtest::ReadFile(capture));
    std::remove(capture.c_str());
    // The song sets no program: none is sent.
    ASSERT_GE(sent.size(), 32u + 16 + 2) << "16 notes on and off, 8 drums, controller, bend";

    // The same to jack_midi_dump's port on our server.
    const std::string dump = rdtest::TempPath("dump.txt");
    Child dumper({"stdbuf", "-oL", "jack_midi_dump"}, JackEnv(server_), dump);
    ASSERT_TRUE(WaitFor([&] { return Ports(server_).find("midi-monitor:input") != std::string::npos; }, 20))
        << "jack_midi_dump did not register its port";
    const int port = rdtest::DeviceNumber(kProgram, JackEnv(server_), "output", "midi-monitor:input");
    ASSERT_GE(port, 0) << "zelmora --devices lists the JACK port";
    ASSERT_EQ(rdtest::Run({kProgram, "--play", song, "--output", std::to_string(port)}, JackEnv(server_), "", 120), 0);
    EXPECT_TRUE(WaitFor([&] { return DumpMessages(rdtest::ReadFile(dump)).size() >= sent.size(); }, 20));
    dumper.Stop();
    const Strings got = DumpMessages(rdtest::ReadFile(dump));
    std::remove(dump.c_str());
    std::remove(song.c_str());
    EXPECT_EQ(got, sent);
}

// System-exclusive messages sent to an output of the device layer that is a JACK port arrive at
// jack_midi_dump whole and in order among the notes: the GM and GS resets, the GM master
// volume and a message of 64 bytes.
TEST_F(Jack, SystemExclusiveMessagesArriveWholeAtAJackPort)
{
    const std::string dump = rdtest::TempPath("sysex_dump.txt");
    Child dumper({"stdbuf", "-oL", "jack_midi_dump"}, JackEnv(server_), dump);
    ASSERT_TRUE(WaitFor([&] { return Ports(server_).find("midi-monitor:input") != std::string::npos; }, 20))
        << "jack_midi_dump did not register its port";
    for (const std::string& setting : JackEnv(server_)) {
        const std::size_t eq = setting.find('=');
        ::setenv(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(), 1);
    }
    std::vector<std::vector<std::uint8_t>> messages = {
        {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7},
        {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7},
        {0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x40, 0xF7},
        {0x90, 0x3C, 0x64},
        {0xF0, 0x7D},
        {0x80, 0x3C, 0x00},
    };
    for (int i = 0; i < 61; ++i) messages[4].push_back(std::uint8_t(i));
    messages[4].push_back(0xF7);
    Strings expected;
    {
        auto devices = mm::MidiDevices::FromSystem();
        const int id = devices->FindOutput("midi-monitor:input");
        ASSERT_GE(id, 0) << "the device layer lists the JACK port";
        auto out = devices->OpenOutput(id);
        ASSERT_NE(out, nullptr);
        for (const auto& m : messages) {
            out->Send(m.data(), m.size());
            std::string text;
            for (std::uint8_t b : m) {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%s%02X", text.empty() ? "" : " ", b);
                text += hex;
            }
            expected.push_back(text);
        }
        EXPECT_TRUE(WaitFor([&] { return DumpMessages(rdtest::ReadFile(dump)).size() >= expected.size(); }, 20));
    }
    dumper.Stop();
    EXPECT_EQ(DumpMessages(rdtest::ReadFile(dump)), expected);
    std::remove(dump.c_str());
}

TEST_F(Jack, TakeRecordedFromAJackSourceHoldsItsNotesInTurn)
{
    // 0.5 s loops of two notes a quarter of a second apart: key 60 at 0, key 64 at 12000 frames.
    Child seq({"jack_midiseq", "zelmora_seq", "24000", "0", "60", "2000", "12000", "64", "2000"}, JackEnv(server_));
    ASSERT_TRUE(WaitFor([&] { return Ports(server_).find("zelmora_seq:out") != std::string::npos; }, 20))
        << "jack_midiseq did not register its port";
    const int input = rdtest::DeviceNumber(kProgram, JackEnv(server_), "input", "zelmora_seq:out");
    ASSERT_GE(input, 0) << "zelmora --devices lists the JACK source";
    const std::string take = rdtest::TempPath("take.mid");
    ASSERT_EQ(rdtest::Run({kProgram, "--record", take, "--input", std::to_string(input), "--seconds", "3"},
                          JackEnv(server_), "", 120),
              0);
    seq.Stop();

    // The take's note-ons, from the listing of the saved file: its second track.
    const std::string listing = rdtest::TempPath("take.txt");
    ASSERT_EQ(rdtest::Run({kProgram, "--listing", take}, JackEnv(server_), listing, 60), 0);
    std::istringstream lines(rdtest::ReadFile(listing));
    std::remove(listing.c_str());
    std::remove(take.c_str());
    int tracks = 0;
    long tick = 0;
    std::vector<std::pair<long, int>> ons; // tick, key
    for (std::string line; std::getline(lines, line);) {
        if (line.find("NEW TRACK") != std::string::npos) {
            ++tracks;
            tick = 0;
            continue;
        }
        long delta = 0;
        char kind[16] = {};
        unsigned status = 0, key = 0, velocity = 0;
        if (tracks != 2 || std::sscanf(line.c_str(), "%ld %15s", &delta, kind) != 2) continue;
        tick += delta;
        if (std::sscanf(line.c_str(), "%*d Note On : %x %x %x", &status, &key, &velocity) == 3 && velocity > 0)
            ons.emplace_back(tick, int(key));
    }
    ASSERT_GE(ons.size(), 6u) << "three seconds of notes every quarter second";
    std::vector<long> gaps;
    for (std::size_t i = 1; i < ons.size(); ++i) {
        EXPECT_NE(ons[i].second, ons[i - 1].second) << "60 and 64 in turn";
        EXPECT_TRUE(ons[i].second == 60 || ons[i].second == 64);
        EXPECT_GT(ons[i].first, ons[i - 1].first) << "in time order";
        gaps.push_back(ons[i].first - ons[i - 1].first);
    }
    // A quarter of a second at 120 beats a minute and 96 ticks a beat: 48 ticks. A note
    // arrives in the JACK period it falls in (21 ms, four ticks), and a loaded machine delays
    // one now and then: the pace of the take is the median gap.
    std::sort(gaps.begin(), gaps.end());
    EXPECT_NEAR(gaps[gaps.size() / 2], 48, 4);
}

} // namespace
