// The program's transport requests: pause, stop and program change. While the timer runs, a
// request is handed to the timer step and taken at the next beat; the caller never waits for
// that beat (at a slow tempo it may be a minute away): the answer comes as a posted message
// (PM_STOP) or as the state the step leaves. A pause or stop is folded into the transport word
// with one compare-and-exchange that fails once the run is ending, so it is either taken by
// the step or seen as not taken, never lost; a program change goes into a queue the step
// empties at the beat, in the order the changes were made. While the timer does not run (set
// up but not started, paused, stopped) nobody would take a request, so Pause and Stop act at
// once, on the state the step left. Program's thread (any thread that is not the timer's).
#include <thread>

#include "engine_internal.h"
#include "mm/midi_device.h"

bool TSong::PlaceRequest(bool stop)
{
    for (;;) {
        unsigned w = wTransport.load();
        if (!(w & TIMER_RUN))
            return false;
        if (w & ENDING) {
            // The step is ending the run at this moment: its state is there within the step.
            std::this_thread::yield();
            continue;
        }
        unsigned next = w;
        if (w & INTERRUPT) {
            if (w & STOPREQ)
                return true; // a stop is pending: nothing after it changes the outcome
            // A pause is pending: a stop makes it a stop; a second pause undoes it (pausing
            // and going on at the same beat is going on).
            next = stop ? (w | STOPREQ) : (w & ~(INTERRUPT | STOPREQ));
        } else {
            next = w | INTERRUPT | (stop ? STOPREQ : 0u);
        }
        if (wTransport.compare_exchange_weak(w, next))
            return true;
    }
}

void TSong::Pause()
{
    std::lock_guard turn(RequestMutex);
    if (PlaceRequest(false))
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
    std::lock_guard turn(RequestMutex);
    if (PlaceRequest(true))
        return;
    if (PLAYING) {
        wTransport.fetch_or(STOPREQ);
        StopNotes(); // set up but not started, or the timer could not be armed
        return;
    }
    if (PAUSING) {
        PAUSING = 0;
        RetireOutput();
        PostMessageSure(hwndMain, PM_STOP, 0, nTime);
    }
}

void TSong::NoteChannelProgram(int ch, int program)
{
    if (ch >= 1 && ch <= 16)
        Program[ch] = program;
}

void TSong::SetChannelProgram(int ch, int program)
{
    if (ch < 1 || ch > 16)
        return;
    Program[ch] = program;
    wProgramGiven.fetch_or(1u << ch);
    if (!IsPlaying())
        return;
    std::lock_guard turn(RequestMutex);
    QueueProgramChange(ch, program);
}

void TSong::QueueProgramChange(int channel, int program)
{
    unsigned w = wTransport.load();
    while (w & ENDING) {
        std::this_thread::yield();
        w = wTransport.load();
    }
    // Paused, stopped, or a pause or stop taken at the next beat: the program goes out at the
    // track's next start.
    if (!(w & TIMER_RUN) || (w & INTERRUPT))
        return;
    const unsigned tail = nProgramTail.load();
    if (tail - nProgramHead.load() < kProgramQueue) {
        ProgramQueue[tail % kProgramQueue].store(std::uint32_t(channel) | (std::uint32_t(program & 0x7F) << 8));
        nProgramTail.store(tail + 1); // published: the step may send it from now on
    } else {
        wProgramLate.fetch_or(1u << channel); // the newest program goes after the queue's
    }
}

void TSong::SendProgramChanges()
{
    const unsigned tail = nProgramTail.load();
    unsigned head = nProgramHead.load();
    for (; head != tail; ++head) {
        const std::uint32_t change = ProgramQueue[head % kProgramQueue].load();
        MidiOutMessage(hMidiOut, 0xC0, int(change & 0xFF) - 1, int(change >> 8), 0);
    }
    nProgramHead.store(head);
    if (const std::uint32_t late = wProgramLate.exchange(0)) {
        for (int ch = 1; ch <= 16; ++ch)
            if (late & (1u << ch))
                MidiOutMessage(hMidiOut, 0xC0, ch - 1, Program[ch], 0);
    }
}
