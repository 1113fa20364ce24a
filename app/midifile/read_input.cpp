// The reader's input routines: bytes, big-endian numbers, variable-length quantities, texts.
// Every byte goes through GetByte (inline in midifile_io.h).
#include <cstdio>
#include <cstring>

#include "midifile/midifile_io.h"

TMidiFileIO::~TMidiFileIO() = default;

void TMidiFileIO::SeekIn(std::int64_t pos)
{
    if (std::fseek(InFile, static_cast<long>(pos), SEEK_SET) == 0) {
        InPos = pos;
        InEnded = false;
    }
}

std::FILE* TMidiFileIO::OpenFile(const char* fpFileName, const char* mode)
{
    if (!fpFileName || !mode)
        return nullptr;
    return std::fopen(fpFileName, mode);
}

int TMidiFileIO::FindString(std::FILE* in, const char* pattern)
{
    // A byte that breaks a partial match is not tried again as the start of a new one.
    int matched = 0;
    while (pattern[matched]) {
        const int c = GetByte(in);
        if (c == EOF)
            return 0;
        if (c == static_cast<unsigned char>(pattern[matched]))
            ++matched;
        else
            matched = 0;
    }
    return 1;
}

std::int64_t TMidiFileIO::FindLastPair(unsigned char first, unsigned char second)
{
    // Whole blocks and memchr rather than a call per byte: this looks at every byte of the file.
    char block[4096];
    std::int64_t last = -1;
    std::int64_t at = InPos;   // position of block[0]
    bool carried = false;      // the block before ended with `first`
    for (;;) {
        const std::size_t got = std::fread(block, 1, sizeof block, InFile);
        if (got == 0)
            break;
        if (carried && static_cast<unsigned char>(block[0]) == second)
            last = at - 1;
        const char* end = block + got;
        for (const char* p = block; (p = static_cast<const char*>(std::memchr(p, first, std::size_t(end - p))));) {
            if (p + 1 < end && static_cast<unsigned char>(p[1]) == second)
                last = at + (p - block);
            ++p;
        }
        carried = static_cast<unsigned char>(end[-1]) == first;
        at += static_cast<std::int64_t>(got);
    }
    InPos = at;
    InEnded = true;
    return last;
}

long TMidiFileIO::GetLong(std::FILE* in)
{
    // At the end of the file every byte reads as all ones.
    unsigned long value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | (static_cast<unsigned>(GetByte(in)) & 0xFF);
    return static_cast<long>(value);
}

int TMidiFileIO::GetInt(std::FILE* in)
{
    const unsigned hi = static_cast<unsigned>(GetByte(in)) & 0xFF;
    const unsigned lo = static_cast<unsigned>(GetByte(in)) & 0xFF;
    return static_cast<std::int16_t>((hi << 8) | lo);
}

long TMidiFileIO::GetVarLength(std::FILE* in)
{
    long value = 0;
    for (int i = 0; i < 5; ++i) {
        const int c = GetByte(in);
        if (c == EOF)
            return kVarLengthEnd;
        value = (value << 7) | (c & 0x7F);
        if (!(c & 0x80))
            return i < 4 ? value : kVarLengthBad;
    }
    return kVarLengthBad;
}

void TMidiFileIO::GetString(char* buffer, std::FILE* in, long n)
{
    long i = 0;
    for (; i < n; ++i) {
        const int c = GetByte(in);
        if (c == EOF)
            break;
        buffer[i] = static_cast<char>(c);
    }
    buffer[i] = '\0';
}

long TMidiFileIO::GetTempoMicros(std::FILE* in)
{
    long m = 0;
    for (int i = 0; i < 3; ++i)
        m = (m << 8) | (static_cast<unsigned>(GetByte(in)) & 0xFF);
    return m;
}

int TMidiFileIO::GetTempo(std::FILE* in)
{
    const long m = GetTempoMicros(in);
    return m == 0 ? 0 : static_cast<int>(60000000L / m);
}

void TMidiFileIO::SkipBytes(long n, std::FILE* in)
{
    for (long i = 0; i < n; ++i)
        if (GetByte(in) == EOF)
            return;
}
