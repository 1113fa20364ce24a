// The writer's chunks: the header chunk and a track chunk whose length is written back once
// its data is out.
#include <cstdio>
#include <unistd.h>

#include "core/hooks.h"
#include "midifile/midifile_io.h"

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
    const TSong* song = Song();
    if (const TTrack* t = track == song->GetTracksNum() - 1 ? song->GetTrack(track) : nullptr) {
        const TBar* last = t->GetLast();
        if (last && last->IsEmpty() && t->TrackLength() - last->BarLength() >= FileTime)
            trackEnd = t->TrackLength();
    }
    WriteVarLen(DeltaTo(trackEnd));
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
