// Recording: the input's messages become a new track, built with the append path from the
// input callback. Each message is stamped from the clock anchor (its own arrival time in
// platform milliseconds against the anchor the timer started with), so the take does not drift
// against the song. SetUpRecord, Record, StoreRecord and ForgetRecord run on the program's
// thread; the data of MidiInFuncSong arrives on the input's thread.
#include <algorithm>
#include <cstdio>
#include <thread>

#include "core/hooks.h"
#include "engine_internal.h"
#include "mm/devices.h"
#include "mm/midi_device.h"

namespace {

// 1 while an incoming message is being handled (shared by all songs).
std::atomic<int> InInt{0};

// The notes held on each key of the recording, earliest first (one recording at a time: the
// input thread while it records, the program's thread at its set-up and end): a note-off ends
// the earliest; a key struck more often than this without a note-off cuts its earliest short.
constexpr int kRecHeld = 16;
TNote* RecHeld[128][kRecHeld] = {};
std::uint8_t RecHeldCount[128] = {};

// What the input device calls: packs a short message and hands it on with its time.
void InputThunk(void* context, const std::uint8_t* bytes, std::size_t size, std::uint32_t millis)
{
    auto* song = static_cast<TSong*>(context);
    if (size >= 1 && (bytes[0] == 0xF0 || size > 3)) {
        song->RecordSysEx(bytes, size, millis); // kept in the buffer made before the recording
        return;
    }
    if (size < 1)
        return;
    std::uint32_t packed = bytes[0];
    if (size > 1)
        packed |= std::uint32_t(bytes[1]) << 8;
    if (size > 2)
        packed |= std::uint32_t(bytes[2]) << 16;
    MIDIINFUNCTION(0, MIM_DATA, song->GetMainWindow(), packed, millis);
}

} // namespace

extern "C" void MIDIINFUNCTION(unsigned hMidiIn, unsigned wMsg, unsigned long dwInstance, unsigned long dwParam1,
                               unsigned long dwParam2)
{
    if (TSong* song = PlayingSong.load())
        song->MidiInFuncSong(hMidiIn, wMsg, dwInstance, dwParam1, dwParam2);
}

int TSong::SetUpRecord(unsigned short out, unsigned short in, unsigned short mon)
{
    if (RECORDING)
        return nTracks;
    PlayingSong = this;
    ReleaseRetired();
    wDeviceOut = out;
    wDeviceInp = in;
    wDeviceMon = mon;
    std::fill(std::begin(RecHeldCount), std::end(RecHeldCount), std::uint8_t(0));
    TTrack* track = AppNewTrack();
    if (!track)
        return -1; // the song is full: no recording
    tpCurrentRec = track;
    --nTracks;
    PrepareRecordSysEx();
    RECORDING = 1;
    nTime = 0;
    return nTracks;
}

int TSong::Record()
{
    if (!RECORDING)
        return 0;
    ReleaseRetired(); // the input of a paused run goes first
    CloseRecordInput();
    FirstEvent = 1;
    int error = 0;
    hMidiIn = mm::Devices().OpenInput(wDeviceInp, &InputThunk, this, &error).release();
    if (!hMidiIn) {
        char text[32];
        std::snprintf(text, sizeof text, "error - %d", error);
        MessageBox(hwndMain, text, "Cant Record", MB_OK | MB_ICONWARNING);
        return 0;
    }
    MidiInFuncSong(0, MIM_OPEN, hwndMain, 0, 0);
    return 1;
}

void TSong::StoreRecord()
{
    if (!tpCurrentRec)
        return;
    CloseRecordInput();
    ReleaseRetired();
    for (int key = 0; key < 128; ++key) {
        for (int i = 0; i < RecHeldCount[key]; ++i)
            tpCurrentRec->InsertNoteOff(0, RecHeld[key][i]);
        RecHeldCount[key] = 0;
    }
    StoreRecordSysEx();
    ++nTracks;
    tpCurrentRec = nullptr;
    SetLength();
    RECORDING = 0;
    nTime = 0;
}

void TSong::ForgetRecord()
{
    CloseRecordInput();
    ReleaseRetired();
    if (tpCurrentRec) {
        delete tpCurrentRec;
        Track[nTracks] = nullptr;
        tpCurrentRec = nullptr;
    }
    std::fill(std::begin(RecHeldCount), std::end(RecHeldCount), std::uint8_t(0));
    RECORDING = 0;
    nTime = 0;
}

void TSong::MidiInFuncSong(unsigned, unsigned wMsg, unsigned long, unsigned long dwData, unsigned long dwParam2)
{
    switch (wMsg) {
    case MIM_OPEN: // from Record, on the program's thread, once the input is open
        FirstEvent = 1;
        InInt = 0;
        if (PAUSING)
            Play();
        else if (!PLAYING)
            engine::Post(this, PM_START, 0, nTime);
        if (wDeviceMon > 0 && !hMidiOutMon)
            hMidiOutMon = mm::Devices().OpenOutput(int(wDeviceMon) - 2).release();
        InputOpen = true;
        if (hMidiIn)
            hMidiIn->Start();
        break;
    case MIM_CLOSE: // the input is closed: the monitor goes too
        if (hMidiOutMon) {
            hMidiOutMon->Reset();
            delete hMidiOutMon;
            hMidiOutMon = nullptr;
        }
        break;
    case MIM_DATA:
        HandleMidiData(static_cast<std::uint32_t>(dwData), static_cast<std::uint32_t>(dwParam2));
        break;
    default:
        break;
    }
}

