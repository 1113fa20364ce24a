// Nothing on the timer thread allocates: the loop per expiry, a callback re-arming at absolute
// deadlines, and sending to the Capture and memory outputs from it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

#include "mm/devices.h"
#include "mm/midi_message.h"
#include "mm/test_devices.h"
#include "mm/timer.h"
#include "support.h"

// The replacements below pair malloc with free; GCC cannot see that they belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Because the flag is thread_local, only a thread that has set it is counted: the timer thread
// sets it once Fire runs, and the test thread's own allocations never reach g_counted.
thread_local bool t_counting = false;
// Atomic because the timer thread adds to it while the test thread reads it; the read comes after
// the timer thread is joined.
std::atomic<long> g_counted{0};
} // namespace

// Replaces the global operator new for the whole test binary. A request of zero bytes asks malloc
// for one byte so a non-null pointer still comes back, and a failed malloc throws bad_alloc as the
// standard operator does.
void* operator new(std::size_t n)
{
    if (t_counting) g_counted.fetch_add(1);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n)
{
    if (t_counting) g_counted.fetch_add(1);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Every replaced new takes its memory from malloc, so every delete form, the sized ones included,
// hands the pointer to free and ignores the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// State shared by the test thread and the timer callback; the test thread only reads step, and
// Fire is the only writer.
struct Steps {
    mm::Timer* timer;
    mm::MidiOut* capture;
    mm::MidiOut* memory;
    // The first deadline, in the timer clock's microseconds. Expiry k is due at anchor + k * 500,
    // so the 200 expiries span about 100 ms.
    std::uint64_t anchor;
    std::atomic<int> step{0};
    int last = 200;
    // Expiry k sends note k & 0x7F to each output, then re-arms for the next expiry. The deadline
    // is computed from the anchor, not from the current time, so one late expiry does not push the
    // later ones back. For example, k = 3 arms anchor + 2000.
    static void Fire(void* self, mm::TimerId)
    {
        t_counting = true; // from the first expiry on, everything on this thread counts
        auto* s = static_cast<Steps*>(self);
        const int k = s->step.load();
        s->capture->ShortMsg(mm::PackShortMessage(0x90, std::uint8_t(k & 0x7F), 100));
        s->memory->ShortMsg(mm::PackShortMessage(0x80, std::uint8_t(k & 0x7F), 0));
        if (k + 1 < s->last) s->timer->SetEventAt(s->anchor + (k + 1) * 500u, &Steps::Fire, s);
        // Stored after the sends and the re-arm, so when the test thread sees last, the final
        // expiry has already sent its messages.
        s->step.store(k + 1);
    }
};

TEST(TimerAlloc, ExpiriesReArmsAndSendsAllocateNothing)
{
    test::BareEnv env;
    test::TempPath file(".txt");
    test::ScopedEnv capture("ZELMORA_MIDI_CAPTURE", file.str().c_str());
    auto devices = mm::MidiDevices::FromSystem();
    auto memoryDevice = std::make_unique<mm::MemoryOutputDevice>("Memory", 1024);
    auto* memoryRaw = memoryDevice.get();
    devices->AddOutput(std::move(memoryDevice));
    auto captureOut = devices->OpenOutput(devices->FindOutput("Capture"));
    auto memoryOut = devices->OpenOutput(devices->FindOutput("Memory"));
    ASSERT_TRUE(captureOut && memoryOut);

    auto timer = mm::MakeThreadTimer(true);
    // The anchor is 1000 µs after now, so the first expiry cannot come due before the first
    // SetEventAt is made.
    Steps steps{timer.get(), captureOut.get(), memoryOut.get(), timer->GetClock().NowMicros() + 1000};
    timer->SetEventAt(steps.anchor, &Steps::Fire, &steps);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Bounded by ten seconds, so a timer that stalls fails the assertion below instead of hanging
    // the test.
    while (steps.step.load() < steps.last && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    timer.reset(); // joins the timer thread
    ASSERT_EQ(steps.step.load(), steps.last);
    EXPECT_EQ(g_counted.load(), 0) << "allocations on the timer thread";
    // Each of the 200 expiries sends exactly one message to each output, so each output holds 200.
    EXPECT_EQ(memoryRaw->Count(), 200u);
    // The capture output is closed before its file is read, and the count is compared only after
    // that.
    captureOut.reset();
    EXPECT_EQ(test::ReadLines(file.str()).size(), 200u);
}

} // namespace
