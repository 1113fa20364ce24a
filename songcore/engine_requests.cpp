// The program's transport requests: pause, stop and program change. While the timer runs, a
// request is handed to the timer step through the transport word (data first, then the flags
// in one compare-and-exchange that fails once the run ended) and taken at the next beat;
// requests are served in the order they were made (a ticket each). While the timer does not
// run (set up but not started, paused, stopped) nobody would take a request, so Pause and Stop
// act at once, on the state the step left: a request is never lost and a run is never ended
// twice. Program's thread (any thread that is not the timer's).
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

TSong::Placed TSong::PlaceRequest(unsigned request, int channel, int program)
{
    // A beat comes within a beat's time (the slowest of the song's tempi); allow two and a
    // second more before giving up.
    const double beatMs = TempoSlowestTickTime(TempoView()) * double(nDivision);
    const auto limit = std::chrono::steady_clock::now() +
                       std::chrono::microseconds(static_cast<long long>(2000.0 * beatMs) + 1'000'000);
    for (;;) {
        unsigned w = wTransport.load();
        if (!(w & TIMER_RUN))
            return Placed::NotRunning;
        if (w & (INTERRUPT | ENDING)) {
            // An earlier request waits for its beat, or the run is ending at this moment.
            if (std::chrono::steady_clock::now() > limit)
                return Placed::GaveUp;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        // No request is pending, so the step reads no request data now: write it, then publish
        // it with the flags in one exchange that fails if the run ended meanwhile.
        if (request & PRGCHNG) {
            nChannelChng = channel;
            nProgramChng = program;
        }
        if (wTransport.compare_exchange_weak(w, w | request))
            return Placed::Taken;
    }
}

void TSong::Pause()
{
    RequestTurn turn(nRequestTicket, nRequestServing);
    if (PlaceRequest(INTERRUPT) != Placed::NotRunning)
        return;
    // The timer does not run: act on the state the last run left.
    if (PLAYING) {
        wTransport.fetch_and(~STOPREQ);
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
    if (PlaceRequest(INTERRUPT | STOPREQ) != Placed::NotRunning)
        return;
    if (PLAYING) {
        wTransport.fetch_or(STOPREQ);
        StopNotes(); // set up but not started, or the timer could not be armed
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
    // While paused nobody takes it: the program goes out at the track's next start.
    RequestTurn turn(nRequestTicket, nRequestServing);
    PlaceRequest(INTERRUPT | PRGCHNG, ch, program);
}
