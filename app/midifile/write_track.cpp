// The data of one track chunk: what the track carries at its start (the song's meta events on
// the first track, names where none is kept, starting events, the track's own program), then
// its events, with the song's
// tempo changes on the first track (write_track_events.cpp).
#include <algorithm>
#include <cstring>

#include "midifile/midifile_io.h"

namespace {

constexpr unsigned kKeptNotice = 1u << 0;     // a kept FF 02
constexpr unsigned kKeptName = 1u << 1;       // a kept FF 03
constexpr unsigned kKeptInstrument = 1u << 2; // a kept FF 04
constexpr unsigned kKeptProgram = 1u << 3;    // a starting program change on the track's channel

bool IsTrackProgram(const TCtrl* ctrl)
{
    return (ctrl->Getd1() & 0xF0) == 0xC0 && ctrl->GetChannel() == 0;
}

unsigned KeptMetaType(const TEvent* e)
{
    if (e->GetType() != EventType::Raw)
        return 0;
    const auto* raw = static_cast<const TRawEvent*>(e);
    if (!raw->IsMeta())
        return 0;
    switch (raw->GetMetaType()) {
    case 0x02: return kKeptNotice;
    case 0x03: return kKeptName;
    case 0x04: return kKeptInstrument;
    default: return 0;
    }
}

// Which of the names, the notice and a program the track keeps as events: one walk.
unsigned KeptMetaTypes(const TTrack& track)
{
    unsigned kept = 0;
    for (const TEventList* node = track.GetCtrl(); node; node = node->Next()) {
        const TEvent* e = node->GetEvent();
        kept |= KeptMetaType(e);
        if (e->GetType() == EventType::Ctrl && IsTrackProgram(static_cast<const TCtrl*>(e)))
            kept |= kKeptProgram;
    }
    for (const TBar* bar = track.GetFirst(); bar; bar = bar->Next())
        for (const TEvent* e = bar->GetFirst(); e; e = e->Next())
            kept |= KeptMetaType(e);
    return kept;
}

} // namespace

void TMidiFileIO::WriteTrackData(int n, std::FILE* out)
{
    OutFile = out;
    FileTime = 0;
    TSong* song = Song();
    TTrack* track = song->GetTrack(n);
    if (!track)
        return;
    // The names and the notice a file gave are kept events of the track, written in their
    // place below; these are written only for a track that has none kept (a song made here,
    // or a name given where the file had none).
    const unsigned kept = KeptMetaTypes(*track);
    if (n == 0) {
        // The first track carries the song's own data.
        // The notice shown is the first a file gave, which may stand in any of its tracks.
        const char* notice = song->GetCopyWrite();
        bool noticeKept = (kept & kKeptNotice) != 0;
        for (int i = 1; *notice && !noticeKept && i < song->GetTracksNum(); ++i)
            noticeKept = song->GetTrack(i)->FindKeptMeta(0x02) != nullptr;
        if (*notice && !noticeKept)
            WriteTextEvent(0, 0x02, notice, static_cast<long>(std::strlen(notice)));
        // The meter and the tempo at tick 0 (each when the song has one) as the song keeps
        // them (a tempo slower than a file can hold is written as the slowest it can).
        const TMeter meter = song->GetMeter();
        if (song->HasMeterEvent())
            WriteTimeSig(static_cast<unsigned>(meter.nNumerator),
                         static_cast<unsigned>(MeterDenominatorPower(meter.nDenominator)),
                         static_cast<unsigned>(meter.nClocks), static_cast<unsigned>(meter.n32nds));
        if (song->HasTempoEvent())
            WriteTempo(static_cast<std::uint32_t>(std::clamp<std::int32_t>(song->GetTempoMicros(), 1, kMaxTempoMicros)));
        const char* name = song->GetName();
        if (*name && !(kept & kKeptName))
            WriteTextEvent(0, 0x03, name, static_cast<long>(std::strlen(name)));
    } else if (!(kept & kKeptName)) {
        WriteTextEvent(0, 0x03, track->GetName(), static_cast<long>(std::strlen(track->GetName())));
    }
    const char* instrument = track->GetInstrument();
    if (*instrument && std::strcmp(instrument, " ") != 0 && !(kept & kKeptInstrument))
        WriteTextEvent(0, 0x04, instrument, static_cast<long>(std::strlen(instrument)));

    // The starting events in their order (controllers, the file's program changes, kept
    // events of tick 0). A program the musician gave the track takes the place of the first
    // program change on the track's channel, or comes first when there is none; a track
    // without one gets no program change.
    const unsigned channel = static_cast<unsigned>(track->GetChannel() - 1);
    bool ownProgram = track->HasOwnProgram();
    if (ownProgram && !(kept & kKeptProgram)) {
        WriteMidiEvent(0, 0xC0, channel, static_cast<unsigned>(track->GetProgram()), 0);
        ownProgram = false;
    }
    for (const TEventList* node = track->GetCtrl(); node; node = node->Next()) {
        const TEvent* e = node->GetEvent();
        if (e->GetType() == EventType::Raw) {
            WriteRaw(0, static_cast<const TRawEvent*>(e));
            continue;
        }
        const auto* ctrl = static_cast<const TCtrl*>(e);
        if (ownProgram && IsTrackProgram(ctrl)) {
            WriteMidiEvent(0, 0xC0, channel, static_cast<unsigned>(track->GetProgram()), 0);
            ownProgram = false;
            continue;
        }
        WriteCtrl(0, ctrl, channel);
    }

    // The song's tempo and meter changes go into the first track, each at its tick.
    const std::span<const TTempoChange> tempi =
        n == 0 ? std::span<const TTempoChange>(song->GetTempoChanges()) : std::span<const TTempoChange>();
    const std::span<const TMeterChange> meters =
        n == 0 ? std::span<const TMeterChange>(song->GetMeterChanges()) : std::span<const TMeterChange>();
    WriteTrackEvents(track, channel, tempi, meters);
}
