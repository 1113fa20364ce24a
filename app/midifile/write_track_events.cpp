// The events of a track's bars as the writer puts them in the file: the track's traversal
// (StartTrack with save set, so nothing is sent to any device) gives them in time order; a heap
// of the writer's own holds the pending note-offs. Every event reaches the file,
// controllers at tick 0 of the first bar included, and no note is shortened.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "midifile/midifile_io.h"

namespace {

constexpr std::uint32_t kMaxDelta = 0x0FFFFFFF; // the largest variable-length quantity written

// Data bytes of a system message recorded with its whole status byte; -1 for those a file
// cannot hold as an escaped event (system exclusive, its end, and 0xFF, which is no message).
int SystemDataBytes(unsigned status)
{
    switch (status) {
    case 0xF1: case 0xF3: return 1; // time code quarter frame, song select
    case 0xF2: return 2;            // song position
    case 0xF0: case 0xF7: case 0xFF: return -1;
    default: return 0;              // tune request, undefined and real-time messages
    }
}

// Pending note-offs: (end tick, pitch), the earliest on top; at one tick the lower pitch first.
using Pending = std::vector<std::pair<Ticks, int>>;
constexpr auto kLater = std::greater<std::pair<Ticks, int>>();

// A note's velocity as written: a note-on with velocity 0 would be read as a note-off.
unsigned OnVelocity(const TNote* note) { return static_cast<unsigned>(std::clamp(note->GetVelocity(), 1, 127)); }

} // namespace

std::uint32_t TMidiFileIO::DeltaTo(Ticks t)
{
    std::uint32_t delta = t > FileTime ? static_cast<std::uint32_t>(t - FileTime) : 0;
    while (delta > kMaxDelta) {
        // An empty sequencer-specific meta event: every reader skips it by its length.
        WriteTextEvent(kMaxDelta, 0x7F, "", 0);
        delta -= kMaxDelta;
    }
    FileTime = std::max(t, FileTime);
    return delta;
}

bool TMidiFileIO::WriteCtrl(Ticks t, const TCtrl* ctrl, unsigned channel)
{
    const unsigned status = ctrl->Getd1();
    if (status >= 0x80 && status < 0xF0) {
        // A channel message on the track's channel: the channel bits are the track's.
        WriteMidiEvent(DeltaTo(t), status & 0xF0, channel, ctrl->Getd2(), ctrl->Getd3());
        return true;
    }
    const int data = status >= 0xF0 ? SystemDataBytes(status) : -1;
    if (data < 0)
        return false;
    // A system message as an escaped event (0xF7, length, the message's bytes). It carries
    // no channel, and it ends running status for the reader, so it ends it here too.
    WriteVarLen(DeltaTo(t));
    eputc(0xF7, OutFile);
    WriteVarLen(static_cast<std::uint32_t>(1 + data));
    eputc(static_cast<int>(status), OutFile);
    if (data >= 1)
        eputc(ctrl->Getd2() & 0x7F, OutFile);
    if (data >= 2)
        eputc(ctrl->Getd3() & 0x7F, OutFile);
    RunStatus = 0;
    return true;
}

void TMidiFileIO::WriteTrackEvents(TTrack* track, unsigned channel, std::span<const TTempoChange> tempi,
                                   std::span<const TMeterChange> meters)
{
    TSong* song = Song();
    const TNote* sentinel = song->npLatestTime;
    Pending pending;

    // Note-offs are note-ons with velocity 0, so a run of notes keeps one status byte.
    auto writeOff = [&](Ticks end, int pitch) { WriteMidiEvent(DeltaTo(end), 0x90, channel, unsigned(pitch), 0); };
    auto addOff = [&pending](Ticks end, int pitch) {
        pending.emplace_back(end, pitch);
        std::push_heap(pending.begin(), pending.end(), kLater);
    };
    // Writes every pending note-off, meter and tempo change due at or before t (all of them
    // for kNeverTicks), in time order; at one tick the meter change comes first, then the
    // tempo change.
    std::size_t tempo = 0, meter = 0;
    auto flushOffs = [&](Ticks t) {
        for (;;) {
            const Ticks end = pending.empty() ? kNeverTicks : pending.front().first;
            if (meter < meters.size() && meters[meter].nTick <= t && meters[meter].nTick <= end &&
                (tempo >= tempi.size() || meters[meter].nTick <= tempi[tempo].nTick)) {
                WriteMeterChange(DeltaTo(meters[meter].nTick), meters[meter].meter);
                ++meter;
                continue;
            }
            if (tempo < tempi.size() && tempi[tempo].nTick <= t && tempi[tempo].nTick <= end) {
                WriteTempoChange(DeltaTo(tempi[tempo].nTick), static_cast<std::uint32_t>(tempi[tempo].nMicros));
                ++tempo;
                continue;
            }
            if (pending.empty() || end > t)
                return;
            writeOff(end, pending.front().second);
            std::pop_heap(pending.begin(), pending.end(), kLater);
            pending.pop_back();
        }
    };

    // From tick 0 the traversal finds no note sounding (the first bar has no notes of earlier
    // bars, and it returns the events at tick 0 itself), so it leaves the song's sounding-note
    // table, which is the engine's, as it is.
    TEvent* event = track->StartTrack(0, 1);
    while (event && event != sentinel && event->GetType() != EventType::InitTrack) {
        const Ticks start = event->GetRealStart();
        flushOffs(start); // ties: the note-off first
        if (event->GetType() == EventType::Note) {
            auto* note = static_cast<TNote*>(event);
            if (note->GetPitch() >= 0 && note->GetPitch() <= 127) {
                WriteMidiEvent(DeltaTo(start), 0x90, channel, unsigned(note->GetPitch()), OnVelocity(note));
                addOff(static_cast<Ticks>(std::min<std::int64_t>(std::int64_t(start) + note->GetDuration(), kNeverTicks)),
                       note->GetPitch());
            }
        } else if (event->GetType() == EventType::Ctrl) {
            WriteCtrl(start, static_cast<const TCtrl*>(event), channel);
        }
        event = track->GetNextEvent();
    }
    flushOffs(kNeverTicks);
}
