// ReadFile: the header, the walk over the chunks, and the start and end of each track.
#include <cstring>
#include <utility>
#include <sys/stat.h>

#include "midifile/list_line.h"
#include "midifile/listing_records.h"
#include "midifile/midifile_io.h"
#include "midifile/read_state.h"

namespace {

void Add(TReadState& s, const char* text)
{
    if (!s.Dry && s.List)
        s.List->AddString(text);
}

} // namespace

int TMidiFileIO::ReadFile(const char* fpFileName, HWND /*hwnd*/, TListBox* ListBox)
{
    std::FILE* in = OpenFile(fpFileName, "rb");
    if (!in)
        return kCannotOpen;
    // The reader passes over the file twice (the meter first): large reads, few system calls.
    // The buffer is ours (given none, stdio sizes its own by the block size). It is on the
    // stack, where SaveFile's buffer later reuses the same pages, and it outlives the stream,
    // which ReadStream closes.
    char buffer[kStreamBuffer];
    std::setvbuf(in, buffer, _IOFBF, sizeof buffer);
    if (ListBox)
        ListBox->AddString(" file_O.K ");
    return ReadStream(in, ListBox);
}

int TMidiFileIO::ReadStream(std::FILE* stream, TListBox* ListBox)
{
    InFile = stream;
    InPos = 0;
    InEnded = false;
    // The size bounds every skip and tells which chunk lengths can be trusted.
    // Only regular files (and memory streams, which have no descriptor): a device such as
    // /dev/zero would never end.
    struct stat st;
    const int fd = fileno(InFile);
    std::int64_t size = -1;
    if (fd >= 0) {
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
            size = st.st_size;
    } else if (std::fseek(InFile, 0, SEEK_END) == 0) {
        size = std::ftell(InFile);
    }
    if (size < 0 || std::fseek(InFile, 0, SEEK_SET) != 0) {
        std::fclose(InFile);
        InFile = nullptr;
        return kCannotOpen;
    }
    InSize = size;

    TSong* song = Song();
    TReadState s;
    s.List = ListBox;
    s.Records = dynamic_cast<TListingRecords*>(ListBox);
    int code = kOk;
    if (!FindString(InFile, "MThd")) {
        Add(s, "Input file lacks header chunk, can't read it");
        code = kNoHeader;
    } else {
        GetLong(InFile); // header length: the three header words follow directly
        song->SetFormat(GetInt(InFile));
        if (song->GetFormat() != 1) {
            Add(s, "Input file does not use MIDI files nFormat 1, can't read it.");
            code = kNotFormat1;
        }
    }
    if (code != kOk) {
        std::fclose(InFile);
        InFile = nullptr;
        return code;
    }

    int chunks = GetInt(InFile);
    if (chunks > TSong::kMaxTracks)
        chunks = TSong::kMaxTracks;
    const int division = GetInt(InFile);
    ApplyDivision(division, ListBox);

    // First pass: the meter in force at tick 0 (of several there, the last read), so that the
    // tracks are built on its bar length and never re-barred. A time signature starts with the
    // bytes FF 58, so none begins after the last such pair in the file: a search of the raw
    // bytes finds it, and the parse stops there. In most files that is a few bytes into the
    // first chunk; in a file without one there is nothing to parse. A file without a meter at
    // tick 0 is in 4/4, the standard's default, and is saved without one.
    const std::int64_t chunksStart = InPos;
    TReadState dry;
    dry.Dry = true;
    dry.DryUntil = FindLastPair(0xFF, 0x58);
    SeekIn(chunksStart);
    if (dry.DryUntil >= 0) {
        ReadChunks(dry, chunks);
        SeekIn(chunksStart);
    }
    // The whole meter map before the tracks are built: each bar is built at its own length.
    song->SetMeterMap(dry.HasStartMeter ? dry.StartMeter : TMeter{}, dry.Meters, false);
    song->SetMeterEvent(dry.HasStartMeter); // nothing the file did not have is written back

    // A tempo event at tick 0 sets it again; without one none is written back. A file in SMPTE
    // time keeps the tempo its division was given (60 beats per minute): the ticks are seconds'
    // parts only at that tempo.
    if (division > 0)
        song->SetTempoEvent(false);
    s.Budget = BudgetFloor + InSize;
    s.Bars = &song->MeterMap();
    s.TickLimit = s.Bars->BarStart(s.Bars->BarAt(kNeverTicks));
    ReadChunks(s, chunks);
    if (s.tpCurrent)
        EndTrack(s, false); // the last track keeps its empty bars
    song->SetTempoChanges(std::move(s.Tempi));
    song->SetMeterChanges(std::move(s.Meters));

    std::fclose(InFile);
    InFile = nullptr;
    song->SetLength();
    return s.TooLong ? kTooLong : s.AnyTrackCut ? kTrackCut : kOk;
}

