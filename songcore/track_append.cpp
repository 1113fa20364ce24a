// The append path: a track built from nothing in time order, from a file or a recording.
#include <cstdint>
#include <limits>

#include "songcore/song.h"
#include "songcore/track.h"

bool TTrack::Advance(Ticks delta)
{
    const Ticks length = BarLength();
    const std::int64_t target = std::int64_t(nTime) + delta;
    if (delta < 0 || target > std::numeric_limits<Ticks>::max() || length <= 0)
        return false;
    if (bpCurrentEdit ? bpCurrentEdit != bpLast : nBars != 0)
        return false; // the track was edited or is not built by this path
    if (!bpCurrentEdit)
        bpCurrentEdit = InsertBetween(nullptr, nullptr, 1);
    // Most events fall in the last bar: then no division (the reader comes here for each one).
    const std::int64_t lastBarStart = std::int64_t(length) * (nBars - 1);
    const Ticks step = target >= lastBarStart && target - lastBarStart < length
                           ? 0
                           : static_cast<Ticks>(target / length - (nBars - 1));
    if (step < 0)
        return false;
    bpCurrentEdit = MakeNext(bpCurrentEdit, step);
    nTime = static_cast<Ticks>(target);
    return true;
}

TNote* TTrack::AppNewNote(Ticks delta, int pitch, int velocity)
{
    if (!Advance(delta))
        return nullptr;
    TNote* note = bpCurrentEdit->AppNewNote(nTime - BarLength() * (nBars - 1), 0, pitch, velocity);
    note->nRealStart = nTime;
    return note;
}

TNote* TTrack::InsertNoteOff(Ticks delta, TNote* note)
{
    if (!Advance(delta))
        return nullptr;
    note->InsertNoteOff(nTime);
    return note;
}

TCtrl* TTrack::AppNewCtrl(Ticks delta, unsigned char d1, unsigned char d2, unsigned char d3)
{
    if (nTime == 0 && delta == 0)
        return AppStartingCtrl(0, d1, d2, d3);
    if (!Advance(delta))
        return nullptr;
    TCtrl* ctrl = bpCurrentEdit->AppNewCtrl(nTime - BarLength() * (nBars - 1), d1, d2, d3);
    ctrl->nRealStart = nTime;
    return ctrl;
}

TCtrl* TTrack::AppStartingCtrl(Ticks time, unsigned char d1, unsigned char d2, unsigned char d3)
{
    if ((d1 & 0xF0) == 0xC0) {
        SetProgram(d2);
        return nullptr;
    }
    auto* ctrl = new TCtrl(time, d1, d2, d3);
    if (!elpCtrl) {
        elpCtrl = elpCtrlLast = new TEventList(ctrl);
        return ctrl;
    }
    // The tail is remembered; a list spliced by other code is walked once to find it again.
    if (!elpCtrlLast || elpCtrlLast->Next())
        elpCtrlLast = static_cast<TEventList*>(elpCtrl->End());
    elpCtrlLast = elpCtrlLast->AddEvent(ctrl);
    return ctrl;
}
