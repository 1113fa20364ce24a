// The count-in: bars of the metronome before a recording's time starts, on the timer thread's
// own schedule of wall-clock deadlines (the song's ticks do not move meanwhile). BeginCountIn
// runs on the program's thread in Resume before the timer is armed; CountInStep only in the
// timer step, where it allocates nothing, locks nothing and reports only by posting.
//
// During the count-in the input's messages are not taken (FirstEvent stays set); at its end the
// clock anchor is taken at the count-in's last deadline for the recording's position, so the
// recording's time starts exactly one count-in after the first click.
#include <algorithm>

#include "engine_internal.h"
#include "mm/clock.h"

void TSong::SetCountIn(int bars)
{
    nCountInBars = std::clamp(bars, 0, kMaxCountInBars);
}

bool TSong::BeginCountIn()
{
    if (!RECORDING || nCountInBars.load() <= 0)
        return false;
    const Ticks start = nTime;
    Metro.countIn = CountInAt(Meters, AnchorTempo(fTickTime.load()), start, nCountInBars.load());
    if (Metro.countIn.beats <= 0)
        return false;
    Metro.nextBeat = 0;
    Metro.noteKey = -1;
    Metro.startMicros = mm::NowMicros();
    FirstEvent = 1; // nothing played during the count-in is recorded
    CountingIn = true;
    wTimerID = 0;
    nProgramHead.store(nProgramTail.load());
    wProgramLate.store(0);
    wTransport.store(TIMER_RUN);
    if (!ArmTimerAt(Metro.startMicros)) {
        CountingIn = false;
        EndTimerRun(true); // no timer: PM_STOP is posted
    }
    return true;
}

bool TSong::ArmTimerAt(std::uint64_t micros)
{
    Metro.armedMicros = micros;
    mm::Timer& timer = mm::GetTimer();
    const mm::TimerId id = timer.SetEventAt(micros, &engine::TimerThunk, nullptr);
    if (id == 0)
        return false;
    std::uint32_t current = wTimerID.load();
    while ((current == 0 || current < id) && !wTimerID.compare_exchange_weak(current, id)) {
    }
    return true;
}

void TSong::CountInStep()
{
    const TCountIn& c = Metro.countIn;
    const std::uint64_t due = Metro.armedMicros; // what this step was armed for (it may wake late)
    const std::uint64_t end = Metro.startMicros + c.LengthMicros();
    if (Metro.noteKey >= 0 && Metro.offMicros <= due)
        MetronomeNoteOff();
    if (Metro.nextBeat < c.beats && Metro.startMicros + c.MicrosOf(c.BeatTicks(Metro.nextBeat)) <= due) {
        SoundMetronome(c.Accent(Metro.nextBeat), true);
        ++Metro.nextBeat;
        // A pause or stop is taken at a click, as at a beat of the song: the position stays at
        // the recording's start, and a resumed recording counts in again.
        unsigned request = wTransport.load();
        while (request & INTERRUPT) {
            if (wTransport.compare_exchange_weak(request, request | ENDING)) {
                EndTimerRun((request & STOPREQ) != 0);
                return;
            }
        }
    }
    if (Metro.nextBeat >= c.beats && end <= due) {
        // The song's run starts at the recording's position, at the count-in's end.
        if (Metro.noteKey >= 0)
            MetronomeNoteOff();
        CountingIn = false;
        const Ticks now = nTime;
        Ticks next = StartSounding();
        SetAnchor(end, now);
        FirstEvent = 0;
        // The metronome goes on from the count-in without a gap: the position's beat clicks.
        if (Metronom && (now == 0 || NextBeat(now - 1) == now)) {
            SoundMetronome(Meters.BarStart(Meters.BarAt(now)) == now, false);
            if (Metro.noteKey >= 0)
                next = std::min(next, Metro.offTick);
        }
        if (!ArmTimer(next)) {
            nTime = now;
            EndTimerRun(true);
        }
        return;
    }
    std::uint64_t next = Metro.nextBeat < c.beats ? Metro.startMicros + c.MicrosOf(c.BeatTicks(Metro.nextBeat)) : end;
    if (Metro.noteKey >= 0)
        next = std::min(next, Metro.offMicros);
    if (!ArmTimerAt(next))
        EndTimerRun(true);
}
