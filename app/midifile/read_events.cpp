// ReadFile's event loop: meta events, system-exclusive events and channel messages of one
// track chunk, built into the current track through the append path. Every event's delta moves
// the track's time, whatever the event is.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "midifile/list_line.h"
#include "midifile/listing_records.h"
#include "midifile/midifile_io.h"
#include "midifile/read_state.h"

namespace {

void Add(TReadState& s, TListLine& line)
{
    if (!s.Dry && s.List)
        s.List->AddString(line.Str());
}

bool Building(const TReadState& s)
{
    return !s.Dry && !s.TrackCut && s.tpCurrent;
}

// A frequent line of the event at delta with up to three bytes.
void ListEvent(TReadState& s, TListingKind kind, long delta, int status = 0, int d1 = 0, int d2 = 0)
{
    if (!s.List)
        return; // nothing lists (the records, when kept, are the list itself)
    ListEvent(s, TListingEvent{kind, static_cast<std::uint32_t>(delta), static_cast<std::uint8_t>(status),
                               static_cast<std::uint8_t>(d1), static_cast<std::uint8_t>(d2)});
}

// The model budget ran out: the rest of the chunk is not built. Out of line, so that Charge,
// which every event passes, keeps a small frame.
[[gnu::cold, gnu::noinline]] void CutTrack(TReadState& s, long delta)
{
    s.TrackCut = true;
    s.AnyTrackCut = true;
    TListLine line;
    Add(s, line.Dec(delta).Text(" TRACK TOO LONG-REST IGNORED"));
}

// An event at or past the tick limit: the song could not hold the file's length. Out of line,
// like CutTrack.
[[gnu::cold, gnu::noinline]] void RefuseTooLong(TReadState& s)
{
    s.TooLong = true;
    s.EndOfTrack = true;
    TListLine line;
    Add(s, line.Text("SONG TOO LONG: EVENT AT TICK ")
               .Dec(long(s.ChunkTime))
               .Text(" IN A BAR THAT ENDS PAST TICK ")
               .Dec(long(kNeverTicks))
               .Text("-FILE NOT READ"));
}

} // namespace

void ListEvent(TReadState& s, const TListingEvent& e)
{
    if (s.Dry)
        return;
    if (s.Records) {
        s.Records->Append(e);
    } else if (s.List) {
        TListLine line;
        FormatListingEvent(line, e);
        s.List->AddString(line.Str());
    }
}

void TMidiFileIO::ReadEvents(TReadState& s)
{
    while (!s.EndOfTrack) {
        if (s.ChunkEnd >= 0 && InPos >= s.ChunkEnd)
            return; // the chunk's length is used up without an end-of-track event
        if (s.Dry && InPos > s.DryUntil)
            return; // no time signature starts beyond this point
        s.nDelta = GetVarLength(InFile);
        if (s.nDelta == kVarLengthEnd)
            return;
        if (s.nDelta == kVarLengthBad) {
            TListLine line;
            Add(s, line.Text("BAD DELTA TIME-END OF TRACK"));
            return;
        }
        s.ChunkTime += s.nDelta;
        if (!s.Dry && s.ChunkTime >= s.TickLimit) {
            RefuseTooLong(s);
            return;
        }
        const int c = GetByte(InFile);
        if (c == EOF)
            return;
        if (c == 0xFF) {
            ReadMeta(s);
        } else if (c == 0xF0 || c == 0xF7) {
            const long length = GetVarLength(InFile);
            if (length < 0) {
                TListLine line;
                if (length == kVarLengthBad)
                    Add(s, line.Text("BAD SYSEX LENGTH-END OF TRACK"));
                return;
            }
            // Kept whole (F0 or F7 form, any length) at its tick, in its order.
            if (!ReadKept(s, c, 0, length))
                return;
        } else if (c > 0xF0) {
            // System common and real-time messages have no place in a file: one byte dropped.
            if (Building(s)) {
                MoveClock(s, s.nDelta);
                ListEvent(s, TListingKind::SystemMessage, s.nDelta, c);
            }
        } else if (c >= 0x80) {
            s.RunStatus = c;
            s.TwoDataBytes = (c & 0xE0) != 0xC0;
            const int d1 = GetByte(InFile);
            const int d2 = s.TwoDataBytes ? GetByte(InFile) : 0;
            if (InEnded)
                return;
            ReadChannel(s, c, d1, d2);
        } else if (s.RunStatus == 0) {
            // A data byte before any status byte in this chunk: nothing to run on.
            if (Building(s)) {
                MoveClock(s, s.nDelta);
                ListEvent(s, TListingKind::DataByteWithoutStatus, s.nDelta, c);
            }
        } else {
            const int d2 = s.TwoDataBytes ? GetByte(InFile) : 0;
            if (InEnded)
                return;
            ReadChannel(s, s.RunStatus, c, d2);
        }
    }
}

