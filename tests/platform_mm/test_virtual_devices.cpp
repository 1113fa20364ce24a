// The virtual devices the environment switches on: Capture, Replay, Loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "mm/devices.h"
#include "mm/midi_message.h"
#include "mm/fake_timer.h"
#include "support.h"

namespace {

using namespace std::chrono_literals;

// Gathers each delivered message with its timestamp. The callback runs on the device's thread, so
// got is guarded by m, and thread keeps the id of the last delivering thread.
struct Received {
    std::mutex m;
    std::vector<std::pair<std::vector<std::uint8_t>, std::uint32_t>> got;
    std::atomic<std::thread::id> thread{};
    // self is the pointer given to OpenInput. The bytes are copied into a vector of their own, and
    // ms is the delivery time in milliseconds.
    static void Callback(void* self, const std::uint8_t* bytes, std::size_t size, std::uint32_t ms)
    {
        auto* r = static_cast<Received*>(self);
        std::lock_guard lock(r->m);
        r->got.emplace_back(std::vector<std::uint8_t>(bytes, bytes + size), ms);
        r->thread.store(std::this_thread::get_id());
    }
    std::size_t Count()
    {
        std::lock_guard lock(m);
        return got.size();
    }
};

// Polls once a millisecond for up to five seconds. It returns false on timeout so the caller's
// ASSERT fails instead of waiting forever.
bool WaitForCount(Received& r, std::size_t n)
{
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (r.Count() < n) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// The file already holds a line, which shows that the output appends rather than truncates. The
// clock reads 7,000,000 µs at open, so times count from there: the first message is at 0, then
// 1500, then 1500 + 250,000 = 251,500. The sysex follows at the same time, 251,500.
TEST(Capture, AppendsOneLinePerMessageWithMicrosecondsSinceOpen)
{
    test::BareEnv env;
    test::TempPath file(".txt");
    test::WriteFile(file.str(), "earlier line\n");
    test::ScopedEnv capture("ZELMORA_MIDI_CAPTURE", file.str().c_str());
    auto devices = mm::MidiDevices::FromSystem();
    const int id = devices->FindOutput("Capture");
    ASSERT_EQ(id, 0) << "virtual devices come first";

    mm::FakeClock clock(7'000'000);
    mm::SetClock(&clock);
    {
        auto out = devices->OpenOutput(id);
        ASSERT_NE(out, nullptr);
        // The status is in the low byte: 0x643C90 is written as 90 3C 64. 0x05C3 is a program
        // change, which has one data byte, so its line is C3 05.
        out->ShortMsg(0x643C90);
        clock.Advance(1500);
        out->ShortMsg(0x003C80);
        clock.Advance(250'000);
        out->ShortMsg(0x05C3);
        const std::uint8_t sysex[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
        out->Send(sysex, sizeof sysex);
    }
    EXPECT_EQ(mm::CaptureTimeBase(), 7'000'000u) << "the clock reading its times count from";
    mm::SetClock(nullptr);
    const std::vector<std::string> expected = {
        "earlier line", "0 90 3C 64", "1500 80 3C 00", "251500 C3 05", "251500 F0 7E 7F 09 01 F7"};
    EXPECT_EQ(test::ReadLines(file.str()), expected);
}

// Each line is a time in milliseconds followed by hex bytes. Lowercase hex (b0) and bytes with no
// spaces (903E7F) are both accepted. Delivery is sorted by time, not by file order, and the two
// lines at 20 keep their file order. Times are 90,000,000 µs / 1000 = 90,000 ms plus each line's
// value, so "45 903E7F" arrives at 90,045.
TEST(Replay, DeliversTheFileInTimeOrderOnceStarted)
{
    test::BareEnv env;
    test::TempPath file(".txt");
    test::WriteFile(file.str(),
                    "# a comment, a blank line and malformed lines are skipped\n"
                    "\n"
                    "40 80 3C 00\n"
                    "0 90 3C 64\n"
                    "20 b0 07 64\n"
                    "20 C1 05\n"
                    "30 3C 64\n"      // no status byte
                    "x 90 3C 64\n"    // no time
                    "35 9\n"          // half a byte
                    "45 903E7F\n");
    test::ScopedEnv replay("ZELMORA_MIDI_REPLAY", file.str().c_str());
    auto devices = mm::MidiDevices::FromSystem();
    ASSERT_EQ(devices->FindInput("Replay"), 0);

    mm::FakeClock clock(90'000'000);
    mm::SetClock(&clock);
    Received rec;
    int error = -1;
    auto in = devices->OpenInput(0, &Received::Callback, &rec, &error);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(error, mm::kMidiOk);
    // The input stays open but unstarted for 60 ms, long enough for the first lines, due at 0 ms,
    // to show up if they were sent early.
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(rec.Count(), 0u) << "nothing before Start";
    ASSERT_TRUE(in->Start());
    // Five of the file's lines are valid; the comment, the blank line and the three malformed
    // lines produce nothing.
    ASSERT_TRUE(WaitForCount(rec, 5));
    // The input is closed before the clock is unset and before rec.got is read below without its
    // lock.
    in.reset();
    mm::SetClock(nullptr);

    using Bytes = std::vector<std::uint8_t>;
    const std::vector<std::pair<Bytes, std::uint32_t>> expected = {
        {{0x90, 0x3C, 0x64}, 90'000}, {{0xB0, 0x07, 0x64}, 90'020}, {{0xC1, 0x05}, 90'020},
        {{0x80, 0x3C, 0x00}, 90'040}, {{0x90, 0x3E, 0x7F}, 90'045}};
    EXPECT_EQ(rec.got, expected) << "times are the start's clock plus each line's milliseconds";
    // Delivery happens on a thread other than the test's own.
    EXPECT_NE(rec.thread.load(), std::this_thread::get_id());
}

// When the replay file is missing, OpenInput returns null and reports an error other than kMidiOk
// through its last argument.
TEST(Replay, MissingFileFailsToOpen)
{
    test::BareEnv env;
    test::ScopedEnv replay("ZELMORA_MIDI_REPLAY", "/nonexistent/replay.txt");
    auto devices = mm::MidiDevices::FromSystem();
    Received rec;
    int error = 0;
    EXPECT_EQ(devices->OpenInput(devices->FindInput("Replay"), &Received::Callback, &rec, &error), nullptr);
    EXPECT_NE(error, mm::kMidiOk);
}

// Whole system-exclusive messages, long ones too, each on one line among the notes.
TEST(Capture, RecordsSystemExclusiveMessagesWhole)
{
    test::BareEnv env;
    test::TempPath file(".txt");
    test::ScopedEnv capture("ZELMORA_MIDI_CAPTURE", file.str().c_str());
    auto devices = mm::MidiDevices::FromSystem();
    const int id = devices->FindOutput("Capture");
    ASSERT_GE(id, 0);
    mm::FakeClock clock(1'000'000);
    mm::SetClock(&clock);
    std::vector<std::uint8_t> bulk = {0xF0, 0x43, 0x10};
    for (int i = 0; i < 60; ++i) bulk.push_back(std::uint8_t(i));
    bulk.push_back(0xF7);
    {
        auto out = devices->OpenOutput(id);
        ASSERT_NE(out, nullptr);
        const std::uint8_t gs[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
        out->Send(gs, sizeof gs);
        clock.Advance(10);
        out->ShortMsg(0x643C90);
        out->Send(bulk.data(), bulk.size());
        out->ShortMsg(0x003C80);
    }
    mm::SetClock(nullptr);
    std::string long_ = "10 F0 43 10";
    for (int i = 0; i < 60; ++i) {
        // Four chars hold the space, two hex digits and the terminator.
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", i);
        long_ += hex;
    }
    long_ += " F7";
    const std::vector<std::string> expected = {"0 F0 41 10 42 12 40 00 7F 00 41 F7", "10 90 3C 64", long_, "10 80 3C 00"};
    EXPECT_EQ(test::ReadLines(file.str()), expected);
}

// System-exclusive messages reach the input whole: a GS reset and a message of 100 bytes.
TEST(Loopback, LoopsSystemExclusiveMessagesWhole)
{
    test::BareEnv env;
    test::ScopedEnv loop("ZELMORA_MIDI_LOOPBACK", "1");
    auto devices = mm::MidiDevices::FromSystem();
    Received rec;
    auto in = devices->OpenInput(devices->FindInput("Loopback"), &Received::Callback, &rec);
    ASSERT_NE(in, nullptr);
    auto out = devices->OpenOutput(devices->FindOutput("Loopback"));
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(in->Start());
    const std::vector<std::uint8_t> gs = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
    std::vector<std::uint8_t> bulk = {0xF0, 0x7D};
    for (int i = 0; i < 97; ++i) bulk.push_back(std::uint8_t(i));
    bulk.push_back(0xF7);
    out->Send(gs.data(), gs.size());
    out->Send(bulk.data(), bulk.size());
    out->ShortMsg(0x643C90);
    ASSERT_TRUE(WaitForCount(rec, 3));
    in.reset();
    std::lock_guard lock(rec.m);
    ASSERT_EQ(rec.got.size(), 3u);
    EXPECT_EQ(rec.got[0].first, gs);
    EXPECT_EQ(rec.got[1].first, bulk);
    EXPECT_EQ(rec.got[2].first, (std::vector<std::uint8_t>{0x90, 0x3C, 0x64}));
}

TEST(Loopback, WhatTheOutputGetsTheInputDeliversOnItsOwnThread)
{
    test::BareEnv env;
    test::ScopedEnv loop("ZELMORA_MIDI_LOOPBACK", "1");
    auto devices = mm::MidiDevices::FromSystem();
    const int outId = devices->FindOutput("Loopback");
    const int inId = devices->FindInput("Loopback");
    ASSERT_GE(outId, 0);
    ASSERT_GE(inId, 0);

    Received rec;
    auto in = devices->OpenInput(inId, &Received::Callback, &rec);
    ASSERT_NE(in, nullptr);
    auto out = devices->OpenOutput(outId);
    ASSERT_NE(out, nullptr);
    out->ShortMsg(0x7F3090); // not started yet: dropped
    ASSERT_TRUE(in->Start());

    // Two senders at once (the timer thread and a monitor echo, say); each keeps its order.
    auto out2 = devices->OpenOutput(outId);
    std::thread other([&] {
        for (int i = 0; i < 100; ++i) out2->ShortMsg(mm::PackShortMessage(0x91, std::uint8_t(i), 1));
    });
    for (int i = 0; i < 100; ++i) out->ShortMsg(mm::PackShortMessage(0x90, std::uint8_t(i), 1));
    other.join();
    ASSERT_TRUE(WaitForCount(rec, 200));
    // An extra wait, so a stray 201st message would still be counted by the size check below.
    std::this_thread::sleep_for(20ms);
    in.reset();

    std::lock_guard lock(rec.m);
    ASSERT_EQ(rec.got.size(), 200u);
    int next[2] = {0, 0};
    for (const auto& [bytes, ms] : rec.got) {
        ASSERT_EQ(bytes.size(), 3u);
        const int s = bytes[0] & 1;
        EXPECT_EQ(bytes[1], next[s]++);
    }
    EXPECT_NE(rec.thread.load(), std::this_thread::get_id());

    Received second;
    // Closing the first input frees the device, so opening it again succeeds.
    auto again = devices->OpenInput(inId, &Received::Callback, &second);
    EXPECT_NE(again, nullptr) << "the input can be opened again after closing";
}

} // namespace