void TSong::SilenceMonitor()
{
    // InputOpen is false already: wait for a message being handled to finish (it may have
    // passed the check before), then no echo can follow the reset.
    for (int idle = 0; !InInt.compare_exchange_weak(idle, 1); idle = 0)
        std::this_thread::yield();
    if (hMidiOutMon)
        hMidiOutMon->Reset();
    InInt = 0;
}

void TSong::RecordSysEx(const std::uint8_t* bytes, std::size_t size, std::uint32_t millis)
{
    int idle = 0;
    if (!InInt.compare_exchange_strong(idle, 1))
        return;
    if (FirstEvent || !InputOpen || !tpCurrentRec || bytes[0] != 0xF0) {
        InInt = 0;
        return;
    }
    if (hMidiOutMon)
        hMidiOutMon->Send(bytes, size);
    // Copied into the buffer SetUpRecord made (nothing is allocated here); StoreRecord puts it
    // in the take. A message the buffer cannot take is counted and left out.
    if (nRecSysEx >= RecSysEx.size() || size > RecSysExBytes.size() - nRecSysExUsed) {
        ++nRecSysExDropped;
        InInt = 0;
        return;
    }
    const Ticks tick = std::max<Ticks>(RecordTick(millis), tpCurrentRec->GetTime());
    std::copy(bytes, bytes + size, RecSysExBytes.begin() + std::ptrdiff_t(nRecSysExUsed));
    RecSysEx[nRecSysEx++] = TRecSysEx{tick, static_cast<std::uint32_t>(nRecSysExUsed), static_cast<std::uint32_t>(size)};
    nRecSysExUsed += size;
    InInt = 0;
}

void TSong::HandleMidiData(std::uint32_t data, std::uint32_t millis)
{
    const int status = int(data & 0xFF);
    const int d2 = int((data >> 8) & 0xFF);
    const int d3 = int((data >> 16) & 0xFF);
    // Real-time messages (clock, start, stop, sensing, reset) and system exclusive are not
    // recorded; nothing is taken before the timer runs or after the input was closed.
    if (status < 0x80 || status >= 0xF8 || status == 0xF0 || status == 0xF7)
        return;
    int idle = 0;
    if (!InInt.compare_exchange_strong(idle, 1))
        return;
    // Checked while holding InInt: SilenceMonitor holds it too, so once the input is closed
    // and the monitor silenced, nothing more is echoed.
    if (FirstEvent || !InputOpen || !tpCurrentRec || d2 > 127 || d3 > 127) {
        InInt = 0;
        return;
    }
    const Ticks tick = RecordTick(millis);
    Ticks delta = std::max<Ticks>(0, tick - tpCurrentRec->GetTime());
    nDelta = delta;
    // A system message keeps its whole status byte; a channel message is split.
    const int nType = status >= 0xF0 ? status : (status & 0xF0);
    const int nChannel = status >= 0xF0 ? 0 : (status & 0x0F);
    if (hMidiOutMon)
        MidiOutMessage(hMidiOutMon, nType, nChannel, d2, d3);
    TTrack* track = tpCurrentRec;
    // A recorded note is posted by value for the recording's window to draw as it arrives.
    // One the full ring refuses is only missing from that live drawing: the take keeps it,
    // and the window closes when the take is stored (nothing is posted again: a later post
    // could not restore the order, and these are not positions that a newer one replaces).
    TNote** held = RecHeld[d2];
    std::uint8_t& count = RecHeldCount[d2];
    if (nType == 0x80 || (nType == 0x90 && d3 == 0)) {
        if (count > 0) {
            // The earliest note held on this key ends (first in, first out), with the
            // note-off's release velocity (a note-on of velocity 0 as such).
            TNote* first = held[0];
            std::copy(held + 1, held + count, held);
            --count;
            if (track->InsertNoteOff(delta, first, nType == 0x80 ? d3 : TNote::kOffByNoteOn))
                PostNote(PM_RECORDNOTE, first, nullptr);
        } else {
            track->Advance(delta);
        }
    } else if (nType == 0x90) {
        if (count == kRecHeld) {
            // Struck again more often than the table holds without a note-off: the earliest
            // held note is cut to half its time, at most 30.
            track->Advance(delta);
            delta = 0;
            const Ticks now = track->GetTime();
            held[0]->SetDuration(std::clamp<Ticks>((now - held[0]->nRealStart) / 2, 0, 30));
            PostNote(PM_RECORDNOTE, held[0], nullptr);
            std::copy(held + 1, held + count, held);
            --count;
        }
        // Struck again while held, the key starts a note of its own.
        if (TNote* note = track->AppNewNote(delta, d2, d3))
            held[count++] = note;
    } else {
        track->AppNewCtrl(delta, static_cast<unsigned char>(nType), static_cast<unsigned char>(d2),
                          static_cast<unsigned char>(d3));
    }
    InInt = 0;
}
