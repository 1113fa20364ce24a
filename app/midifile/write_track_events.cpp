// The events of a track's bars as the writer puts them in the file: the track's traversal
// (StartTrack with save set, so nothing is sent to any device) gives them in time order; the
// song's sounding-note table holds the pending note-offs. Every event reaches the file,
// controllers at tick 0 of the first bar included, and no note is shortened: notes beyond the
// table's capacity (only possible with many overlapping notes of one pitch) wait in a queue of
// the writer's own.
#include <algorithm>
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

// Pending note-offs beyond the song's table: (end tick, pitch), earliest end on top.
using Overflow = std::vector<std::pair<Ticks, int>>;

Ticks OverflowEnd(const Overflow& q) { return q.empty() ? kNeverTicks : q.front().first; }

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

void TMidiFileIO::WriteTrackEvents(TTrack* track, unsigned channel, std::span<const TTempoChange> tempi)
{
    TSong* song = Song();
    const TNote* sentinel = song->npLatestTime;
    Overflow overflow;
    const auto later = std::greater<std::pair<Ticks, int>>();

    // Note-offs are note-ons with velocity 0, so a run of notes keeps one status byte.
    auto writeOff = [&](Ticks end, int pitch) { WriteMidiEvent(DeltaTo(end), 0x90, channel, unsigned(pitch), 0); };
    // Writes every pending note-off and tempo change due at or before t (all of them for
    // kNeverTicks), in time order; at one tick the tempo change comes first.
    std::size_t tempo = 0;
    auto flushOffs = [&](Ticks t) {
        for (;;) {
            const TNote* first = song->GetOff(1);
            const Ticks tableEnd = song->GetOffNum() > 0 ? first->GetRealEnd() : kNeverTicks;
            const Ticks end = std::min(tableEnd, OverflowEnd(overflow));
            if (tempo < tempi.size() && tempi[tempo].nTick <= t && tempi[tempo].nTick <= end) {
                WriteTempoChange(DeltaTo(tempi[tempo].nTick), static_cast<std::uint32_t>(tempi[tempo].nMicros));
                ++tempo;
                continue;
            }
            if (end == kNeverTicks && song->GetOffNum() == 0 && overflow.empty())
                return;
            if (end > t)
                return;
            if (song->GetOffNum() > 0 && tableEnd <= OverflowEnd(overflow)) {
                writeOff(tableEnd, first->GetPitch());
                song->RemoveMidiOff();
            } else {
                writeOff(overflow.front().first, overflow.front().second);
                std::pop_heap(overflow.begin(), overflow.end(), later);
                overflow.pop_back();
            }
        }
    };

    song->CleanMidiOff();
    TEvent* event = track->StartTrack(0, 1);
    // Notes the start position finds sounding (none at tick 0; kept for a start elsewhere).
    for (int i = 1; i <= song->GetOffNum(); ++i) {
        const TNote* note = song->GetOff(i);
        WriteMidiEvent(DeltaTo(FileTime), 0x90, channel, unsigned(note->GetPitch()), OnVelocity(note));
    }
    while (event && event != sentinel && event->GetType() != EventType::InitTrack) {
        const Ticks start = event->GetRealStart();
        flushOffs(start); // ties: the note-off first
        if (event->GetType() == EventType::Note) {
            auto* note = static_cast<TNote*>(event);
            if (note->GetPitch() >= 0 && note->GetPitch() <= 127) {
                WriteMidiEvent(DeltaTo(start), 0x90, channel, unsigned(note->GetPitch()), OnVelocity(note));
                if (song->GetOffNum() < TSong::kMaxSounding) {
                    song->InsertMidiOff(note);
                } else {
                    overflow.emplace_back(start + note->GetDuration(), note->GetPitch());
                    std::push_heap(overflow.begin(), overflow.end(), later);
                }
            }
        } else if (event->GetType() == EventType::Ctrl) {
            WriteCtrl(start, static_cast<const TCtrl*>(event), channel);
        }
        event = track->GetNextEvent();
    }
    flushOffs(kNeverTicks);
    song->CleanMidiOff();
}
