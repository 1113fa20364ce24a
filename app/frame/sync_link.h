#pragma once
// The program's side of playing in time with others: following a MIDI clock from an input
// (the song's engine re-anchors on it, see songcore/sync_follow.h), following the JACK
// transport, or serving as JACK's timebase master. Opened and used on the program's thread;
// the input and JACK threads only stamp, post PM_SYNC and answer from a copy of the song's maps.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/message.h"
#include "songcore/sync_follow.h"
#include "songcore/sync_position.h"

class TSong;
namespace mm {
class MidiIn;
class JackTransport;
struct JackBbt;
} // namespace mm

/// What the song gives to, or takes from, the JACK transport.
enum class TSyncJack { Off, Follow, Master };

class TSyncLink {
public:
    /// Posts go to window (the main window of the songs it serves).
    explicit TSyncLink(HWND window);
    ~TSyncLink();
    TSyncLink(const TSyncLink&) = delete;
    TSyncLink& operator=(const TSyncLink&) = delete;

    /// Follows the MIDI clock of input `input` (the number the Devices menu gives it). False,
    /// with a sentence in problem, when it does not open.
    bool FollowClock(int input, std::string& problem);
    /// Follows the JACK transport, or serves as its timebase master. False, with a sentence
    /// in problem, when no JACK server runs or it refuses.
    bool UseJack(TSyncJack mode, std::string& problem);
    /// The song served from now on (null: none); not while it plays. The link must outlive
    /// its plays: Release (while the song lives) or delete the song before the link.
    void SetSong(TSong* song);
    /// The song served follows nothing any more and is let go.
    void Release();
    /// True when the song waits for a master (a clock, a following JACK transport).
    bool Follows() const { return follow_ != nullptr; }
    /// True when a MIDI clock is followed.
    bool FollowsClock() const { return follow_ && follow_->FollowsClock(); }
    /// The clock's smoothed tempo (quarter notes a minute); 0 without a clock or before one.
    double ClockBpm() const;

    /// What the program is to do for a PM_SYNC.
    struct TAction {
        enum Kind { None, Play, Stop, Locate } kind = None;
        Ticks at = 0; ///< Play and Locate: the song's tick to play from or move to
    };
    /// Turns a PM_SYNC message into the program's action; running: the song's timer runs
    /// (a start then first ends the run, and comes back from TakeStart at its PM_STOP).
    /// Play: set the time to `at` and play. Program thread.
    TAction Handle(const PostedMessage& m, bool running);
    /// At every PM_STOP of the song: true, with the tick, when a start waited for the run to
    /// end.
    bool TakeStart(Ticks& at);

    /// The song starts or stops playing on its own (timebase master): the JACK transport is
    /// moved to its tick and rolls, or stops. Program thread.
    void SongStarted(Ticks from);
    void SongStopped();
    /// Asks the engine to stop the run now (a follower's Ctrl+C or Stop). Any thread.
    void StopNow();

private:
    // Makes a copy of the song's maps for the JACK thread and publishes it. Program thread.
    void PublishMap();
    // The song's tick of a master's position (clocks or frames).
    Ticks TickOf(std::int64_t position) const;
    static void ClockInput(void* self, const std::uint8_t* bytes, std::size_t size, std::uint32_t millis);
    static void JackChanged(void* self, bool rolling, std::uint64_t frame);
    static bool GiveBbt(void* self, std::uint64_t frame, std::uint32_t rate, mm::JackBbt& bbt);

    HWND window_;
    TSong* song_ = nullptr;
    std::unique_ptr<TSyncFollow> follow_;
    std::unique_ptr<mm::MidiIn> clockIn_;
    std::unique_ptr<mm::JackTransport> jack_;
    TSyncJack jackMode_ = TSyncJack::Off;
    // The song's maps as the JACK thread reads them: each one made is kept until the end, the
    // newest published through current_.
    std::vector<std::unique_ptr<TSyncMap>> maps_;
    std::atomic<const TSyncMap*> current_{nullptr};
    std::uint32_t rate_ = 48000;
    bool runActive_ = false; // a run started for the master has not posted its PM_STOP yet
    bool startWaits_ = false;
    Ticks startAt_ = 0;
};
