// The writer's event routines: channel messages under running status, meta events, time
// signature and tempo.
#include "midifile/midifile_io.h"

int TMidiFileIO::WriteMidiEvent(std::uint32_t delta, unsigned type, unsigned channel, unsigned d1, unsigned d2)
{
    // The low nibble is cleared so a channel passed in type cannot reach the status: 0x95 becomes
    // 0x90.
    type &= 0xF0;
    // Only channel messages carry a channel: OR-ing one into 0xF0 would make a system status
    // byte that a reader parses as something else entirely.
    if (type < 0x80 || type > 0xE0)
        return 0;
    // The delta is written only after the type check, so a refused type leaves nothing in the
    // track.
    WriteVarLen(delta);
    const unsigned status = type | (channel & 0x0F);
    // Under running status the status byte is left out when it matches the last one written: two
    // notes on channel 3 write 0x92 once.
    if (status != RunStatus) {
        eputc(static_cast<int>(status), OutFile);
        RunStatus = static_cast<unsigned char>(status);
    }
    eputc(static_cast<int>(d1 & 0x7F), OutFile);
    // Program change and channel pressure carry one data byte. The return counts the status byte
    // even when running status left it out.
    if (type == 0xC0 || type == 0xD0)
        return 2;
    eputc(static_cast<int>(d2 & 0x7F), OutFile);
    return 3;
}

long TMidiFileIO::WriteTextEvent(std::uint32_t delta, unsigned type, const char* bytes, long length)
{
    WriteVarLen(delta);
    eputc(0xFF, OutFile);
    eputc(static_cast<int>(type & 0xFF), OutFile);
    // The length is a variable-length quantity, so an empty text is written as FF, the type, 00.
    WriteVarLen(static_cast<std::uint32_t>(length));
    // Writing stops at the first failed byte, and the bytes after it are not written.
    for (long i = 0; i < length; ++i)
        if (eputc(static_cast<unsigned char>(bytes[i]), OutFile) == EOF)
            return -1;
    return length;
}

void TMidiFileIO::WriteTimeSig(unsigned nn, unsigned dd, unsigned cc, unsigned bb)
{
    // The delta 0 and the length 4 are fixed. Unlike WriteMeterChange, this does not clear
    // RunStatus.
    for (unsigned byte : {0x00u, 0xFFu, 0x58u, 0x04u, nn, dd, cc, bb})
        eputc(static_cast<int>(byte & 0xFF), OutFile);
}

void TMidiFileIO::WriteTempo(std::uint32_t microseconds)
{
    for (unsigned byte : {0x00u, 0xFFu, 0x51u, 0x03u})
        eputc(static_cast<int>(byte), OutFile);
    // Three bytes, most significant first; bits above the 24th are dropped.
    for (int shift = 16; shift >= 0; shift -= 8)
        eputc(static_cast<int>(microseconds >> shift & 0xFF), OutFile);
}

void TMidiFileIO::WriteTempoChange(std::uint32_t delta, std::uint32_t microseconds)
{
    const char bytes[3] = {static_cast<char>(microseconds >> 16 & 0xFF), static_cast<char>(microseconds >> 8 & 0xFF),
                           static_cast<char>(microseconds & 0xFF)};
    WriteTextEvent(delta, 0x51, bytes, 3);
    // A reader ends running status at a meta event, so the next channel message must carry its
    // status byte.
    RunStatus = 0;
}

void TMidiFileIO::WriteMeterChange(std::uint32_t delta, const TMeter& meter)
{
    const char bytes[4] = {static_cast<char>(meter.nNumerator & 0xFF),
                           static_cast<char>(MeterDenominatorPower(meter.nDenominator) & 0xFF),
                           static_cast<char>(meter.nClocks & 0xFF), static_cast<char>(meter.n32nds & 0xFF)};
    WriteTextEvent(delta, 0x58, bytes, 4);
    RunStatus = 0;
}
