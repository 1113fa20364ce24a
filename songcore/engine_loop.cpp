// Looping over the loop range: the range's ticks for a run, and the seamless jump back from its
// right edge to its left edge in the timer step. The jump ends the notes sounding at the right
// edge, lifts a held sustain pedal, starts every track again at the left edge (chasing the
// controllers of the bars before it, as a start there does) and takes a new clock anchor: the
// left edge is at the right edge's wall time, so the schedule goes on without a gap and without
// drift. The recording's clock is not set back: its ticks run on past the right edge
// (nAnchorRecOffset), and the program folds the take into the range afterwards
// (cycle_takes.h). SetLoopRange, LoopTicks and TakeLoopRange run on the program's thread;
// LoopWrapDue and WrapLoop only in the timer step, where they allocate nothing and take no lock.
#include <algorithm>

#include "engine_internal.h"

bool TSong::SetLoopRange(std::int32_t first, std::int32_t last)
{
    if (first < 0 || last < first)
        return false;
    nLoopFirst = first;
    nLoopLast = last;
    return true;
}

TLoopTicks TSong::LoopTicks() const
{
    if (!HasLoopRange())
        return {};
    // The song's bars now (nBars waits for SetLength): the longest track's.
    Ticks bars = 0;
    for (int i = 0; i < nTracks; ++i)
        bars = std::max(bars, Track[i]->GetBarsNum());
    return LoopTicksOf(Meters, nLoopFirst, nLoopLast, bars);
}

void TSong::TakeLoopRange()
{
    const TLoopTicks r = LoopTicks();
    nLoopLeft = r.left;
    nLoopRight = r.right;
    nLoopWraps = 0;
    nAnchorRecOffset = 0;
}

bool TSong::LoopWrapDue(Ticks now) const
{
    // A stop taken at this beat ends the run at the right edge: nothing of the left edge
    // starts only to be switched off at once.
    return MasterLoop && nLoopRight > nLoopLeft && now == nLoopRight && !(wTransport.load() & STOPREQ);
}

Ticks TSong::WrapLoop(Ticks now)
{
    const Ticks left = nLoopLeft;
    while (nNoteOff > 0)
        MidiOutOff();
    SendSustain(0);
    wSustainDown = 0;

    // The left edge at the right edge's time; the recording's ticks go on from the right edge.
    const std::uint64_t at = TickDeadline(now);
    fStepTickTime = fTickTime.load();
    nAnchorSeq.fetch_add(1); // odd: a change is in progress
    dwAnchorMicros.store(at);
    nAnchorTick.store(left);
    fAnchorTickTime.store(fStepTickTime);
    nAnchorRecOffset.store(nAnchorRecOffset.load() + (now - left));
    nAnchorSeq.fetch_add(1);
    nLoopWraps.fetch_add(1);
    ClockOutWrap(left, now);

    for (int i = 1; i < kMidiOnSize; ++i)
        epMidiOn[i] = npLatestTime;
    nActiveTracks = 0;
    if (!(RECORDING && !PlayWhileRecord)) {
        for (int i = 0; i < nTracks; ++i)
            if (TEvent* e = Track[i]->RestartTrack(left))
                PushMidiOn(e);
    }
    // The tracks' start put the notes sounding at the left edge in the table: they go on now,
    // unless a pause is taken at this beat (Resume switches them on then).
    if (wTransport.load() & INTERRUPT)
        return left;
    for (int i = 1; i <= nNoteOff; ++i) {
        PostNote(PM_NOTE, npMidiOff[i], &LostNote);
        npMidiOff[i]->PlayOn();
    }
    return left;
}
