// The sounding-note table: a binary min-heap of notes on their real end, entries 1 .. nNoteOff,
// the sentinel in every entry above (so a sift-down may look one past the heap). Its capacity
// holds every note that can sound at once. SetUpPlay fills it on the program's thread; then
// only the timer step uses it while the song plays. The file writer keeps note-offs of its own.
#include "songcore/song.h"

void TSong::CleanMidiOff()
{
    nNoteOff = 0;
    for (int i = 1; i < kMaxSounding + 2; ++i)
        npMidiOff[i] = npLatestTime;
}

TNote* TSong::GetOff(int i) const
{
    if (i < 1 || i > kMaxSounding + 1)
        return npLatestTime;
    return npMidiOff[i];
}

void TSong::InsertMidiOff(TNote* n)
{
    n->SetRealEnd();
    if (nNoteOff >= kMaxSounding)
        MidiOutOff(); // cannot happen with one note per pitch per track; never write past
    int i = ++nNoteOff;
    const Ticks end = n->GetRealEnd();
    while (i / 2 >= 1 && npMidiOff[i / 2]->GetRealEnd() > end) {
        npMidiOff[i] = npMidiOff[i / 2];
        i /= 2;
    }
    npMidiOff[i] = n;
}

void TSong::RemoveMidiOff()
{
    if (nNoteOff == 0)
        return;
    TNote* last = npMidiOff[nNoteOff];
    npMidiOff[nNoteOff] = npLatestTime;
    if (--nNoteOff == 0) {
        npMidiOff[1] = npLatestTime;
        return;
    }
    const Ticks end = last->GetRealEnd();
    int i = 1;
    for (int k = 2 * i; k <= nNoteOff; k = 2 * i) {
        if (npMidiOff[k]->GetRealEnd() > npMidiOff[k + 1]->GetRealEnd())
            ++k;
        if (npMidiOff[k]->GetRealEnd() >= end)
            break;
        npMidiOff[i] = npMidiOff[k];
        i = k;
    }
    npMidiOff[i] = last;
}

void TSong::MidiOutOff()
{
    if (nNoteOff == 0)
        return;
    npMidiOff[1]->PlayOff();
    RemoveMidiOff();
}
