// The display cursors of the bar and note windows.
#include <cstdlib>

#include "songcore/track.h"

void TTrack::MoveBarDisplay(Ticks n)
{
    MoveDisplay(bpCurrentBarDisplay, nBarDisplay, n);
}

void TTrack::MoveNoteDisplay(Ticks n)
{
    MoveDisplay(bpCurrentNoteDisplay, nNoteDisplay, n);
}

void TTrack::MoveDisplay(TBar*& cursor, Ticks& number, Ticks n)
{
    if (n > nBars || n < 1) {
        cursor = nullptr;
        return;
    }
    if (n == 1) {
        number = 1;
        cursor = bpFirst;
        return;
    }
    if (!cursor) {
        cursor = bpLast;
        number = nBars;
    }
    // Walk from whichever is nearest: the cursor, the first bar or the last bar.
    const Ticks fromEnd = nBars - n;
    const Ticks fromStart = n - 1;
    const Ticks diff = n - number;
    const Ticks distance = std::abs(diff);
    if (distance <= fromStart && distance <= fromEnd)
        cursor = cursor->Move(diff);
    else if (distance <= fromStart || fromStart > fromEnd)
        cursor = bpLast->Prev(fromEnd);
    else
        cursor = bpFirst->Next(fromStart);
    number = n;
}
