// Following a MIDI clock or the JACK transport, and serving as JACK's timebase master (see
// sync_link.h).
#include "frame/sync_link.h"

#include <algorithm>
#include <cmath>

#include "mm/clock.h"
#include "mm/devices.h"
#include "mm/jack_transport.h"
#include "mm/midi_device.h"
#include "songcore/song.h"

TSyncLink::TSyncLink(HWND window) : window_(window)
{
    maps_.push_back(std::make_unique<TSyncMap>()); // no song yet: 120 a minute, 4/4
    maps_.back()->tickTime = TempoTickTime(500000, maps_.back()->division);
    current_.store(maps_.back().get());
}

TSyncLink::~TSyncLink()
{
    clockIn_.reset(); // the input's callback does not run once this returns
    if (jack_ && jackMode_ == TSyncJack::Master)
        jack_->Stop();
    jack_.reset(); // nor JACK's
}

void TSyncLink::SetSong(TSong* song)
{
    song_ = song;
    if (song_) {
        song_->SetFollow(follow_.get());
        PublishMap();
    }
}

void TSyncLink::Release()
{
    if (song_)
        song_->SetFollow(nullptr);
    song_ = nullptr;
}

void TSyncLink::PublishMap()
{
    if (!song_)
        return;
    maps_.push_back(std::make_unique<TSyncMap>(SyncMapOf(*song_)));
    current_.store(maps_.back().get());
}

// The clock's input thread: stamped in microseconds here (the platform's stamp is in
// milliseconds), then into the follower's lock-free state.
void TSyncLink::ClockInput(void* self, const std::uint8_t* bytes, std::size_t size, std::uint32_t)
{
    static_cast<TSyncLink*>(self)->follow_->OnMessage(bytes, size, mm::NowMicros());
}

bool TSyncLink::FollowClock(int input, std::string& problem)
{
    follow_ = std::make_unique<TSyncFollow>(true, window_);
    int error = 0;
    clockIn_ = mm::Devices().OpenInput(input, &TSyncLink::ClockInput, this, &error);
    if (!clockIn_ || !clockIn_->Start()) {
        std::string name;
        mm::Devices().InputName(input, name);
        problem = "input " + std::to_string(input) + (name.empty() ? "" : " (" + name + ")") +
                  " does not open for the MIDI clock (error " + std::to_string(error) + ")";
        clockIn_.reset();
        follow_.reset();
        return false;
    }
    if (song_)
        song_->SetFollow(follow_.get());
    return true;
}

bool TSyncLink::UseJack(TSyncJack mode, std::string& problem)
{
    if (mode == TSyncJack::Off)
        return true;
    jack_ = mm::JackTransport::Open("zelmora-transport", problem);
    if (!jack_) {
        problem = "JACK transport: " + problem;
        return false;
    }
    jackMode_ = mode;
    rate_ = jack_->Rate();
    if (mode == TSyncJack::Follow) {
        if (!follow_) {
            follow_ = std::make_unique<TSyncFollow>(false, window_);
            if (song_)
                song_->SetFollow(follow_.get());
        }
        jack_->SetListener(&TSyncLink::JackChanged, this);
    }
    if (!jack_->Activate(problem) ||
        (mode == TSyncJack::Master && !jack_->BecomeMaster(&TSyncLink::GiveBbt, this, problem))) {
        problem = "JACK transport: " + problem;
        jack_.reset();
        jackMode_ = TSyncJack::Off;
        return false;
    }
    return true;
}

// JACK's process thread: the transport rolled, stopped or moved. A stop (or a move while
// rolling) ends the run at the engine's next step; the program starts the song again where
// the transport is.
void TSyncLink::JackChanged(void* self, bool rolling, std::uint64_t frame)
{
    auto* link = static_cast<TSyncLink*>(self);
    link->follow_->RequestStop();
    PostMessageSure(link->window_, PM_SYNC, rolling ? SYNC_START : SYNC_STOP, static_cast<LPARAM>(frame));
}

bool TSyncLink::GiveBbt(void* self, std::uint64_t frame, std::uint32_t rate, mm::JackBbt& out)
{
    const auto* link = static_cast<TSyncLink*>(self);
    const TBbt b = SyncBbtAtFrame(*link->current_.load(), frame, rate);
    out.bar = b.bar;
    out.beat = b.beat;
    out.tick = b.tick;
    out.barStartTick = b.barStartTick;
    out.beatsPerBar = float(b.beatsPerBar);
    out.beatType = float(b.beatType);
    out.ticksPerBeat = b.ticksPerBeat;
    out.beatsPerMinute = b.beatsPerMinute;
    return true;
}

double TSyncLink::ClockBpm() const { return FollowsClock() ? follow_->TempoBpm() : 0.0; }

Ticks TSyncLink::TickOf(std::int64_t position) const
{
    if (FollowsClock()) {
        const double ticks = song_ ? ClockTicks(position, song_->GetDivision()) : 0.0;
        return static_cast<Ticks>(std::clamp(std::floor(ticks), 0.0, double(kNeverTicks - 1)));
    }
    const double ms = rate_ > 0 ? double(position) * 1000.0 / double(rate_) : 0.0;
    return SyncTickAtMs(*current_.load(), ms);
}

TSyncLink::TAction TSyncLink::Handle(const PostedMessage& m, bool running)
{
    TAction a;
    if (m.msg != PM_SYNC)
        return a;
    a.at = TickOf(static_cast<std::int64_t>(m.lParam));
    switch (m.wParam) {
    case SYNC_START:
    case SYNC_CONTINUE:
        if (running && FollowsClock() && song_ && song_->GetTime() == a.at) {
            // The run waits at the clock's place already: the engine takes its clocks.
            runActive_ = true;
            return TAction{};
        }
        if (running || runActive_) {
            // Started again (or moved) while a run goes on, or before its PM_STOP came: it
            // ends first, and its PM_STOP starts the song again (TakeStart).
            StopNow();
            startWaits_ = true;
            startAt_ = a.at;
            return TAction{};
        }
        if (follow_)
            follow_->ClearStop();
        runActive_ = true;
        a.kind = TAction::Play;
        break;
    case SYNC_STOP:
    case SYNC_LOST:
        startWaits_ = false;
        a.kind = TAction::Stop;
        break;
    case SYNC_LOCATE:
        a.kind = TAction::Locate;
        break;
    default:
        break;
    }
    return a;
}

bool TSyncLink::TakeStart(Ticks& at)
{
    runActive_ = false;
    if (!startWaits_)
        return false;
    startWaits_ = false;
    runActive_ = true;
    at = startAt_;
    if (follow_)
        follow_->ClearStop();
    return true;
}

void TSyncLink::SongStarted(Ticks from)
{
    if (!jack_ || jackMode_ != TSyncJack::Master)
        return;
    PublishMap(); // the maps are not changed while the song plays
    jack_->Locate(static_cast<std::uint64_t>(std::llround(SyncMsAtTick(*current_.load(), from) * double(rate_) / 1000.0)));
    jack_->Start();
}

void TSyncLink::SongStopped()
{
    if (jack_ && jackMode_ == TSyncJack::Master)
        jack_->Stop();
}

void TSyncLink::StopNow()
{
    if (follow_)
        follow_->RequestStop();
}
