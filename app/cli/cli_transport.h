#pragma once
// The play loop of --play and --record without a window: a window handle of its own receives
// the song's notifications (start, beat, stop, reports), the position is shown as bar:beat on
// standard error, and Ctrl+C (or SIGTERM) asks the song to stop, which switches off every
// sounding note at the next beat (a second one ends the loop at once). Main thread.
#include <cstdint>

#include "core/message.h"

class TSong;

/// What a play that follows a master adds to the loop (cli_sync.cpp): it sees each message
/// first and may take it, and it stops the run at once for Ctrl+C.
class TCliSyncHooks {
public:
    virtual ~TCliSyncHooks() = default;
    /// True when it took m (the loop does nothing more with it).
    virtual bool Take(const PostedMessage& m) = 0;
    /// Ctrl+C: the run ends now, every note off.
    virtual void StopNow() = 0;
};

class TCliTransport {
public:
    /// out: the output selection a start (PM_START) plays through.
    explicit TCliTransport(std::uint16_t out);
    ~TCliTransport();
    TCliTransport(const TCliTransport&) = delete;
    TCliTransport& operator=(const TCliTransport&) = delete;

    /// The handle the song posts to.
    HWND Handle() const { return hwnd_; }
    /// Sets up and starts song from its current time; false (reported) when the output does
    /// not open and outputRequired, or when there is nothing to play and nothing is recorded.
    bool Start(TSong& song, bool outputRequired);
    /// The start will come as PM_START (from the recording's input): Run starts song then.
    void Expect(TSong& song, bool outputRequired)
    {
        song_ = &song;
        outputRequired_ = outputRequired;
    }
    /// Runs until the song stops. seconds > 0: stops at the first beat at or after that many
    /// seconds from the start (the engine stops on beats; exactly then when it falls on one).
    /// Returns false when the output failed on a restart.
    bool Run(TSong& song, double seconds);
    /// True when a signal asked for the stop.
    bool Interrupted() const;
    /// The song follows a master: Run waits for its start (Ctrl+C ends the wait) and hooks
    /// see the messages first.
    void SetSync(TCliSyncHooks* hooks) { sync_ = hooks; }

private:
    static void Receive(void* self, const PostedMessage& m);
    void Handle(const PostedMessage& m);
    void ShowPosition(std::int32_t ticks);
    // Asks for the stop when nextBeat is the first beat at or after the end of the seconds
    // (a stop is taken at the next beat, so it is asked for one beat ahead).
    void StopBefore(std::int64_t nextBeat);

    HWND hwnd_;
    std::uint16_t out_;
    TSong* song_ = nullptr;
    bool outputRequired_ = true;
    bool stopped_ = false;
    bool failed_ = false;
    bool started_ = false;
    std::int64_t startMicros_ = 0;
    bool tty_ = false;
    bool shown_ = false;
    double seconds_ = 0;
    std::int64_t endTick_ = -1; ///< the tick the seconds end at; -1: not known yet
    bool stopAsked_ = false;
    TCliSyncHooks* sync_ = nullptr;
};
