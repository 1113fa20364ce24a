// No allocation on the timer thread during playback: this executable replaces the global
// operator new and counts the allocations made on the real timer's thread while a dense song
// plays (with beats, a pause, a resume, a program change and the stop), with MIDI clock out.
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "engine_support.h"
#include "mm/timer.h"

// The replacements below pair malloc with free; GCC cannot see that they belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> g_watch{false};
std::atomic<pthread_t> g_timerThread{};
std::atomic<long> g_timerAllocations{0};

void Count()
{
    if (g_watch.load(std::memory_order_relaxed) && pthread_equal(pthread_self(), g_timerThread.load()))
        g_timerAllocations.fetch_add(1);
}
} // namespace

void* operator new(std::size_t size)
{
    Count();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
// The nothrow forms too (std::stable_sort's buffer uses them): every block this program frees
// comes from malloc, or AddressSanitizer reports a new/free mismatch.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    Count();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using etest::AddCtrl;
using etest::AddNote;

void WaitFor(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

TEST(Allocation, NoneOnTheTimerThreadDuringPlayback)
{
    mm::MidiDevices devices;
    auto* out = new mm::MemoryOutputDevice("Out", 1 << 18);
    devices.SetMapper(std::unique_ptr<mm::OutputDevice>(out));
    auto* clock = new mm::MemoryOutputDevice("Clock", 1 << 16); // gets MIDI clock (selection 1)
    devices.AddOutput(std::unique_ptr<mm::OutputDevice>(clock));
    mm::SetDevices(&devices);
    const HWND hwnd = RegisterWindow();
    SetBeepHook([] {});

    // Learn the real timer's thread.
    mm::Timer& timer = mm::GetTimer();
    timer.SetEventAt(mm::NowMicros(), [](void*, mm::TimerId) { g_timerThread = pthread_self(); }, nullptr);
    WaitFor([] { return g_timerThread.load() != pthread_t{}; });

    {
        TSong song(hwnd);
        song.SetMeterUp(4);
        song.SetDivision(480);
        song.SetTempo(240); // 0.52 ms a tick
        song.SetMetronom(1);
        for (int k = 0; k < 4; ++k) {
            TTrack* t = song.AppNewTrack();
            t->InsertEmpty(nullptr, 2);
            t->SetChannel(1 + k);
            t->SetLoop(k == 0);
            t->AppStartingCtrl(0, 0xB0, 7, 100);
            for (int bar = 1; bar <= 2; ++bar)
                for (int tick = k; tick < 1920; tick += 16) {
                    AddNote(*t, bar, tick, 12, 40 + (tick / 16) % 40);
                    if (tick % 64 == k)
                        AddCtrl(*t, bar, tick, 0xB0, 10, tick % 128);
                }
        }
        // A tempo change every 96 ticks: the step takes its new anchors without allocating.
        std::vector<TTempoChange> changes;
        for (Ticks tick = 96; tick < 2 * 1920; tick += 96)
            changes.push_back({tick, (tick / 96) % 2 ? 200'000 : 300'000});
        ASSERT_TRUE(song.SetTempoChanges(changes));
        const std::uint16_t clockOut[] = {1};
        ASSERT_TRUE(song.SetClockOutputs(clockOut, 1));
        g_watch = true;
        song.SetUpPlay(0);
        ASSERT_EQ(song.Play(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        song.SetChannelProgram(2, 7);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        song.Pause();
        WaitFor([&] { return song.IsPausing(); });
        song.Pause();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        song.Stop();
        WaitFor([&] { return !song.IsPlaying(); });
        g_watch = false;
        EXPECT_FALSE(song.IsPlaying());
        song.CloseDevices();
    }
    SetBeepHook(nullptr);
    UnregisterWindow(hwnd);
    mm::SetDevices(nullptr);
    DispatchPending();
    EXPECT_GT(out->Count(), 1000u) << "the song played";
    EXPECT_EQ(out->Lost(), 0u);
    EXPECT_GT(clock->Count(), 48u) << "the clock went out";
    EXPECT_EQ(g_timerAllocations.load(), 0);
}

TEST(Allocation, NoneOnTheTimerThreadAtTheLoopRangesSeams)
{
    mm::MidiDevices devices;
    auto* out = new mm::MemoryOutputDevice("Out", 1 << 18);
    devices.SetMapper(std::unique_ptr<mm::OutputDevice>(out));
    mm::SetDevices(&devices);
    const HWND hwnd = RegisterWindow();
    SetBeepHook([] {});
    mm::Timer& timer = mm::GetTimer();
    timer.SetEventAt(mm::NowMicros(), [](void*, mm::TimerId) { g_timerThread = pthread_self(); }, nullptr);
    WaitFor([] { return g_timerThread.load() != pthread_t{}; });
    Ticks wraps = 0;
    {
        TSong song(hwnd);
        song.SetMeterUp(1); // a bar of one beat: 250 ms at 240 a minute
        song.SetDivision(480);
        song.SetTempo(240);
        for (int k = 0; k < 4; ++k) {
            TTrack* t = song.AppNewTrack();
            t->InsertEmpty(nullptr, 4);
            t->SetChannel(1 + k);
            t->AppStartingCtrl(0, 0xB0, 7, 100);
            for (int bar = 1; bar <= 4; ++bar)
                for (int tick = k; tick < 480; tick += 16) {
                    AddNote(*t, bar, tick, 40, 40 + (tick / 16) % 40); // held over the seams
                    if (tick % 64 == k)
                        AddCtrl(*t, bar, tick, 0xB0, 10, tick % 128);
                }
        }
        song.SetMasterLoop(1);
        ASSERT_TRUE(song.SetLoopRange(1, 2));
        g_watch = true;
        song.SetUpPlay(0);
        ASSERT_EQ(song.Play(), 1);
        WaitFor([&] { return song.GetLoopWraps() >= 4; });
        song.Stop();
        WaitFor([&] { return !song.IsPlaying(); });
        g_watch = false;
        wraps = song.GetLoopWraps();
        song.CloseDevices();
    }
    SetBeepHook(nullptr);
    UnregisterWindow(hwnd);
    mm::SetDevices(nullptr);
    DispatchPending();
    EXPECT_GE(wraps, 4);
    EXPECT_EQ(out->Lost(), 0u);
    EXPECT_EQ(g_timerAllocations.load(), 0);
}

// A recording's count-in (two bars of the MIDI metronome), a pause in it, a count-in again and
// the recording after it with the song's metronome as notes: nothing allocated on the timer.
TEST(Allocation, NoneOnTheTimerThreadDuringACountIn)
{
    mm::MidiDevices devices;
    auto* out = new mm::MemoryOutputDevice("Out", 1 << 16);
    devices.SetMapper(std::unique_ptr<mm::OutputDevice>(out));
    auto* in = new mm::ManualInputDevice("In");
    devices.AddInput(std::unique_ptr<mm::InputDevice>(in));
    mm::SetDevices(&devices);
    const HWND hwnd = RegisterWindow();
    mm::Timer& timer = mm::GetTimer();
    timer.SetEventAt(mm::NowMicros(), [](void*, mm::TimerId) { g_timerThread = pthread_self(); }, nullptr);
    WaitFor([] { return g_timerThread.load() != pthread_t{}; });
    {
        TSong song(hwnd);
        song.SetMeter(6, 8);
        song.SetDivision(480);
        song.SetTempo(600); // an eighth of 50 ms: a bar of 6/8 lasts 300 ms
        TTrack* t = song.AppNewTrack();
        t->InsertEmpty(nullptr, 4);
        song.SetMetronom(1);
        song.SetMidiMetronome(true);
        song.SetCountIn(2);
        g_watch = true;
        ASSERT_GE(song.SetUpRecord(0, 0, 0), 0);
        ASSERT_EQ(song.Record(), 1);
        song.SetUpPlay(0);
        ASSERT_EQ(song.Play(), 1);
        EXPECT_TRUE(song.IsCountingIn());
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        song.Pause();
        WaitFor([&] { return song.IsPausing(); });
        song.Pause(); // resumed: a count-in again
        WaitFor([&] { return !song.IsCountingIn(); });
        EXPECT_TRUE(song.IsPlaying());
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        song.Stop();
        WaitFor([&] { return !song.IsPlaying(); });
        g_watch = false;
        song.StoreRecord();
        song.CloseDevices();
    }
    UnregisterWindow(hwnd);
    mm::SetDevices(nullptr);
    DispatchPending();
    int on = 0, off = 0;
    for (const auto& m : out->Messages()) {
        on += m.bytes[0] == 0x99;
        off += m.bytes[0] == 0x89;
    }
    EXPECT_GE(on, 12 + 6) << "two bars of count-in and the recording's beats";
    EXPECT_EQ(on, off) << "every metronome note ended";
    EXPECT_EQ(g_timerAllocations.load(), 0);
}

} // namespace
