// The timer step: beats and requests, note-offs, due events, and re-arming for the next due
// tick on the absolute schedule. Runs only on the timer's thread; it allocates nothing, takes
// no lock of its own and prints nothing: it reports by posting messages.
#include <algorithm>

#include "core/hooks.h"
#include "engine_internal.h"
#include "mm/midi_device.h"

namespace engine {

thread_local bool tInTimerStep = false;

void TimerThunk(void*, mm::TimerId id)
{
    TIMERDLL(id, 0, 0, 0, 0);
}

namespace {
constinit const TEngineReport kTimeLimitReport{"Too much time", "Cant Play", MB_OK | MB_ICONWARNING};

// Marks the calling thread as inside a step for the step's duration.
struct StepScope {
    StepScope() { tInTimerStep = true; }
    ~StepScope() { tInTimerStep = false; }
};
} // namespace

} // namespace engine

extern "C" void TIMERDLL(unsigned id, unsigned msg, unsigned long user, unsigned long p1, unsigned long p2)
{
    if (TSong* song = PlayingSong.load())
        song->SongTimerDll(id, msg, user, p1, p2);
}

void TSong::EndRun()
{
    STOPREQ = 1;
    nTime = 0;
    StopNotes();
}

void TSong::SongTimerDll(unsigned, unsigned, unsigned long, unsigned long, unsigned long)
{
    engine::StepScope scope;
    if (KillReq) {
        TimerRunning = false;
        return;
    }
    const Ticks now = nTime;
    // A tempo change takes a new anchor at this tick's time on the old one.
    if (fTickTime.load() != fStepTickTime)
        SetAnchor(TickDeadline(now), now);

    if (now == nNextUpdate) {
        engine::Post(this, PM_TIME, 0, now);
        if (Metronom)
            MessageBeep();
        nNextUpdate += nDivision;
        if (INTERRUPT) {
            if (PRGCHNG) {
                MidiOutMessage(hMidiOut, 0xC0, nChannelChng - 1, nProgramChng, 0);
                PRGCHNG = 0;
                INTERRUPT = 0;
            } else {
                // The request is consumed first, so the program may make the next one.
                INTERRUPT = 0;
                StopNotes();
                return;
            }
        }
        if (nSongLength != 0 && now % nSongLength == 0) {
            if (MasterLoop && !RECORDING) {
                EndRun();
                engine::Post(this, PM_START, 0, 0);
                return;
            }
            if (kNeverTicks - now <= nSongLength) {
                EndRun();
                engine::Post(this, PM_REPORT, REPORT_TIMELIMIT, reinterpret_cast<LPARAM>(&engine::kTimeLimitReport));
                return;
            }
        }
    }
    while (npMidiOff[1]->GetRealEnd() <= now)
        MidiOutOff();
    while (epMidiOn[1]->GetRealStart() <= now)
        MidiOutOn();
    Ticks next = std::min(epMidiOn[1]->GetRealStart(), npMidiOff[1]->GetRealEnd());
    if (next == kNeverTicks && !RECORDING) {
        EndRun();
        return;
    }
    next = std::min(next, nNextUpdate);
    ArmTimer(next);
}

void TSong::StopNotes()
{
    mm::Timer& timer = mm::GetTimer();
    if (!engine::tInTimerStep) {
        // From the program's thread: a pending event would step a stopped song.
        if (const std::uint32_t id = wTimerID.exchange(0))
            timer.Kill(id);
    }
    if (wTimerRes) {
        timer.EndPeriod(wTimerRes);
        wTimerRes = 0;
    }
    if (RECORDING)
        RetireInput();
    for (int i = 1; i <= nNoteOff; ++i)
        npMidiOff[i]->PlayOff();
    const bool stop = STOPREQ;
    const Ticks at = nTime;
    if (stop) {
        RetireOutput();
        PAUSING = 0;
    } else {
        PAUSING = 1;
    }
    PLAYING = 0;
    TimerRunning = false;
    // Last, so that the program handling it sees the song stopped.
    if (stop)
        engine::Post(this, PM_STOP, 0, at);
}