bool TMidiFileIO::ReadKept(TReadState& s, int status, int type, long length)
{
    if (s.Dry || !Building(s) || length > InSize - InPos) {
        SkipBytes(length, InFile); // nothing to build, or cut short by the end of the file
        return !InEnded;
    }
    s.Bytes.resize(static_cast<std::size_t>(length));
    for (unsigned char& byte : s.Bytes)
        byte = static_cast<unsigned char>(GetByte(InFile));
    if (InEnded)
        return false; // an event cut short by the end of the file is not used
    const long delta = s.nDelta;
    const bool listed = status == 0xFF && ShowKeptMeta(s, type);
    if (!Charge(s, delta))
        return true;
    auto* kept = new TRawEvent(0, static_cast<unsigned char>(status), static_cast<unsigned char>(type), s.Bytes.data(),
                               static_cast<std::uint32_t>(s.Bytes.size()));
    if (s.tpCurrent->AppNewRaw(delta, kept))
        s.Place();
    if (listed)
        return true; // its line is the name's, the notice's or the instrument's
    TListLine line;
    if (status == 0xFF) {
        line.Dec(delta).Text(" META ff").Hex(unsigned(type), 2).Text(" KEPT: ").Dec(length).Text(" BYTES");
        if (type >= 0x01 && type <= 0x0F) {
            // A text: shown shortened and with control bytes as dots (the song keeps them all).
            char shown[TRawEvent::kShownBytes + 4] = "";
            std::size_t n = 0;
            for (; n < s.Bytes.size() && n < TRawEvent::kShownBytes; ++n)
                shown[n] = s.Bytes[n] < 0x20 || s.Bytes[n] == 0x7F ? '.' : static_cast<char>(s.Bytes[n]);
            if (n < s.Bytes.size())
                shown[n++] = '.', shown[n++] = '.', shown[n++] = '.';
            shown[n] = '\0';
            line.Text(": ").Text(shown);
        }
    } else {
        line.Dec(delta).Text(" SYSEX ").Hex(unsigned(status)).Text(" KEPT: ").Dec(length).Text(" BYTES");
    }
    Add(s, line);
    return true;
}

bool TMidiFileIO::ShowKeptMeta(TReadState& s, int type)
{
    // The windows' copy of a name, notice or instrument: the text up to its first zero byte,
    // cut to the buffer shown; the kept event holds every byte.
    TSong* song = Song();
    char text[TSong::kCopyWriteSize];
    const std::size_t n = std::min(s.Bytes.size(), sizeof text - 1);
    if (n > 0)
        std::memcpy(text, s.Bytes.data(), n);
    text[n] = '\0';
    TListLine line;
    switch (type) {
    case 0x02:
        if (!*song->GetCopyWrite())
            song->SetCopyWrite(text); // the first notice is the song's
        Add(s, line.Text(text));
        return true;
    case 0x03:
        if (s.NameRead)
            break; // a later name event is kept as it is
        s.NameRead = true;
        if (s.tpCurrent == song->GetTrack(0)) {
            song->SetName(text); // the title and the first track's name are one text
            Add(s, line.Text("SONG NAME: ").Text(song->GetName()));
        } else {
            s.tpCurrent->SetName(text);
            Add(s, line.Text("TRACK NAME: ").Text(s.tpCurrent->GetName()));
        }
        return true;
    case 0x04:
        if (s.InstrumentRead || s.tpCurrent == song->GetTrack(0))
            break; // the first track shows no instrument (it is kept all the same)
        s.InstrumentRead = true;
        s.tpCurrent->SetInstrument(text);
        Add(s, line.Text("Instrument: ").Text(s.tpCurrent->GetInstrument()));
        return true;
    default:
        break;
    }
    return false;
}

