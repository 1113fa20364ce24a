// --play with --clock-in and --jack-transport (see cli_sync.h).
#include "cli/cli_sync.h"

#include <cstdio>
#include <string>

#include "app.h"
#include "cli/cli_io.h"
#include "cli/cli_transport.h"
#include "mm/devices.h"
#include "songcore/song.h"

namespace {

// The shell's status for a run ended by SIGINT: 128 plus the signal's number, 2.
constexpr int kInterrupted = 130;

// The loop's hooks: the master's starts, stops and moves become the song's.
class TSyncHooks final : public TCliSyncHooks {
public:
    TSyncHooks(TSyncLink& link, TCliTransport& transport, TSong& song)
        : link_(link), transport_(transport), song_(song)
    {
    }
    bool Take(const PostedMessage& m) override
    {
        // The hook sees PM_STOP before the transport does; TakeStart tells a stop that ends the
        // loop from a move while rolling, which restarts play at the new place.
        if (m.msg == PM_STOP) {
            Ticks at = 0;
            if (!link_.TakeStart(at))
                return false; // the master's stop or the song's end: the loop ends
            StartAt(at);      // moved while rolling: on from there
            return true;
        }
        // Returning false hands every other message to the transport's own switch.
        if (m.msg != PM_SYNC)
            return false;
        // The link is told whether the song's timer is running, so it can choose between play,
        // locate and stop.
        const TSyncLink::TAction a = link_.Handle(m, song_.IsTimerRunning());
        switch (a.kind) {
        case TSyncLink::TAction::Play:
            StartAt(a.at);
            break;
        case TSyncLink::TAction::Locate:
            // A locate while the song runs is ignored; while stopped it only moves the time, so
            // the next start begins there.
            if (!song_.IsTimerRunning())
                song_.SetTime(a.at);
            break;
        case TSyncLink::TAction::Stop:
            if (m.wParam == SYNC_LOST)
                CliError("the MIDI clock stopped coming: stopped");
            break;
        default:
            break;
        }
        return true;
    }
    void StopNow() override { link_.StopNow(); }

private:
    void StartAt(Ticks at)
    {
        // A paused song counts as playing but has no running timer; it is stopped first so Start's
        // set-up starts afresh at the master's position.
        if (song_.IsPlaying() && !song_.IsTimerRunning())
            song_.Stop(); // paused: stopped, then set up again where the master is
        song_.SetTime(at);
        transport_.Start(song_, true);
    }

    TSyncLink& link_;
    TCliTransport& transport_;
    TSong& song_;
};

} // namespace

int CliSyncOptions(const TCliArgs& args, TCliSyncChoice& choice)
{
    if (const auto it = args.options.find("--clock-in"); it != args.options.end()) {
        int n = 0;
        if (!CliNumber(it->second, n) || n >= mm::Devices().InputCount()) {
            CliError("clock-in " + it->second + ": no such input (zelmora --devices lists them)");
            return cli_exit::kUsage;
        }
        choice.clockIn = n;
    }
    if (const auto it = args.options.find("--jack-transport"); it != args.options.end()) {
        if (it->second == "follow") {
            choice.jack = TSyncJack::Follow;
        } else if (it->second == "master") {
            choice.jack = TSyncJack::Master;
        } else {
            CliError("jack-transport " + it->second + ": follow or master");
            return cli_exit::kUsage;
        }
    }
    // --clock-in with --jack-transport master stays allowed: the song follows the clock and leads
    // JACK.
    if (choice.clockIn >= 0 && choice.jack == TSyncJack::Follow) {
        CliError("--clock-in and --jack-transport follow: the song follows one master at a time");
        return cli_exit::kUsage;
    }
    return 0;
}

int CliPlaySynced(TCliTransport& transport, TSong& song, const TCliSyncChoice& choice)
{
    TSyncLink link(transport.Handle());
    link.SetSong(&song);
    std::string problem;
    // FollowClock is tried only when an input was chosen, but UseJack is always called, even with
    // Off. On failure the link is released before returning, so nothing is left open.
    if ((choice.clockIn >= 0 && !link.FollowClock(choice.clockIn, problem)) || !link.UseJack(choice.jack, problem)) {
        CliError(problem);
        link.Release();
        return cli_exit::kUnavailable;
    }
    TSyncHooks hooks(link, transport, song);
    // Hooks are installed only for a follower; a JACK master gets none, so Run does not wait for a
    // master's start.
    transport.SetSync(link.Follows() ? &hooks : nullptr);
    if (link.Follows()) {
        std::fprintf(stderr, "%s\n",
                     choice.clockIn >= 0 ? "zelmora: waiting for the MIDI clock's Start (Ctrl+C ends)"
                                         : "zelmora: waiting for the JACK transport to roll (Ctrl+C ends)");
        // Expect records the song so that a later PM_START can start it.
        transport.Expect(song, true);
        // A clock's song is set up and started at once (its output open, the engine armed): it
        // waits for the clock's Start and first clock, and takes them as they come.
        if (link.FollowsClock() && !transport.Start(song, true)) {
            link.Release();
            return cli_exit::kUnavailable;
        }
    } else {
        // The start tick is read before Start so that SongStarted can tell JACK where the song
        // began.
        const Ticks from = song.GetTime();
        if (!transport.Start(song, true))
            return cli_exit::kUnavailable;
        link.SongStarted(from);
    }
    // With 0 seconds, Run goes on until the song stops or a signal ends it.
    const bool ok = transport.Run(song, 0);
    link.SongStopped();
    // The hooks are detached before the link is released, so no late message reaches a released
    // link.
    transport.SetSync(nullptr);
    link.Release();
    if (!ok)
        return cli_exit::kUnavailable;
    // A failed output returns 69 above; otherwise 130 after Ctrl+C and 0 for a normal end.
    return transport.Interrupted() ? kInterrupted : 0;
}
