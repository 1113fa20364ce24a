#pragma once
// Helpers for the engine tests: the fake platform (clock, timer, devices, a window that records
// what the engine posts), song builders and readable forms of sent messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app.h"
#include "core/hooks.h"
#include "core/message.h"
#include "mm/devices.h"
#include "mm/fake_timer.h"
#include "mm/test_devices.h"
#include "songcore/songcore.h"

namespace etest {

/// The fake platform: FakeClock at 0, FakeTimer, a MemoryOutputDevice as the mapper (selection
/// 0), a second one "Monitor" as output 0, a ManualInputDevice as input 0, and a live window
/// whose posted messages are kept. Restores the defaults when destroyed.
class FakePlatform {
public:
    FakePlatform();
    ~FakePlatform();
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    /// The messages posted to the window so far (delivers the pending ones first).
    const std::vector<PostedMessage>& Posted();
    /// The posted messages with number msg, as "wParam,lParam" strings.
    std::vector<std::string> PostedOf(unsigned msg);

    mm::FakeClock clock;
    mm::FakeTimer timer{clock};
    mm::MidiDevices devices;
    mm::MemoryOutputDevice* out;
    mm::MemoryOutputDevice* monitor;
    mm::ManualInputDevice* in;
    HWND hwnd;

private:
    static void Receive(void* self, const PostedMessage& m);
    std::vector<PostedMessage> posted_;
};

/// A song on the fake platform with 4 ms ticks (division 120, tempo 125) and 4 beats a bar
/// (bar length 480).
struct FakeSong {
    FakePlatform platform;
    TSong song{platform.hwnd};
    FakeSong();
    /// A new track of n empty bars on channel ch, given program 2.
    TTrack* Track(int bars, int ch = 1);
    /// SetUpPlay(0) and Play() from tick t; returns Play's result.
    int Start(Ticks t = 0);
    /// Fires timer events until the clock passes ms milliseconds or nothing is pending.
    void RunMs(std::uint64_t ms);
    /// Sent messages as "tick: bytes" (tick = microseconds / 4000, the clock started at 0).
    std::vector<std::string> Sent();
};

/// Inserts a note into bar (1-based) with the full rules.
void AddNote(TTrack& track, int bar, Ticks start, Ticks duration, int pitch, int velocity = 100);
/// Inserts a controller message into bar (1-based).
void AddCtrl(TTrack& track, int bar, Ticks start, int d1, int d2, int d3);
/// The "wParam,lParam" of a PM_NOTE or PM_RECORDNOTE carrying these values.
std::string NoteMessage(int track, int pitch, Ticks start, Ticks duration);
/// "90 3C 64" for a message.
std::string Bytes(const mm::SentMessage& m);

} // namespace etest
