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
    nTime = 0;
    EndTimerRun(true);
}

void TSong::EndTimerRun(bool stop)
{
    // From here on the program's requests wait for the end of the run and then act on the
    // state it leaves; one placed just before is seen in w.
    const unsigned w = wTransport.fetch_or(ENDING);
    if ((w & (INTERRUPT | STOPREQ)) == (INTERRUPT | STOPREQ))
        stop = true; // a stop asked for while a pause or the end was on its way
    if (stop)
        wTransport.fetch_or(STOPREQ);
    else
        wTransport.fetch_and(~STOPREQ);
    StopNotes();
}

void TSong::SongTimerDll(unsigned, unsigned, unsigned long, unsigned long, unsigned long)
{
    engine::StepScope scope;
    if (KillReq) {
        wTransport.store(0);
        return;
    }
    if (CountingIn.load()) {
        CountInStep();
        return;
    }
    Ticks now = nTime;
    const HWND window = hwndMain; // for the posts after the run ended
    if (Follow.load() && FollowStep(now))
        return; // a master's stop, a wait for its clock, or an early wake
    // Between beats no pause or stop is taken: the clocks due go out before anything else.
    if (now != nNextUpdate)
        ClockOutStep();
    // A tempo change takes a new anchor at this tick's time on the old one: a change of the
    // song's map at its own tick, a new tempo at tick 0 (set while playing) at this step.
    // (A clock master's tempo is taken by FollowStep instead.)
    if (!FollowsClock()) {
        PassTempoChanges(now);
        if (fTickTime.load() != fStepTickTime)
            SetAnchor(TickDeadline(now), now);
    }

    RepostLost();
    if (now == nNextUpdate) {
        // At the loop range's right edge the tracks start again at its left edge (engine_loop).
        const bool wrapped = LoopWrapDue(now);
        if (wrapped)
            now = WrapLoop(now);
        PostLatest(LostTime, PM_TIME, 0, now);
        if (Metronom)
            SoundMetronome(Meters.BarStart(Meters.BarAt(now)) == now, false); // accent: a bar's first beat
        nNextUpdate = NextBeat(now);
        SendProgramChanges();
        // A pending pause or stop is taken by setting ENDING in the same exchange that reads
        // it: a requester that changes it meanwhile (a second pause undoing the first) wins.
        unsigned request = wTransport.load();
        while (request & INTERRUPT) {
            if (wTransport.compare_exchange_weak(request, request | ENDING)) {
                EndTimerRun((request & STOPREQ) != 0);
                return;
            }
        }
        if (nSongLength != 0 && now % nSongLength == 0 && !wrapped) {
            if (MasterLoop && !RECORDING) {
                EndRun();
                // The run is over: the song may already be set up again or gone; only the
                // window handle taken before is used. The restart must arrive.
                PostMessageSure(window, PM_START, 0, 0);
                return;
            }
            if (kNeverTicks - now <= nSongLength) {
                EndRun();
                PostMessageSure(window, PM_REPORT, REPORT_TIMELIMIT, reinterpret_cast<LPARAM>(&engine::kTimeLimitReport));
                return;
            }
        }
    }
    if (Metro.noteKey >= 0 && Metro.offTick <= now)
        MetronomeNoteOff();
    // After a pause or stop is taken: the clock of the tick it stops at goes out on Continue.
    ClockOutStep();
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
    if (Metro.noteKey >= 0)
        next = std::min(next, Metro.offTick);
    next = FollowNext(next);
    if (!ArmTimer(next)) {
        nTime = now; // the timer refused: stopped where it is, nothing left sounding
        EndTimerRun(true);
    }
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
    MetronomeNoteOff();
    CountingIn = false;
    const bool stop = (wTransport.load() & STOPREQ) != 0;
    const HWND window = hwndMain;
    // A sustain pedal held down would keep the released notes sounding: lift it. A pause
    // remembers it, and Resume puts it down again.
    SendSustain(0);
    if (stop)
        wSustainDown = 0;
    ClockOutStopped();
    const Ticks at = nTime;
    if (stop) {
        RetireOutput();
        PAUSING = 0;
    } else {
        PAUSING = 1;
    }
    PLAYING = 0;
    // The run is over (requests now act at once on this state); STOPREQ stays until Resume.
    wTransport.store(stop ? STOPREQ : 0u);
    // Last, so that the program handling it sees the song stopped. The end of a run must
    // arrive (a recording is stored when it does): it may use the ring's reserved cells.
    // (The song may be set up again or gone by now.)
    if (stop)
        PostMessageSure(window, PM_STOP, 0, at);
}

void TSong::PostLatest(TLatestPost& lost, unsigned msg, std::uint16_t w, std::intptr_t l)
{
    const bool posted = PostMessage(hwndMain, msg, w, l);
    lost = TLatestPost{msg, w, l, !posted};
}

void TSong::RepostLost()
{
    for (TLatestPost* lost : {&LostTime, &LostNote})
        if (lost->pending)
            lost->pending = !PostMessage(hwndMain, lost->msg, lost->w, lost->l);
}

int TSong::TrackIndex(const TTrack* t) const
{
    for (int i = 0; i < nTracks; ++i)
        if (Track[i] == t)
            return i;
    return t && t == tpCurrentRec ? nTracks : -1;
}

bool TSong::PostNote(unsigned msg, const TNote* n, TLatestPost* lost)
{
    WPARAM w;
    LPARAM l;
    PackPostedNote(TPostedNote{TrackIndex(n->GetTrack()), n->GetPitch(), n->GetRealStart(), n->GetDuration()}, w, l);
    if (lost) {
        PostLatest(*lost, msg, w, l);
        return !lost->pending;
    }
    return PostMessage(hwndMain, msg, w, l);
}