void TMidiFileIO::ApplyDivision(int division, TListBox* list)
{
    TSong* song = Song();
    TListLine line;
    if (division > 0) {
        song->SetDivision(division);
    } else if (division < 0 && (division & 0xFF) != 0) {
        // SMPTE time: -frames per second in the high byte, ticks per frame in the low byte.
        // At 60 beats per minute a beat is a second, so the division is ticks per second.
        int frames = -static_cast<signed char>(static_cast<unsigned>(division) >> 8 & 0xFF);
        if (frames == 29)
            frames = 30; // 29.97 drop-frame counts 30 frames
        const int ticks = division & 0xFF;
        song->SetDivision(frames * ticks);
        song->SetTempo(60);
        line.Text("SMPTE DIVISION: ").Dec(frames).Text(" FRAMES ").Dec(ticks).Text(" TICKS");
    } else {
        song->SetDivision(song->GetDivision()); // the bar length follows the division kept
        line.Text("DIVISION ").Dec(division).Text(" NOT USABLE, KEPT ").Dec(song->GetDivision());
    }
    // The tick time depends on the division: recompute it with the current tempo.
    song->SetTempoMicros(song->GetTempoMicros());
    if (list && division <= 0)
        list->AddString(line.Str());
}

void TMidiFileIO::ReadChunks(TReadState& s, int chunks)
{
    for (s.nTrk = 0; s.nTrk < chunks; ++s.nTrk) {
        if (s.Dry && InPos > s.DryUntil)
            return;
        if (InPos + 8 > InSize) {
            TListLine line;
            Add(s, line.Text("END OF FILE AFTER ").Dec(s.nTrk).Text(" CHUNKS").Str());
            return;
        }
        s.RunStatus = 0;
        char id[5];
        GetString(id, InFile, 4);
        const std::int64_t length = static_cast<unsigned long>(GetLong(InFile));
        const std::int64_t start = InPos;
        if (std::memcmp(id, "MTrk", 4) != 0) {
            Add(s, "unrecognized chunk type (not MTrk)");
            for (char& c : id)
                if (c && (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E))
                    c = '.';
            Add(s, id);
            SkipBytes(static_cast<long>(length), InFile);
            continue;
        }
        ListEvent(s, {TListingKind::PlusLine});
        ListEvent(s, {TListingKind::NewTrack});
        ListEvent(s, {TListingKind::PlusLine});
        s.FirstEvent = true;
        s.EndOfTrack = false;
        s.ChunkTime = 0;
        s.TrackCut = false;
        // A length of 0 (a writer that could not go back to fill it in) or one past the end of
        // the file is not used: the chunk then ends at its end-of-track event.
        s.ChunkEnd = (length > 0 && start + length <= InSize) ? start + length : -1;
        if (!s.Dry)
            BeginTrack(s);
        ReadEvents(s);
        if (s.TooLong)
            return;
        if (s.ChunkEnd >= 0 && InPos != s.ChunkEnd)
            SeekIn(s.ChunkEnd);
    }
}

void TMidiFileIO::BeginTrack(TReadState& s)
{
    if (s.tpCurrent)
        EndTrack(s, true);
    s.tpCurrent = Song()->AppNewTrack();
    if (!s.tpCurrent) {
        s.TrackCut = true;
        return;
    }
    s.NameRead = false;
    s.InstrumentRead = false;
    s.PlaceTick = -1;
    s.Places = 0;
    if (s.Sounding.empty())
        s.Sounding.resize(16 * 128);
    // The channel's program is not reset here: it may be one an earlier track has set.
    s.tpCurrent->SetVolume(10);
    s.tpCurrent->SetInstrument("");
}

void TMidiFileIO::EndTrack(TReadState& s, bool trim)
{
    // Notes without a note-off end where the chunk's time ended.
    for (TReadState::TSounding& q : s.Sounding) {
        for (; !q.Empty(); ++q.head)
            s.tpCurrent->InsertNoteOff(0, q.notes[q.head]);
        q.notes.clear();
        q.head = 0;
    }
    s.nSounding = 0;
    if (trim) {
        s.tpCurrent->DeleteEmptyEnd();
        return;
    }
    // The last track keeps its empty bars up to its end (the song's silence at its end), but
    // none that begins there: an end of track or a last note-off on a bar line moved the clock
    // into a bar where nothing is.
    TTrack* track = s.tpCurrent;
    for (TBar* last = track->GetLast(); last && last->IsEmpty(); last = track->GetLast()) {
        if (std::int64_t(track->TrackLength()) - last->BarLength() < s.ChunkTime)
            break;
        track->DeleteBars(last, last);
    }
}
