// The sounding-note table: a binary min-heap of notes on their real end, entries 1 .. nNoteOff,
// the sentinel in every entry above (so a sift-down may look one past the heap). Its capacity
// holds every note that can sound at once (SizeMidiOff). SetUpPlay fills it on the program's thread; then
// only the timer step uses it while the song plays. The file writer keeps note-offs of its own.
#include "songcore/song.h"

#include <algorithm>

namespace {
// The most notes of track t that sound in one of its bars: those that start there and those
// of earlier bars sounding on into it (its unfinished list). A bound on the notes of the
// track that can sound at once, overlapping notes of one pitch included.
std::size_t MostSounding(const TTrack& t)
{
    std::size_t most = 0;
    for (const TBar* bar = t.GetFirst(); bar; bar = bar->Next()) {
        std::size_t n = 0;
        for (const TEvent* e = bar->GetFirst(); e; e = e->Next())
            n += e->GetType() == EventType::Note;
        for (const TEventList* u = bar->GetUnfinished(); u; u = u->Next())
            ++n;
        most = std::max(most, n);
    }
    return most;
}
} // namespace

void TSong::SizeMidiOff()
{
    std::size_t need = 0;
    for (int i = 0; i < nTracks; ++i)
        need += std::max<std::size_t>(MostSounding(*Track[i]), 128);
    need = std::max<std::size_t>(need, kMaxSounding);
    if (npMidiOff.size() < need + 2)
        npMidiOff.resize(need + 2, npLatestTime);
}

void TSong::CleanMidiOff()
{
    nNoteOff = 0;
    if (npMidiOff.size() < std::size_t(kMaxSounding) + 2)
        npMidiOff.resize(std::size_t(kMaxSounding) + 2);
    std::fill(npMidiOff.begin() + 1, npMidiOff.end(), npLatestTime);
}

TNote* TSong::GetOff(int i) const
{
    if (i < 1 || i > GetOffCapacity() + 1)
        return npLatestTime;
    return npMidiOff[std::size_t(i)];
}

void TSong::InsertMidiOff(TNote* n)
{
    n->SetRealEnd();
    if (nNoteOff >= GetOffCapacity())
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
