// The writer's chunks: the header chunk and a track chunk whose length is written back once
// its data is out.
#include <cstdint>
#include <cstdio>
#include <unistd.h>

#include "core/hooks.h"
#include "midifile/midifile_io.h"

namespace {
constexpr std::int64_t kMaxDelta = 0x0FFFFFFF; // the largest delta time DeltaTo writes
} // namespace

void TMidiFileIO::WriteHeaderChunk(std::FILE* out)
{
    OutFile = out;
    TSong* song = Song();
    for (char c : {'M', 'T', 'h', 'd'})
        eputc(c, out);
    Write32bit(6);
    Write16bit(static_cast<unsigned>(song->GetFormat()));
    Write16bit(static_cast<unsigned>(song->GetTracksNum()));
    Write16bit(static_cast<unsigned>(song->GetDivision()) & 0xFFFF);
}

void TMidiFileIO::WriteTrackChunk(int track, std::FILE* out)
{
    OutFile = out;
    const long start = std::ftell(out);
    for (char c : {'M', 'T', 'r', 'k'})
        eputc(c, out);
    Write32bit(0); // placeholder, written back below
    NumOfBytesWritten = 0;
    RunStatus = 0;

    WriteTrackData(track, out);
    // The end of track follows the last event, except where the reader would then lose the
    // song's last bar: the last track (whose bars the reader keeps up to its end of track) ends
    // where its bars end when its last bar is empty and begins at or after its last event.
    Ticks trackEnd = FileTime;
    bool bridgeAtEnd = false;
    const TSong* song = Song();
    if (const TTrack* t = track == song->GetTracksNum() - 1 ? song->GetTrack(track) : nullptr) {
        const TBar* last = t->GetLast();
        const std::int64_t lastStart = last ? std::int64_t(t->TrackLength()) - last->BarLength() : 0;
        if (last && last->IsEmpty() && lastStart >= FileTime) {
            trackEnd = t->TrackLength();
            // A gap longer than a delta time is bridged by empty events (DeltaTo), which the song
            // read back keeps. Where the last part of the gap begins in the last bar, the end of
            // track comes there, as it would when the song read back is saved (its bridge then
            // fills that bar); on the bar's line, the bridge itself is written to keep the bar.
            const std::int64_t gap = std::int64_t(trackEnd) - FileTime;
            if (gap > kMaxDelta) {
                const std::int64_t bridge = FileTime + (gap - 1) / kMaxDelta * kMaxDelta;
                if (bridge >= lastStart) {
                    trackEnd = static_cast<Ticks>(bridge);
                    bridgeAtEnd = bridge == lastStart;
                }
            }
        }
    }
    std::uint32_t delta = DeltaTo(trackEnd);
    if (bridgeAtEnd) {
        WriteTextEvent(delta, 0x7F, "", 0);
        delta = 0;
    }
    WriteVarLen(delta);
    for (int byte : {0xFF, 0x2F, 0x00})
        eputc(byte, out);

    // Buffered bytes fail when they are flushed: a failure here is a write error, not a
    // seek error.
    if (std::fflush(out) != 0)
        NoteWriteError();
    const std::uint32_t length = NumOfBytesWritten;
    // On a file the length is written in place: pwrite leaves the stream where it is, so the
    // next chunk follows without a seek. Other streams go back and forth.
    const int fd = fileno(out);
    if (start >= 0 && fd >= 0) {
        const unsigned char bytes[4] = {static_cast<unsigned char>(length >> 24), static_cast<unsigned char>(length >> 16),
                                        static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)};
        if (::pwrite(fd, bytes, sizeof bytes, start + 4) != static_cast<ssize_t>(sizeof bytes))
            NoteWriteError();
        return;
    }
    const long end = std::ftell(out);
    if (start < 0 || end < 0 || std::fseek(out, start, SEEK_SET) != 0) {
        if (!bWriteFailed)
            MessageBox("error seeking during final stage of write", " ", MB_OK);
        bWriteFailed = true; // a chunk without its length is not a complete file
        return;
    }
    for (char c : {'M', 'T', 'r', 'k'})
        eputc(c, out);
    Write32bit(length);
    if (std::fseek(out, end, SEEK_SET) != 0)
        bWriteFailed = true;
}
