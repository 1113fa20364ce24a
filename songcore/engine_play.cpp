// Setting up and starting playback, and the next-event table: entries 1 .. nActiveTracks form
// a binary min-heap under TEvent::RealBefore (a controller before a note at equal times), one
// entry per playing track, the sentinel above. SetUpPlay, Play and Resume run on the
// program's thread while the timer is not running; MidiOutOn only in the timer step.
#include <algorithm>

#include "engine_internal.h"
#include "mm/clock.h"
#include "mm/devices.h"
#include "mm/midi_device.h"

int TSong::SetUpPlay(unsigned short wDevOut)
{
    // A second start while playing (a master-loop restart and a Play click arriving together)
    // must not rebuild the tables or close the output under the running step.
    if (IsTimerRunning())
        return 0;
    PlayingSong = this;
    ReleaseRetired();
    wDeviceOut = wDevOut;
    SetLength();
    TakeLoopRange();
    const Ticks now = nTime;
    nNextUpdate = NextBeat(now);
    SizeMidiOff();
    CleanMidiOff();
    nActiveTracks = 0;
    for (int i = 1; i < kMidiOnSize; ++i)
        epMidiOn[i] = npLatestTime;
    delete hMidiOut; // a paused run set up again: its output goes first
    hMidiOut = nullptr;
    wSustainDown = 0;
    int error = 0;
    hMidiOut = mm::Devices().OpenOutput(int(wDeviceOut) - 1, &error).release();
    nOutputError = hMidiOut ? 0 : error;
    OpenClockOuts();
    if (!(RECORDING && !PlayWhileRecord)) {
        for (int i = 0; i < nTracks; ++i)
            if (TEvent* e = Track[i]->StartTrack(now, 0))
                PushMidiOn(e);
    }
    PAUSING = 0;
    PLAYING = 1;
    return 1;
}

void TSong::PushMidiOn(TEvent* e)
{
    if (nActiveTracks >= kMidiOnSize - 2)
        return; // at most one entry per track, so never reached
    int i = ++nActiveTracks;
    while (i / 2 >= 1 && e->RealBefore(epMidiOn[i / 2])) {
        epMidiOn[i] = epMidiOn[i / 2];
        i /= 2;
    }
    epMidiOn[i] = e;
}

int TSong::Play()
{
    if (IsTimerRunning())
        return 1; // already playing
    if (nActiveTracks > 0 || RECORDING) {
        Resume();
        return 1;
    }
    PLAYING = 0;
    PAUSING = 0;
    RetireOutput();
    return 0;
}

void TSong::Resume()
{
    if (IsTimerRunning())
        return;
    PAUSING = 0;
    PLAYING = 1;
    KillReq = false;
    LostTime.pending = LostNote.pending = false; // what the last run could not show is past
    mm::Timer& timer = mm::GetTimer();
    const mm::TimerCaps caps = timer.Caps();
    wTimerRes = std::min(std::max(caps.minPeriodMs, 1u), caps.maxPeriodMs);
    timer.BeginPeriod(wTimerRes);
    if (BeginCountIn())
        return; // the count-in's last step starts the song's run

    const Ticks now = nTime;
    const Ticks next = StartSounding();
    SetAnchor(mm::NowMicros(), now);
    if (RECORDING)
        FirstEvent = 0;
    wTimerID = 0;
    // The run begins; earlier requests are dropped (a program change made while paused goes
    // out at the track's next start), and so are the display messages of the last run.
    nProgramHead.store(nProgramTail.load());
    wProgramLate.store(0);
    wTransport.store(TIMER_RUN);
    if (!ArmTimer(next)) {
        nTime = now;
        EndTimerRun(true); // no timer: the notes just switched on go off, PM_STOP is posted
    }
}

Ticks TSong::StartSounding()
{
    Ticks next = epMidiOn[1]->GetRealStart();
    SendSustain(127); // a pause lifted the pedal the song held down
    if (nNoteOff > 0) {
        // A clock master's first clock switches them on (the first step is at this tick).
        engine::gFollowNotesPending.store(FollowsClock());
        if (FollowsClock())
            next = nTime;
        for (int i = 1; i <= nNoteOff && !FollowsClock(); ++i) {
            PostNote(PM_NOTE, npMidiOff[i], &LostNote);
            npMidiOff[i]->PlayOn();
        }
        next = std::min(npMidiOff[1]->GetRealEnd(), next);
    }
    ClockOutResume(); // Start or Continue when the run begins, after a count-in too
    return std::min(next, nNextUpdate);
}

void TSong::MidiOutOn()
{
    TEvent* e = epMidiOn[1];
    e->PlayOn();
    if (e->GetType() == EventType::Note) {
        PostNote(PM_NOTE, static_cast<TNote*>(e), &LostNote);
        InsertMidiOff(static_cast<TNote*>(e));
    }
    TEvent* next = e->GetTrack()->GetNextEvent();
    int i = 1;
    for (int k = 2; k <= nActiveTracks; k = 2 * i) {
        if (epMidiOn[k + 1]->RealBefore(epMidiOn[k]))
            ++k;
        if (!epMidiOn[k]->RealBefore(next))
            break;
        epMidiOn[i] = epMidiOn[k];
        i = k;
    }
    epMidiOn[i] = next;
}

void TSong::UpdateCurrentPlay()
{
    for (int i = 0; i < nTracks; ++i)
        Track[i]->UpdateCurrentPlay();
}

void TSong::ClearCurrentPlay()
{
    for (int i = 0; i < nTracks; ++i)
        Track[i]->ClearCurrentPlay();
}