void TMidiFileIO::ReadMeta(TReadState& s)
{
    const int type = GetByte(InFile);
    const long length = GetVarLength(InFile);
    if (type == EOF || length == kVarLengthEnd) {
        s.EndOfTrack = true;
        return;
    }
    if (length == kVarLengthBad) {
        TListLine line;
        Add(s, line.Text("BAD META LENGTH-END OF TRACK"));
        s.EndOfTrack = true;
        return;
    }
    if (type != 0x2F && type != 0x51 && type != 0x58) {
        // Every other meta event is kept whole at its tick (names, texts, key signatures,
        // markers, sequencer-specific and unknown types).
        if (!ReadKept(s, 0xFF, type, length))
            s.EndOfTrack = true;
        return;
    }
    if (Building(s))
        MoveClock(s, s.nDelta);

    TSong* song = Song();
    TListLine line;
    switch (type) {
    case 0x2F:
        SkipBytes(length, InFile);
        s.EndOfTrack = true;
        break;
    case 0x51:
        if (length < 3) {
            SkipBytes(length, InFile);
            Add(s, line.Dec(s.nDelta).Text(" SHORT TEMPO EVENT-IGNORE"));
            break;
        }
        {
            // The tempo at tick 0 is the song's own; later ones are its changes, kept as the
            // file gives them. A tempo of 0 is refused: the song keeps the tempo it has.
            const long micros = GetTempoMicros(InFile);
            SkipBytes(length - 3, InFile);
            if (InEnded)
                break;
            // The tempo at tick 0 is kept in microseconds, exactly; the line shows it in
            // whole beats per minute (cut, as 60000000 / m).
            const int tempo = micros == 0 ? 0 : static_cast<int>(60000000L / micros);
            if (s.ChunkTime == 0 || tempo == 0) {
                if (!s.Dry && micros > 0)
                    song->SetTempoMicros(static_cast<std::int32_t>(micros));
                Add(s, line.Text("TEMPO: ").Dec(tempo > 0 ? tempo : song->GetTempo()));
            } else {
                if (!s.Dry && s.ChunkTime < kNeverTicks)
                    s.Tempi.push_back(TTempoChange{static_cast<Ticks>(s.ChunkTime), static_cast<std::int32_t>(micros)});
                Add(s, line.Text("TEMPO: ").Dec(tempo));
            }
        }
        break;
    case 0x58:
        if (length < 4) {
            SkipBytes(length, InFile);
            Add(s, line.Dec(s.nDelta).Text(" SHORT TIME SIGNATURE-IGNORE"));
            break;
        }
        {
            TMeter meter;
            meter.nNumerator = GetByte(InFile);
            const int power = GetByte(InFile);
            meter.nDenominator = power >= 0 && power < 8 ? 1 << power : 0; // past a 128th note: not usable
            meter.nClocks = GetByte(InFile);
            meter.n32nds = GetByte(InFile);
            SkipBytes(length - 4, InFile);
            if (InEnded)
                break;
            // The song's meter is the one at tick 0 (found by the first pass, before the tracks
            // were built); a later one is a meter change, kept at its tick. The line shows the
            // bar length and beats of the meter of this event.
            const bool usable = MeterUsable(meter);
            if (s.Dry) {
                if (usable && s.ChunkTime == 0) {
                    s.StartMeter = meter;
                    s.HasStartMeter = true;
                }
                if (usable && s.ChunkTime > 0 && s.ChunkTime < kNeverTicks)
                    s.Meters.push_back(TMeterChange{static_cast<Ticks>(s.ChunkTime), meter});
            } else {
                if (usable && s.ChunkTime > 0 && s.ChunkTime < kNeverTicks)
                    s.Meters.push_back(TMeterChange{static_cast<Ticks>(s.ChunkTime), meter});
                const TMeter shown = usable ? meter : song->GetMeter();
                Add(s, line.Text("BARLENGTH: ")
                           .Dec(long(MeterBarLength(shown.nNumerator, shown.nDenominator, song->GetDivision())))
                           .Text(" ")
                           .Dec(shown.nNumerator));
            }
        }
        break;
    default:
        SkipBytes(length, InFile);
        break;
    }
    if (InEnded)
        s.EndOfTrack = true; // an event cut short by the end of the file is not used
}

