// The append path: a track built from nothing in time order, from a file or a recording.
#include <cstdint>
#include <limits>

#include "songcore/song.h"
#include "songcore/track.h"

bool TTrack::Advance(Ticks delta)
{
    const std::int64_t target = std::int64_t(nTime) + delta;
    if (delta < 0 || target > std::numeric_limits<Ticks>::max())
        return false;
    if (bpCurrentEdit ? bpCurrentEdit != bpLast : nBars != 0)
        return false; // the track was edited or is not built by this path
    if (!bpCurrentEdit)
        bpCurrentEdit = InsertBetween(nullptr, nullptr, 1);
    // Most events fall in the last bar: then no search (the reader comes here for each one).
    const Ticks step = target >= bpLast->BarStart() && target < bpLast->BarEnd()
                           ? 0
                           : static_cast<Ticks>(BarsReachedFrom(bpLast, target - bpLast->BarStart() + 1));
    if (step < 0 || target < bpLast->BarStart())
        return false;
    bpCurrentEdit = MakeNext(bpCurrentEdit, step);
    nTime = static_cast<Ticks>(target);
    return true;
}

TNote* TTrack::AppNewNote(Ticks delta, int pitch, int velocity, int channel)
{
    if (!Advance(delta))
        return nullptr;
    TNote* note = bpCurrentEdit->AppNewNote(nTime - bpCurrentEdit->BarStart(), 0, pitch, velocity);
    note->nChannel = static_cast<std::uint8_t>(channel);
    note->nRealStart = nTime;
    return note;
}

TNote* TTrack::InsertNoteOff(Ticks delta, TNote* note, int release)
{
    if (!Advance(delta))
        return nullptr;
    note->nRelease = static_cast<std::uint8_t>(release);
    note->InsertNoteOff(nTime);
    return note;
}

TCtrl* TTrack::AppNewCtrl(Ticks delta, unsigned char d1, unsigned char d2, unsigned char d3, int channel)
{
    if (AtStart(delta))
        return AppStartingCtrl(0, d1, d2, d3, channel);
    if (!Advance(delta))
        return nullptr;
    TCtrl* ctrl = bpCurrentEdit->AppNewCtrl(nTime - bpCurrentEdit->BarStart(), d1, d2, d3);
    ctrl->nChannel = static_cast<unsigned char>(channel);
    ctrl->nRealStart = nTime;
    return ctrl;
}

bool TTrack::AtStart(Ticks delta) const
{
    // Once a note stands at tick 0, what follows it at that tick stays after it in the chain.
    return nTime == 0 && delta == 0 && (!bpFirst || bpFirst->HasNoEvent());
}

TCtrl* TTrack::AppStartingCtrl(Ticks time, unsigned char d1, unsigned char d2, unsigned char d3, int channel)
{
    // A program change is kept in its place like any other (the file's order stays, and a
    // track without one gets none); it also shows as the channel's program.
    if ((d1 & 0xF0) == 0xC0)
        spSong->NoteChannelProgram(channel != 0 ? channel : nChannel.load(), d2);
    auto* ctrl = new TCtrl(time, d1, d2, d3, channel);
    AppStartingEvent(ctrl);
    return ctrl;
}
