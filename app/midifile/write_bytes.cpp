// The writer's byte routines: one byte with error accounting, big-endian numbers, variable-
// length quantities.
#include <cstdio>

#include "core/hooks.h"
#include "midifile/midifile_io.h"

void TMidiFileIO::BeginWrite(std::FILE* out)
{
    OutFile = out;
    NumOfBytesWritten = 0;
    RunStatus = 0;
    bWriteFailed = false;
}

void TMidiFileIO::NoteWriteError()
{
    // One box per save: a full disk would otherwise raise one for every byte.
    if (!bWriteFailed)
        MessageBox("error writing", " ", MB_OK);
    bWriteFailed = true;
}

void TMidiFileIO::Write32bit(std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        eputc(static_cast<int>(value >> shift & 0xFF), OutFile);
}

void TMidiFileIO::Write16bit(unsigned value)
{
    eputc(static_cast<int>(value >> 8 & 0xFF), OutFile);
    eputc(static_cast<int>(value & 0xFF), OutFile);
}

void TMidiFileIO::WriteVarLen(std::uint32_t value)
{
    // Seven bits per byte, most significant group first; every byte but the last has bit 7.
    std::uint32_t buffer = value & 0x7F;
    while ((value >>= 7) > 0) {
        buffer <<= 8;
        buffer |= 0x80;
        buffer += value & 0x7F;
    }
    for (;;) {
        eputc(static_cast<int>(buffer & 0xFF), OutFile);
        if (!(buffer & 0x80))
            break;
        buffer >>= 8;
    }
}
