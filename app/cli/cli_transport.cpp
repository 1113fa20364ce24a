#include "cli/cli_transport.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

#include "app.h"
#include "cli/cli_devices.h"
#include "cli/cli_io.h"
#include "frame/device_problems.h"
#include "frame/position.h"
#include "songcore/position.h"
#include "mm/devices.h"
#include "songcore/songcore.h"

namespace {

std::atomic<int> gSignal{0};

// Signals received since the transport was made.
extern "C" void OnSignal(int) { gSignal.fetch_add(1); }

std::int64_t NowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

TCliTransport::TCliTransport(std::uint16_t out) : hwnd_(RegisterWindow()), out_(out), tty_(::isatty(2) != 0)
{
    gSignal = 0;
    struct sigaction sa {};
    sa.sa_handler = &OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no restart: poll returns at once
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    SetMessageReceiver(&TCliTransport::Receive, this);
}

TCliTransport::~TCliTransport()
{
    SetMessageReceiver(nullptr, nullptr);
    UnregisterWindow(hwnd_);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (shown_ && tty_)
        std::fputc('\n', stderr);
}

bool TCliTransport::Interrupted() const { return gSignal.load() != 0; }

namespace {
// The first beat of the meter map after tick t (a beat is the bar's denominator note; a bar cut
// short ends on the next bar's first beat), as the engine counts them.
std::int64_t NextBeatOf(const TMeterMap& map, std::int64_t t)
{
    const Ticks at = static_cast<Ticks>(std::clamp<std::int64_t>(t, 0, kNeverTicks - 1));
    const std::int32_t bar = map.BarAt(at);
    const TBarSpan span = map.Bar(bar);
    const TMeter meter = map.MeterOfBar(bar);
    const std::int64_t beat = map.BeatAt(meter, std::int64_t(at) - span.start) + 1;
    return std::min<std::int64_t>(span.start + map.BeatOffset(meter, beat), span.End());
}
}  // namespace

bool TCliTransport::Start(TSong& song, bool outputRequired)
{
    song_ = &song;
    outputRequired_ = outputRequired;
    song.SetUpPlay(out_);
    if (song.GetOutputError() != 0 && outputRequired) {
        CliError(OutputDoesNotOpen(out_, song.GetOutputError()));
        song.Stop();
        song.CloseDevices();
        failed_ = true;
        return false;
    }
    started_ = true;
    startMicros_ = NowMicros();
    ShowPosition(static_cast<std::int32_t>(song.GetTime())); // the engine reports the beats after it
    const std::int64_t from = song.GetTime();
    if (!song.Play()) {
        stopped_ = true; // nothing to play
        return true;
    }
    if (seconds_ > 0) {
        const double ticks = seconds_ * 1000.0 / double(song.GetTickTimeMs());
        endTick_ = from + static_cast<std::int64_t>(std::ceil(ticks - 0.01));
        StopBefore(NextBeatOf(song.MeterMap(), from)); // the engine reports the beats after from
    }
    return true;
}

void TCliTransport::StopBefore(std::int64_t nextBeat)
{
    if (seconds_ <= 0 || stopAsked_ || endTick_ < 0 || !song_ || nextBeat < endTick_)
        return;
    stopAsked_ = true;
    song_->Stop(); // taken at nextBeat; every sounding note is switched off
}

bool TCliTransport::Run(TSong& song, double seconds)
{
    song_ = &song;
    seconds_ = seconds;
    while (!stopped_ && !failed_) {
        // The stop at the end of the seconds is asked for on the beats (StopBefore); this is
        // the backstop should their reports come late: two beats after the end.
        const double beat = double(song.GetTickTimeMs()) * double(song.GetDivision()) * 1000.0;
        const bool due = seconds > 0 && started_ && double(NowMicros() - startMicros_) >= seconds * 1e6 + 2 * beat;
        if (gSignal.load() >= 2)
            break; // asked twice: the song's end switches off what still sounds
        if (sync_ && !started_ && Interrupted())
            break; // still waiting for the master's start
        if (!stopAsked_ && started_ && (Interrupted() || due)) {
            stopAsked_ = true;
            song.Stop(); // taken at the next beat; every sounding note is switched off
            if (sync_)
                sync_->StopNow(); // a follower does not wait for the beat
        }
        pollfd fd{MessageWakeupFd(), POLLIN, 0};
        ::poll(&fd, 1, 20);
        DispatchPending();
        // Nothing will be posted any more when neither plays nor records.
        if (!song.IsPlaying() && !song.IsRecording() && !song.IsTimerRunning() && started_)
            stopped_ = DispatchPending() == 0 && !song.IsPlaying();
    }
    song.CloseDevices();
    return !failed_;
}

void TCliTransport::Receive(void* self, const PostedMessage& m) { static_cast<TCliTransport*>(self)->Handle(m); }

void TCliTransport::Handle(const PostedMessage& m)
{
    if (!song_ || m.hwnd != hwnd_)
        return;
    if (sync_ && sync_->Take(m))
        return;
    switch (m.msg) {
    case PM_START: // the input opened, or a looping song starts again
        if (!Start(*song_, outputRequired_))
            stopped_ = true;
        break;
    case PM_TIME:
        ShowPosition(static_cast<std::int32_t>(m.lParam));
        StopBefore(NextBeatOf(song_->MeterMap(), std::int64_t(m.lParam)));
        break;
    case PM_STOP:
        if (!song_->IsPausing())
            stopped_ = true;
        break;
    case PM_REPORT:
        if (const auto* r = reinterpret_cast<const TEngineReport*>(m.lParam))
            CliError(std::string(r->caption) + ": " + r->text);
        break;
    default:
        break;
    }
}

void TCliTransport::ShowPosition(std::int32_t ticks)
{
    const TPosition p = PositionAt(song_->MeterMap(), ticks);
    std::fprintf(stderr, tty_ ? "\r%d:%d " : "%d:%d\n", p.bar, p.beat);
    shown_ = true;
}
