// The program's transport requests: pause, stop and program change. While the timer runs, a
// request is handed to the timer step through the flags (data first, INTERRUPT last) and taken
// at the next beat; requests are served in the order they were made (a ticket each). While
// the timer does not run (set up but not started, or it could not be armed) nobody would take
// a request, so Pause and Stop act at once and no wait can hang. Program's thread (any thread
// that is not the timer's).
#include <chrono>
#include <thread>

#include "engine_internal.h"
#include "mm/midi_device.h"

namespace {

// Holds the caller's turn among concurrent requesters.
class RequestTurn {
public:
    RequestTurn(std::atomic<unsigned>& ticket, std::atomic<unsigned>& serving)
        : serving_(serving), mine_(ticket.fetch_add(1))
    {
        while (serving_.load() != mine_)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ~RequestTurn() { serving_.fetch_add(1); }
    RequestTurn(const RequestTurn&) = delete;
    RequestTurn& operator=(const RequestTurn&) = delete;

private:
    std::atomic<unsigned>& serving_;
    unsigned mine_;
};

} // namespace

bool TSong::WaitRequestFree()
{
    // A beat comes within a beat's time; allow two and a second more before giving up.
    const double beatMs = double(fTickTime.load()) * nDivision;
    const auto limit = std::chrono::steady_clock::now() +
                       std::chrono::microseconds(static_cast<long long>(2000.0 * beatMs) + 1'000'000);
    while (INTERRUPT) {
        if (!TimerRunning)
            return true; // nobody will take the pending one: the new request replaces it
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void TSong::Pause()
{
    RequestTurn turn(nRequestTicket, nRequestServing);
    if (PLAYING && TimerRunning) {
        if (!WaitRequestFree() || !PLAYING || !TimerRunning)
            return;
        INTERRUPT = 1;
        // The run may have ended just before: then nobody takes the request.
        if (!TimerRunning)
            INTERRUPT = 0;
        return;
    }
    if (PLAYING) {
        STOPREQ = 0;
        StopNotes(); // set up but not started: paused at once
        return;
    }
    if (PAUSING) {
        if (RECORDING)
            Record();
        else
            Play();
    }
}

void TSong::Stop()
{
    RequestTurn turn(nRequestTicket, nRequestServing);
    if (PLAYING && TimerRunning && WaitRequestFree() && PLAYING && TimerRunning) {
        STOPREQ = 1;
        INTERRUPT = 1;
        if (TimerRunning)
            return;
        INTERRUPT = 0; // the run ended before taking it: act on the state it left
    }
    if (PLAYING && !TimerRunning) {
        STOPREQ = 1;
        StopNotes();
        return;
    }
    if (PAUSING) {
        PAUSING = 0;
        RetireOutput();
        engine::Post(this, PM_STOP, 0, nTime);
    }
}

void TSong::SetChannelProgram(int ch, int program)
{
    if (ch < 1 || ch > 16)
        return;
    Program[ch] = program;
    if (!IsPlaying())
        return;
    RequestTurn turn(nRequestTicket, nRequestServing);
    if (PLAYING && TimerRunning && !WaitRequestFree())
        return;
    nChannelChng = ch;
    nProgramChng = program;
    PRGCHNG = 1;
    INTERRUPT = 1;
}
