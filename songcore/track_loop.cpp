// The bar shown as now playing after the engine jumped back to the loop range's left edge: the
// program's thread sets it as StartTrack would have, since the timer step leaves it alone.
#include "songcore/bar.h"
#include "songcore/track.h"

void TTrack::SetCurrentPlayAt(Ticks t)
{
    ClearCurrentPlay();
    const Ticks trackLength = TrackLength();
    if (!bpFirst || trackLength <= 0 || (t >= trackLength && !Loop))
        return;
    bool events = false;
    for (const TBar* b = bpFirst; b && !events; b = b->Next())
        events = !b->HasNoEvent();
    if (!events)
        return; // a track without events takes no part (StartTrack shows none either)
    t = t < 0 ? 0 : t % trackLength;
    bpCurrentPlay = bpFirst;
    nCurrentPlay = 1;
    for (const TBar* b = bpFirst; b->BarEnd() <= t && b->Next(); b = b->Next())
        UpdateCurrentPlay();
}
