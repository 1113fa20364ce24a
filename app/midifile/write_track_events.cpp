// The events of a track's bars as the writer puts them in the file: the track's traversal
// (StartTrack with save set, so nothing is sent to any device) gives them in time order; a heap
// of the writer's own holds the pending note-offs. Every event reaches the file,
// controllers at tick 0 of the first bar included, and no note is shortened.
#include <algorithm>
#include <cstdint>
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

// A pending note-off. The earliest on top; at one tick in the order the notes were switched on,
// so that of overlapping notes of one pitch the first on is the first off (a reader ends the
// earliest sounding note first).
struct TPendingOff {
    Ticks end;
    std::uint16_t place; // TNote::nOffPlace: where among the events of its tick it goes
    std::uint64_t order; // the note-on's place in the track
    std::uint8_t pitch;
    std::uint8_t channel; // 0 .. 15
    std::uint8_t release; // velocity, or TNote::kOffByNoteOn
};
using Pending = std::vector<TPendingOff>;
constexpr auto kLater = [](const TPendingOff& a, const TPendingOff& b) {
    if (a.end != b.end)
        return a.end > b.end;
    return a.place != b.place ? a.place > b.place : a.order > b.order;
};

// A note's velocity as written: a note-on with velocity 0 would be read as a note-off.
unsigned OnVelocity(const TNote* note) { return static_cast<unsigned>(std::clamp(note->GetVelocity(), 1, 127)); }

} // namespace

std::uint32_t TMidiFileIO::DeltaTo(Ticks t)
{
    std::uint32_t delta = t > FileTime ? static_cast<std::uint32_t>(t - FileTime) : 0;
    while (delta > kMaxDelta) {
        // An empty sequencer-specific meta event: every reader skips it by its length. Like
        // every meta event it ends running status: the next channel message has its status byte.
        WriteTextEvent(kMaxDelta, 0x7F, "", 0);
        delta -= kMaxDelta;
        RunStatus = 0;
    }
    FileTime = std::max(t, FileTime);
    return delta;
}

void TMidiFileIO::WriteRaw(Ticks t, const TRawEvent* raw)
{
    // The kept bytes as they came: F0 or F7, or FF and the meta type; the length; the data.
    WriteVarLen(DeltaTo(t));
    eputc(raw->GetStatus(), OutFile);
    if (raw->IsMeta())
        eputc(raw->GetMetaType(), OutFile);
    WriteVarLen(raw->GetLength());
    const unsigned char* data = raw->GetData();
    for (std::uint32_t i = 0; i < raw->GetLength(); ++i)
        if (eputc(data[i], OutFile) == EOF)
            break;
    // A reader takes the next channel message with its status byte after these.
    RunStatus = 0;
}

bool TMidiFileIO::WriteCtrl(Ticks t, const TCtrl* ctrl, unsigned channel)
{
    const unsigned status = ctrl->Getd1();
    if (status >= 0x80 && status < 0xF0) {
        // A channel message on its own channel, else the track's.
        const unsigned own = ctrl->GetChannel() != 0 ? unsigned(ctrl->GetChannel() - 1) : channel;
        WriteMidiEvent(DeltaTo(t), status & 0xF0, own, ctrl->Getd2(), ctrl->Getd3());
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

    // A note-off as the note was ended: a note-off with its release velocity, or a note-on of
    // velocity 0 (so that a run of notes keeps one status byte).
    auto writeOff = [&](const TPendingOff& off) {
        if (off.release == TNote::kOffByNoteOn)
            WriteMidiEvent(DeltaTo(off.end), 0x90, off.channel, off.pitch, 0);
        else
            WriteMidiEvent(DeltaTo(off.end), 0x80, off.channel, off.pitch, off.release);
    };
    std::uint64_t order = 0;
    auto addOff = [&pending, &order](Ticks end, const TNote* note, unsigned ch) {
        pending.push_back(TPendingOff{end, note->nOffPlace, order++, static_cast<std::uint8_t>(note->GetPitch()),
                                      static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(note->GetRelease())});
        std::push_heap(pending.begin(), pending.end(), kLater);
    };
    // The events written at tick placeTick so far: a note-off goes back to its place among the
    // events of its tick (TNote::nOffPlace), the others keep their order. At tick 0 the
    // starting events came first.
    int startingEvents = 0;
    for (const TEventList* node = track->GetCtrl(); node; node = node->Next())
        ++startingEvents;
    Ticks placeTick = -1;
    int placed = 0;
    auto place = [&](Ticks t) {
        if (t != placeTick) {
            placeTick = t;
            placed = t == 0 ? startingEvents : 0;
        }
    };
    // Writes every pending meter and tempo change due at or before t and every note-off due
    // before t, or at t before the place of the next event at t (all of them for kNeverTicks),
    // in time order; at one tick the meter change comes first, then the tempo change.
    std::size_t tempo = 0, meter = 0;
    auto flushOffs = [&](Ticks t) {
        for (;;) {
            const Ticks end = pending.empty() ? kNeverTicks : pending.front().end;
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
            place(end);
            if (end == t && t != kNeverTicks && pending.front().place > placed)
                return; // it comes after the next event of its tick
            writeOff(pending.front());
            ++placed;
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
        flushOffs(start); // ties: by the note-off's place
        place(start);
        ++placed;
        if (event->GetType() == EventType::Note) {
            auto* note = static_cast<TNote*>(event);
            if (note->GetPitch() >= 0 && note->GetPitch() <= 127) {
                const unsigned ch = note->GetChannel() != 0 ? unsigned(note->GetChannel() - 1) : channel;
                WriteMidiEvent(DeltaTo(start), 0x90, ch, unsigned(note->GetPitch()), OnVelocity(note));
                addOff(static_cast<Ticks>(std::min<std::int64_t>(std::int64_t(start) + note->GetDuration(), kNeverTicks)),
                       note, ch);
            }
        } else if (event->GetType() == EventType::Ctrl) {
            WriteCtrl(start, static_cast<const TCtrl*>(event), channel);
        } else if (event->GetType() == EventType::Raw) {
            WriteRaw(start, static_cast<const TRawEvent*>(event));
        }
        event = track->GetNextEvent();
    }
    flushOffs(kNeverTicks);
}
