// Opening and closing the engine's devices, and the engine's part of the song's construction
// and destruction. Closing a device may block (a driver's lock, a thread to join), so a timer
// step never closes one: it hands the device over, and the program's thread closes it at the
// next SetUpPlay, Record, Stop, StoreRecord, ForgetRecord, CloseDevices or destruction.
#include <chrono>
#include <thread>

#include "engine_internal.h"
#include "mm/midi_device.h"
#include "mm/timer.h"

std::atomic<TSong*> PlayingSong{nullptr};

void TSong::RetireOutput()
{
    mm::MidiOut* out = hMidiOut;
    hMidiOut = nullptr;
    if (!out)
        return;
    if (engine::tInTimerStep) {
        // At most one is waiting, since every start releases the last one first.
        delete hRetiredOut.exchange(out);
    } else {
        delete out;
    }
}

void TSong::RetireInput()
{
    InputOpen = false; // the input callback ignores everything from now on
    SilenceMonitor();   // a key held now would never be released on the monitor
    if (engine::tInTimerStep)
        RetiredInput = true;
    else
        CloseRecordInput();
}

void TSong::CloseRecordInput()
{
    InputOpen = false;
    if (hMidiIn) {
        hMidiIn->Stop();
        hMidiIn->Reset();
        delete hMidiIn; // once closed, its callback is not running and never runs again
        hMidiIn = nullptr;
    }
    MidiInFuncSong(0, MIM_CLOSE, hwndMain, 0, 0);
}

void TSong::ReleaseRetired()
{
    if (RetiredInput.exchange(false))
        CloseRecordInput();
    delete hRetiredOut.exchange(nullptr);
}

void TSong::CloseDevices()
{
    if (!IsPlaying())
        ReleaseRetired();
}

void TSong::InitEngine()
{
    CleanMidiOff();
    for (int i = 1; i < kMidiOnSize; ++i)
        epMidiOn[i] = npLatestTime;
    // The newest song is the one the callbacks serve, unless another one is busy.
    TSong* current = PlayingSong.load();
    if (!current || (!current->IsPlaying() && !current->IsRecording()))
        PlayingSong = this;
}

void TSong::ShutDownEngine()
{
    // A step that starts from now on ends the run; a pending event is cancelled; a running
    // step is waited for (Kill waits for it).
    KillReq = true;
    // A song that never played has nothing to tell the timer: asking for it would start the
    // timer's thread in a process that only reads or writes files.
    if (IsTimerRunning() || wTimerRes) {
        mm::Timer& timer = mm::GetTimer();
        // A timer swapped out from under a running song would never answer: give up after 2 s.
        for (int tries = 0; IsTimerRunning() && tries < 20000; ++tries) {
            if (timer.Kill(wTimerID.load()))
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        if (wTimerRes) {
            timer.EndPeriod(wTimerRes);
            wTimerRes = 0;
        }
    }
    wTransport.store(0);
    CloseRecordInput();
    ReleaseRetired();
    ClockOutStopped();
    CloseClockOuts();
    if (hMidiOut) {
        for (int i = 1; i <= nNoteOff; ++i)
            npMidiOff[i]->PlayOff();
        MetronomeNoteOff();
        SendSustain(0);
        delete hMidiOut;
        hMidiOut = nullptr;
    }
    if (tpCurrentRec) {
        delete tpCurrentRec;
        Track[nTracks] = nullptr;
        tpCurrentRec = nullptr;
    }
    TSong* self = this;
    PlayingSong.compare_exchange_strong(self, nullptr);
}
