// The data of one track chunk: what the track carries at its start (the song's meta events on
// the first track, names, program, starting controllers), then its events, with the song's
// tempo changes on the first track (write_track_events.cpp).
#include <algorithm>
#include <cstring>

#include "midifile/midifile_io.h"

void TMidiFileIO::WriteTrackData(int n, std::FILE* out)
{
    OutFile = out;
    FileTime = 0;
    TSong* song = Song();
    TTrack* track = song->GetTrack(n);
    if (!track)
        return;
    if (n == 0) {
        // The first track carries the song's own data.
        const char* notice = song->GetCopyWrite();
        if (*notice)
            WriteTextEvent(0, 0x02, notice, static_cast<long>(std::strlen(notice)));
        // The meter (when the song has one at tick 0) and the tempo at tick 0 as the song keeps
        // them (a tempo slower than a file can hold is written as the slowest it can).
        const TMeter meter = song->GetMeter();
        if (song->HasMeterEvent())
            WriteTimeSig(static_cast<unsigned>(meter.nNumerator),
                         static_cast<unsigned>(MeterDenominatorPower(meter.nDenominator)),
                         static_cast<unsigned>(meter.nClocks), static_cast<unsigned>(meter.n32nds));
        WriteTempo(static_cast<std::uint32_t>(std::clamp<std::int32_t>(song->GetTempoMicros(), 1, kMaxTempoMicros)));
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
    for (const TEventList* node = track->GetCtrl(); node; node = node->Next())
        WriteCtrl(0, static_cast<const TCtrl*>(node->GetEvent()), channel);

    // The song's tempo and meter changes go into the first track, each at its tick.
    const std::span<const TTempoChange> tempi =
        n == 0 ? std::span<const TTempoChange>(song->GetTempoChanges()) : std::span<const TTempoChange>();
    const std::span<const TMeterChange> meters =
        n == 0 ? std::span<const TMeterChange>(song->GetMeterChanges()) : std::span<const TMeterChange>();
    WriteTrackEvents(track, channel, tempi, meters);
}
