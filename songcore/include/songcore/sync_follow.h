#pragma once
// Following a master. A MIDI clock from an input gives the tempo (smoothed from its clocks, 24
// a quarter note) and the position (counted in clocks from Start or a Song Position Pointer);
// Start, Stop and Continue move the transport. A transport alone (JACK) gives only start, stop
// and locate. The clock's input thread writes through OnMessage; the timer step reads a whole
// snapshot (a sequence count, as the clock anchor is published); nothing here allocates, locks
// or prints. The program receives PM_SYNC for what it must do itself (set up and
// start the song, move its position).
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/message.h"
#include "songcore/export.h"

/// Posted to the song's main window when the song follows a master (a MIDI clock, the JACK
/// transport): wParam is a TSyncEvent, lParam the master's position (in MIDI clocks from a
/// clock, in sample frames from the JACK transport).
constexpr unsigned PM_SYNC = WM_USER + 37;

/// MIDI clocks per quarter note.
constexpr int kClocksPerQuarter = 24;
/// The clock is lost when none came for this many clocks (two quarter notes).
constexpr int kClockLossClocks = 2 * kClocksPerQuarter;

/// The clock period estimate (microseconds) after one more measured period: halfway to it,
/// so that a tempo step is taken within a few clocks while the jitter of single clocks is
/// evened out; a measurement of 0 or less leaves it, one more than four times off the estimate
/// (a burst, a gap) counts as four times. The first measurement is taken as it is.
SONGCORE_API double SmoothClockPeriod(double estimateUs, double measuredUs);

/// The smoothed period of a clock from the arrival times of its clocks: each clock measures
/// the mean interval over the last (up to) four, so that clocks delivered in bursts (a MIDI
/// server's period) still measure the right mean, and SmoothClockPeriod takes it. A gap of
/// more than kClockLossClocks periods starts afresh. Plain state of fixed size; one thread.
class SONGCORE_API TClockSmoother {
public:
    static constexpr int kSpan = 4;
    /// A clock arrived at micros.
    void Add(std::uint64_t micros) noexcept;
    /// The smoothed period in microseconds (0 until two clocks came).
    double Period() const noexcept { return period_; }
    /// Forgets everything.
    void Reset() noexcept { count_ = 0, period_ = 0; }

private:
    std::uint64_t stamps_[kSpan + 1] = {};
    int count_ = 0; // clocks kept in stamps_ (at most kSpan + 1), newest at (count_ - 1) % ...
    int head_ = 0;  // where the next stamp goes
    double period_ = 0;
};
/// Ticks (with their fraction) of a position in clocks at division ticks a quarter note.
SONGCORE_API double ClockTicks(std::int64_t clocks, Ticks division);
/// The tempo of a clock period, in quarter notes a minute (0 for none).
SONGCORE_API double ClockPeriodBpm(double periodUs);

/// What a PM_SYNC tells the program (its wParam; lParam is the master's position).
enum TSyncEvent : unsigned {
    SYNC_START = 1,    ///< play from the start (MIDI Start), or the transport rolls from lParam
    SYNC_CONTINUE = 2, ///< play on from the clock's position
    SYNC_STOP = 3,     ///< the master stopped; the engine has stopped the song
    SYNC_LOCATE = 4,   ///< move to lParam (a Song Position Pointer, a JACK locate)
    SYNC_LOST = 5,     ///< the clock stopped coming: the engine stopped the song
};

class SONGCORE_API TSyncFollow {
public:
    /// clock: follows a MIDI clock (tempo and position); else a transport only. window: where
    /// PM_SYNC goes.
    TSyncFollow(bool clock, std::uint32_t window);
    TSyncFollow(const TSyncFollow&) = delete;
    TSyncFollow& operator=(const TSyncFollow&) = delete;

    bool FollowsClock() const { return clock_; }

    /// One message of the clock's input, arrived at micros (mm::NowMicros's timeline): timing
    /// clock, Start, Continue, Stop and Song Position Pointer; others are ignored. Input thread
    /// only (one at a time); never allocates, locks or prints.
    void OnMessage(const std::uint8_t* bytes, std::size_t size, std::uint64_t micros) noexcept;

    /// A transport follower's master stopped: the engine stops at its next step. Any thread.
    void RequestStop() noexcept { stopWanted_.store(true); }
    /// The program starts the song for the master: earlier stop requests are done with.
    void ClearStop() noexcept { stopWanted_.store(false); }

    struct TSnapshot {
        bool running = false;     ///< between Start/Continue and Stop
        bool haveClock = false;   ///< a clock came since Start/Continue
        std::int64_t lastPos = 0; ///< the position (clocks) of the last clock
        std::int64_t nextPos = 0; ///< the position of the next clock to come
        std::uint64_t stampUs = 0; ///< when the last clock came
        double periodUs = 0;      ///< the smoothed clock period (0: not known yet)
        bool stopWanted = false;
    };
    /// The state as the input thread last left it, whole. Any thread; never blocks for long.
    TSnapshot Read() const noexcept;
    /// The smoothed tempo in quarter notes a minute (0 when no clock came yet). Any thread.
    double TempoBpm() const noexcept { return ClockPeriodBpm(period_.load()); }

private:
    void Publish(const TSnapshot& s) noexcept;
    void Notify(unsigned event, std::int64_t clocks) noexcept;

    const bool clock_;
    const std::uint32_t window_;
    // Written by the input thread only, inside the sequence count.
    std::atomic<unsigned> seq_{0};
    std::atomic<bool> running_{false};
    std::atomic<bool> haveClock_{false};
    std::atomic<std::int64_t> lastPos_{0};
    std::atomic<std::int64_t> nextPos_{0};
    std::atomic<std::uint64_t> stamp_{0};
    std::atomic<double> period_{0.0};
    std::atomic<bool> stopWanted_{false};
    // The input thread's own.
    TClockSmoother smoother_;
};
