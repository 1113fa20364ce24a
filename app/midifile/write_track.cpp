// The data of one track chunk: what the track carries at its start (the song's meta events on
// the first track, names, program, starting controllers), then its events.
#include <cstring>

#include "midifile_io.h"

namespace {

bool HasEvents(const TTrack* track)
{
    for (const TBar* bar = track->GetFirst(); bar; bar = bar->Next())
        if (!bar->HasNoEvent())
            return true;
    return false;
}

} // namespace

void TMidiFileIO::WriteTrackData(int n, std::FILE* out)
{
    OutFile = out;
    TSong* song = Song();
    TTrack* track = song->GetTrack(n);
    if (!track)
        return;
    if (n == 0) {
        // The first track carries the song's own data.
        const char* notice = song->GetCopyWrite();
        if (*notice)
            WriteTextEvent(0, 0x02, notice, static_cast<long>(std::strlen(notice)));
        WriteTimeSig(static_cast<unsigned>(song->GetMeterUp()), 2, 24, 8);
        WriteTempo(static_cast<std::uint32_t>(60000000 / song->GetTempo()));
        const char* name = song->GetName();
        if (*name)
            WriteTextEvent(0, 0x03, name, static_cast<long>(std::strlen(name)));
    } else {
        WriteTextEvent(0, 0x03, track->GetName(), static_cast<long>(std::strlen(track->GetName())));
    }
    const char* instrument = track->GetInstrument();
    if (std::strcmp(instrument, " ") != 0)
        WriteTextEvent(0, 0x04, instrument, static_cast<long>(std::strlen(instrument)));

    const unsigned channel = static_cast<unsigned>(track->GetChannel() - 1);
    WriteMidiEvent(0, 0xC0, channel, static_cast<unsigned>(track->GetProgram()), 0);
    for (const TEventList* node = track->GetCtrl(); node; node = node->Next()) {
        const auto* ctrl = static_cast<const TCtrl*>(node->GetEvent());
        WriteMidiEvent(0, ctrl->Getd1() & 0xF0u, channel, ctrl->Getd2(), ctrl->Getd3());
    }

    // UNFINISHED: the events of the bars are written in the order of the engine's track
    // traversal (StartTrack / GetNextEvent) with the song's sounding-note table as the queue
    // of pending note-offs; neither exists yet. Until they do, a track with events cannot be
    // saved: the save is marked failed rather than written without them.
    if (HasEvents(track))
        bWriteFailed = true;
}
