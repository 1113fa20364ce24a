/*
 * Builds the harness the engine tests run on. FakePlatform installs a fake clock, a fake timer and
 * in-memory devices as the mm globals, registers a window and collects what is posted to it; its
 * destructor clears the receiver, unregisters the window and resets the globals. FakeSong builds a
 * song on that platform, starts it and advances the fake timer. The free helpers insert events
 * into bars and turn packed or sent messages into comparable strings.
 */
#include "engine_support.h"

#include <cstdio>
#include <memory>

namespace etest {

FakePlatform::FakePlatform()
{
    out = new mm::MemoryOutputDevice("Out");
    monitor = new mm::MemoryOutputDevice("Monitor");
    in = new mm::ManualInputDevice("In");
    // After these unique_ptr hand-overs the devices object owns the three devices; the raw
    // pointers are kept only for inspection.
    devices.SetMapper(std::unique_ptr<mm::OutputDevice>(out));
    devices.AddOutput(std::unique_ptr<mm::OutputDevice>(monitor));
    devices.AddInput(std::unique_ptr<mm::InputDevice>(in));
    mm::SetClock(&clock);
    mm::SetTimer(&timer);
    mm::SetDevices(&devices);
    hwnd = RegisterWindow();
    // The receiver is cleared before dispatching, so messages left by earlier tests are thrown
    // away rather than collected.
    SetMessageReceiver(nullptr, nullptr);
    DispatchPending(); // drop what earlier tests left
    SetMessageReceiver(&FakePlatform::Receive, this);
}

FakePlatform::~FakePlatform()
{
    SetMessageReceiver(nullptr, nullptr);
    UnregisterWindow(hwnd);
    mm::SetDevices(nullptr);
    mm::SetTimer(nullptr);
    mm::SetClock(nullptr);
}

void FakePlatform::Receive(void* self, const PostedMessage& m)
{
    static_cast<FakePlatform*>(self)->posted_.push_back(m);
}

const std::vector<PostedMessage>& FakePlatform::Posted()
{
    // Pending messages are delivered first, so the result includes everything posted since the
    // last call.
    DispatchPending();
    return posted_;
}

std::vector<std::string> FakePlatform::PostedOf(unsigned msg)
{
    std::vector<std::string> result;
    for (const PostedMessage& m : Posted())
        if (m.msg == msg)
            result.push_back(std::to_string(m.wParam) + "," + std::to_string(m.lParam));
    return result;
}

FakeSong::FakeSong()
{
    song.SetMeterUp(4);
    song.SetDivision(120);
    song.SetTempo(125);
}

TTrack* FakeSong::Track(int bars, int ch)
{
    TTrack* t = song.AppNewTrack();
    t->InsertEmpty(nullptr, bars);
    t->SetChannel(ch);
    // The program a musician gives the track (a track without one sends none).
    t->SetProgram(2);
    return t;
}

int FakeSong::Start(Ticks t)
{
    song.SetTime(t);
    song.SetUpPlay(0);
    return song.Play();
}

void FakeSong::RunMs(std::uint64_t ms)
{
    std::uint64_t next;
    // Deadlines are in microseconds: RunMs(10) fires every event due by 10000 and stops early once
    // nothing is pending.
    while (platform.timer.NextDeadline(next) && next <= ms * 1000)
        platform.timer.FireNext();
}

std::vector<std::string> FakeSong::Sent()
{
    std::vector<std::string> result;
    for (const mm::SentMessage& m : platform.out->Messages())
        result.push_back(std::to_string(m.micros / 4000) + ": " + Bytes(m));
    return result;
}

void AddNote(TTrack& track, int bar, Ticks start, Ticks duration, int pitch, int velocity)
{
    track.GetFirst()->Next(bar - 1)->InsertNote(new TNote(start, duration, pitch, velocity));
}

void AddCtrl(TTrack& track, int bar, Ticks start, int d1, int d2, int d3)
{
    track.GetFirst()->Next(bar - 1)->InsertCtrl(
        new TCtrl(start, static_cast<unsigned char>(d1), static_cast<unsigned char>(d2), static_cast<unsigned char>(d3)));
}

std::string NoteMessage(int track, int pitch, Ticks start, Ticks duration)
{
    WPARAM w;
    LPARAM l;
    // The round trip checks that packing keeps every value before the packed form is returned.
    PackPostedNote(TPostedNote{track, pitch, start, duration}, w, l);
    const TPostedNote back = UnpackPostedNote(w, l);
    EXPECT_EQ(back.track, track);
    EXPECT_EQ(back.pitch, pitch);
    EXPECT_EQ(back.start, start);
    EXPECT_EQ(back.duration, duration);
    return std::to_string(w) + "," + std::to_string(l);
}

std::string Bytes(const mm::SentMessage& m)
{
    std::string s;
    char hex[4];
    for (int i = 0; i < m.size; ++i) {
        // hex has room for " XX" and its terminator; the first byte gets no leading space.
        std::snprintf(hex, sizeof hex, i ? " %02X" : "%02X", m.bytes[i]);
        s += hex;
    }
    return s;
}

} // namespace etest
