// The track traversal: a track's events in time order, repetition after repetition, for the
// scheduler (timer step; StartTrack from SetUpPlay on the program's thread) and for the file
// writer (StartTrack with save 1, nothing sent). The start marker's next pointer is a one-way
// link to the first event of the first bar (or to the song's sentinel once the track ended).
#include <cstdint>

#include "songcore/song.h"
#include "songcore/track.h"

namespace {
// loops × the track's length + the bar's start, kept inside the tick range.
Ticks BarBase(Ticks loops, Ticks trackLength, Ticks barStart)
{
    const std::int64_t base = std::int64_t(loops) * trackLength + barStart;
    return base < kNeverTicks ? static_cast<Ticks>(base) : kNeverTicks - 1;
}
} // namespace

TEvent* TTrack::StartTrack(Ticks t, int save)
{
    return StartAt(t, save != 0, true);
}

TEvent* TTrack::StartAt(Ticks t, bool save, bool display)
{
    const Ticks trackLength = TrackLength();
    bSaving = save;
    if (t < 0)
        t = 0;
    nBarsPlayed = 0;
    nLoops = 0;
    if (display) {
        bpCurrentPlay = nullptr;
        nCurrentPlay = 0;
    }
    if (bpFirst && t >= trackLength && !Loop)
        return nullptr; // the track ended before t
    bpNextPlay = bpFirst;
    if (!bpNextPlay || !FindFilled())
        return nullptr;
    itpInitTrack->SetNext(bpFirst->GetFirst());
    if (display) {
        bpCurrentPlay = bpFirst;
        nCurrentPlay = 1;
    }
    nLoops = t / trackLength;
    itpInitTrack->nRealStart = BarBase(nLoops, trackLength, 0);
    if (!bSaving)
        PlayOn();
    t -= trackLength * nLoops;
    bpNextPlay = bpFirst;
    nBarsPlayed = 0;
    while (bpNextPlay->BarEnd() <= t && bpNextPlay->Next()) {
        if (!bSaving)
            bpNextPlay->PlayCtrl();
        IncBarsPlayed();
        if (display)
            UpdateCurrentPlay();
    }
    t -= bpNextPlay->BarStart();
    epNextPlay = bpNextPlay->PlayUnfinished(BarBase(nLoops, trackLength, bpNextPlay->BarStart()), t, bSaving);
    if (epNextPlay)
        return GetNextEvent();
    FindFilled();
    SetRealStart();
    return epNextPlay;
}

TEvent* TTrack::GetNextEvent()
{
    if (epNextPlay == spSong->npLatestTime)
        return epNextPlay; // the track has finished
    epNextPlay = epNextPlay->Next();
    if (!epNextPlay) {
        if (IncBarsPlayed())
            epNextPlay = itpInitTrack;
        else
            FindFilled();
    }
    SetRealStart();
    return epNextPlay;
}

bool TTrack::FindFilled()
{
    const Ticks loops = nLoops;
    bool wrapped = false;
    while (bpNextPlay->HasNoEvent() && !wrapped)
        wrapped = IncBarsPlayed();
    epNextPlay = wrapped ? static_cast<TEvent*>(itpInitTrack) : bpNextPlay->GetFirst();
    return nLoops == loops;
}

bool TTrack::IncBarsPlayed()
{
    if (bpNextPlay && bpNextPlay->Next()) {
        bpNextPlay = bpNextPlay->Next();
        ++nBarsPlayed;
        return false;
    }
    bpNextPlay = bpFirst;
    nBarsPlayed = 0;
    ++nLoops;
    return true;
}

void TTrack::SetRealStart()
{
    // The sentinel keeps "never" whatever its fields say; leave it alone.
    if (epNextPlay == spSong->npLatestTime)
        return;
    epNextPlay->SetRealStart(BarBase(nLoops, TrackLength(), bpNextPlay ? bpNextPlay->BarStart() : 0));
}

void TTrack::PlayOn()
{
    if (nLoops != 0 && !Loop) {
        // The track has finished: from now on its next event is the sentinel.
        bpNextPlay = nullptr;
        itpInitTrack->SetNext(spSong->npLatestTime);
        return;
    }
    if (bSaving)
        return;
    for (TEventList* node = elpCtrl; node; node = node->Next()) {
        TEvent* ctrl = node->GetEvent();
        ctrl->SetBar(bpFirst);
        ctrl->PlayOn();
    }
    // Only a program the musician gave the track: a track of a file plays the file's program
    // changes (its starting events) and no other.
    if (HasOwnProgram())
        spSong->MidiOutMessage(spSong->GetMidiOut(), 0xC0, nChannel - 1, GetProgram(), 0);
}

void TTrack::UpdateCurrentPlay()
{
    if (!bpCurrentPlay)
        return;
    bpCurrentPlay = bpCurrentPlay->Next();
    ++nCurrentPlay;
    if (!bpCurrentPlay) {
        if (Loop) {
            bpCurrentPlay = bpFirst;
            nCurrentPlay = 1;
        } else {
            nCurrentPlay = 0;
        }
    }
}
