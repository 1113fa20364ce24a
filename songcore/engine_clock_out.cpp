// MIDI clock out: timing clock 24 times a quarter note, Start, Stop, Continue and the Song
// Position Pointer, to the outputs the musician chose. The clocks are part of the timer step's
// own schedule: ArmTimer arms the step for the next clock when it comes before the next tick
// the step has to handle, and the step sends every clock up to the place it was armed for.
// Each clock's time is taken from the clock anchor through the tempo map (midi_clock.h), so
// neither the fraction of a tick a clock may fall on nor the timer's lateness accumulate.
// The ports are opened and closed on the program's thread while the timer does not run; the
// run's owner writes them. Nothing here allocates or locks in the step.
#include <cmath>

#include "engine_internal.h"
#include "mm/devices.h"
#include "mm/midi_device.h"
#include "songcore/midi_clock.h"

namespace {
constexpr std::uint8_t kTimingClock = 0xF8;
constexpr std::uint8_t kStart = 0xFA;
constexpr std::uint8_t kContinue = 0xFB;
constexpr std::uint8_t kStop = 0xFC;
} // namespace

bool TSong::SetClockOutputs(const std::uint16_t* outputs, int count)
{
    if (count < 0 || count > kMaxClockOuts || IsTimerRunning())
        return false;
    for (int i = 0; i < count; ++i)
        if (outputs[i] == 0)
            return false;
    CloseClockOuts();
    nClockWanted = 0;
    for (int i = 0; i < count; ++i) {
        bool twice = false;
        for (int j = 0; j < nClockWanted; ++j)
            twice = twice || wClockWanted[j] == outputs[i];
        if (!twice)
            wClockWanted[nClockWanted++] = outputs[i];
    }
    return true;
}

void TSong::OpenClockOuts()
{
    CloseClockOuts();
    wClockFailed = 0;
    nClockError = 0;
    for (int i = 0; i < nClockWanted; ++i) {
        if (wClockWanted[i] == wDeviceOut && hMidiOut) {
            hClockOut[nClockOuts++] = nullptr; // the song's own output carries the clock too
            continue;
        }
        int error = 0;
        mm::MidiOut* out = mm::Devices().OpenOutput(int(wClockWanted[i]) - 1, &error).release();
        if (out) {
            hClockOut[nClockOuts++] = out;
        } else if (wClockFailed == 0) {
            wClockFailed = wClockWanted[i];
            nClockError = error;
        }
    }
}

void TSong::CloseClockOuts()
{
    for (int i = 0; i < nClockOuts; ++i) {
        delete hClockOut[i];
        hClockOut[i] = nullptr;
    }
    nClockOuts = 0;
    ClockRolling = false;
}

void TSong::SendClockByte(std::uint8_t status)
{
    for (int i = 0; i < nClockOuts; ++i)
        if (mm::MidiOut* out = hClockOut[i] ? hClockOut[i] : hMidiOut)
            out->Send(&status, 1);
}

void TSong::SendClockPosition(int s)
{
    std::uint8_t bytes[3];
    SongPositionBytes(s, bytes);
    for (int i = 0; i < nClockOuts; ++i)
        if (mm::MidiOut* out = hClockOut[i] ? hClockOut[i] : hMidiOut)
            out->Send(bytes, 3);
}

void TSong::SetTime(Ticks t)
{
    const bool moved = t != nTime.load();
    nTime = t;
    // A locate while stopped or paused: the followers move with it.
    if (moved && nClockOuts > 0 && !IsTimerRunning())
        SendClockPosition(ClockStartSixteenth(t, nDivision));
}

void TSong::ClockOutResume()
{
    const Ticks now = nTime;
    // A follower starts at the first clock after Start or Continue: the clocks begin on the
    // sixteenth the position names, the first one at or after the current tick.
    const int sixteenth = ClockStartSixteenth(now, nDivision);
    const std::int64_t first = std::int64_t(sixteenth) * kClocksPerSixteenth;
    nClockNext = ClockPlace(first, nDivision).tick >= now ? first : FirstClockFrom(now, nDivision);
    nClockDueTo = nClockNext - 1;
    if (nClockOuts == 0)
        return;
    if (now == 0) {
        SendClockByte(kStart);
    } else {
        SendClockPosition(sixteenth);
        SendClockByte(kContinue);
    }
    ClockRolling = true;
}

void TSong::ClockOutStopped()
{
    if (!ClockRolling)
        return;
    SendClockByte(kStop);
    ClockRolling = false;
}

void TSong::ClockOutStep()
{
    for (; nClockNext <= nClockDueTo; ++nClockNext)
        SendClockByte(kTimingClock);
}

void TSong::ClockOutWrap(Ticks left, Ticks right)
{
    // The clocks before the seam go out; the seam's own clock is the left edge's (one instant,
    // one clock). The clocks then count from the left edge on: the tempo goes on unbroken, and
    // the position is told to followers that take it while running (others keep counting on).
    for (; nClockNext <= nClockDueTo && ClockPlace(nClockNext, nDivision).tick < right; ++nClockNext)
        SendClockByte(kTimingClock);
    const int sixteenth = ClockStartSixteenth(left, nDivision);
    const std::int64_t first = std::int64_t(sixteenth) * kClocksPerSixteenth;
    nClockNext = ClockPlace(first, nDivision).tick >= left ? first : FirstClockFrom(left, nDivision);
    nClockDueTo = LastClockUpTo(left, nDivision);
    if (nClockOuts > 0 && ClockRolling)
        SendClockPosition(sixteenth);
}

std::uint64_t TSong::ClockOutArm(Ticks& next)
{
    if (nClockOuts > 0 && ClockRolling) {
        const TClockPlace place = ClockPlace(nClockNext, nDivision);
        if (place.tick < next) {
            // The clock comes first: the step runs at its time, at the tick it falls in (the
            // step handles nothing else there: everything up to that tick is done).
            next = static_cast<Ticks>(place.tick);
            nClockDueTo = nClockNext;
            const double offset = ClockSpanMs(AnchorTempo(fAnchorTickTime.load()), nAnchorTick.load(), nClockNext) * 1000.0;
            const std::uint64_t base = dwAnchorMicros.load();
            return offset <= 0.0 ? base : base + static_cast<std::uint64_t>(std::llround(offset));
        }
        nClockDueTo = LastClockUpTo(next, nDivision);
    }
    return TickDeadline(next);
}