void TMidiFileIO::ReadChannel(TReadState& s, int status, int d1, int d2)
{
    if (!Building(s))
        return;
    if (d1 > 0x7F || d2 > 0x7F) {
        // A status byte where a data byte belongs: the message cannot be trusted.
        MoveClock(s, s.nDelta);
        ListEvent(s, TListingKind::BadDataByte, s.nDelta, status, d1, d2);
        return;
    }
    if (!Charge(s, s.nDelta))
        return;
    // The track's channel is that of its first channel message; a message on another channel
    // keeps its own.
    const int channel = (status & 0x0F) + 1;
    if (s.FirstEvent) {
        s.tpCurrent->SetChannel(channel);
        s.FirstEvent = false;
    }
    const int own = channel == s.tpCurrent->GetChannel() ? 0 : channel;
    const int type = status & 0xF0;
    if (type == 0x80 || (type == 0x90 && d2 == 0)) {
        NoteOff(s, status, d1, d2, own);
    } else if (type == 0x90) {
        NoteOn(s, status, d1, d2, own);
    } else {
        ListEvent(s, TListingKind::MidiEvent, s.nDelta, status, d1, d2);
        if (s.tpCurrent->AppNewCtrl(s.nDelta, static_cast<unsigned char>(type), static_cast<unsigned char>(d1),
                                    static_cast<unsigned char>(d2), own))
            s.Place();
    }
}

void TMidiFileIO::NoteOff(TReadState& s, int status, int pitch, int velocity, int own)
{
    // The earliest note sounding on this channel and pitch ends (first in, first out). A
    // note-on of velocity 0 comes back as one; a note-off keeps its release velocity.
    TReadState::TSounding& q = s.Sounding[std::size_t(status & 0x0F) * 128 + std::size_t(pitch)];
    if (!q.Empty()) {
        TNote* note = q.notes[q.head++];
        if (q.Empty()) {
            q.notes.clear();
            q.head = 0;
        }
        if (s.tpCurrent->InsertNoteOff(s.nDelta, note, (status & 0xF0) == 0x90 ? TNote::kOffByNoteOn : velocity))
            note->nOffPlace = static_cast<std::uint16_t>(std::min(s.Place(), 0xFFFF));
        --s.nSounding;
    } else {
        // A note-off that ends no note is kept as the message it is, at its place.
        ListEvent(s, TListingKind::NoteOffMissingOn, s.nDelta);
        if (s.tpCurrent->AppNewCtrl(s.nDelta, static_cast<unsigned char>(status & 0xF0), static_cast<unsigned char>(pitch),
                                    static_cast<unsigned char>(velocity), own))
            s.Place();
    }
    ListEvent(s, TListingKind::NoteOff, s.nDelta, status, pitch, velocity);
}

void TMidiFileIO::NoteOn(TReadState& s, int status, int pitch, int velocity, int own)
{
    // A note-on of a pitch already sounding starts a note of its own: overlapping notes of one
    // pitch stay apart, each ended by a note-off in turn.
    if (TNote* note = s.tpCurrent->AppNewNote(s.nDelta, pitch, velocity, own)) {
        s.Place();
        s.Sounding[std::size_t(status & 0x0F) * 128 + std::size_t(pitch)].notes.push_back(note);
        ++s.nSounding;
    }
    ListEvent(s, TListingKind::NoteOn, s.nDelta, status, pitch, velocity);
}

bool TMidiFileIO::Charge(TReadState& s, long delta)
{
    if (!Building(s))
        return false;
    const TTrack* track = s.tpCurrent;
    const std::int64_t from = track->GetTime();
    const std::int64_t to = from + delta;
    std::int64_t cost = -1;
    if (to <= std::numeric_limits<Ticks>::max() && s.Bars) {
        // Every event passes here: a search of the meter map only when it leaves the bar
        // Charge last met, and none for the bar lines crossed when no note sounds.
        auto barOf = [&s](std::int64_t t) {
            if (t < s.BarFrom || t >= s.BarTo) {
                s.BarIndex = s.Bars->BarAt(static_cast<Ticks>(t));
                const TBarSpan span = s.Bars->Bar(static_cast<std::int32_t>(s.BarIndex));
                s.BarFrom = span.start;
                s.BarTo = span.End();
            }
            return s.BarIndex;
        };
        const std::int64_t fromBar = s.nSounding > 0 ? barOf(from) : 0;
        const std::int64_t toBar = barOf(to);
        const std::int64_t newBars = toBar + 1 - track->GetBarsNum();
        cost = newBars > 0 ? newBars : 0;
        if (s.nSounding > 0)
            cost += std::int64_t(s.nSounding) * (toBar - fromBar);
    }
    if (cost < 0 || cost > s.Budget) {
        CutTrack(s, delta);
        return false;
    }
    s.Budget -= cost;
    return true;
}

bool TMidiFileIO::MoveClock(TReadState& s, long delta)
{
    if (!Charge(s, delta))
        return false;
    if (delta > 0)
        s.tpCurrent->Advance(delta);
    return true;
}
