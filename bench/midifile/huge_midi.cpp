/*
 * Builds a Standard MIDI File in memory with every note track under running status, and writes it
 * to disk. Put32 and PutVar append big-endian lengths and variable-length deltas, PutChunk wraps
 * each body in an MTrk header, and MakeRunningStatusFile joins the header, conductor and note
 * tracks that WriteHugeFile writes in one fwrite.
 */
#include "huge_midi.h"

#include <cstdint>
#include <cstdio>

void Put32(std::string& s, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        s.push_back(static_cast<char>(v >> shift & 0xFF));
}

// Fills buf with seven-bit groups, least significant first, then appends them in reverse; every
// group but the final one carries 0x80. Example: 200 makes buf {0x48, 0x81}, appended as 0x81
// 0x48.
void PutVar(std::string& s, std::uint32_t v)
{
    char buf[5];
    int n = 0;
    buf[n++] = static_cast<char>(v & 0x7F);
    while (v >>= 7)
        buf[n++] = static_cast<char>(0x80 | (v & 0x7F));
    while (n)
        s.push_back(buf[--n]);
}

namespace {

void PutChunk(std::string& file, const std::string& body)
{
    file += "MTrk";
    Put32(file, static_cast<std::uint32_t>(body.size()));
    file += body;
}

} // namespace

std::string MakeRunningStatusFile(int tracks, int notesPerTrack, unsigned gap)
{
    std::string f = "MThd";
    Put32(f, 6);
    f += std::string("\x00\x01", 2);
    // The track count includes the conductor and is written big-endian in two bytes: 16 note
    // tracks give 0x00 0x11.
    f.push_back(static_cast<char>((tracks + 1) >> 8));
    f.push_back(static_cast<char>((tracks + 1) & 0xFF));
    f += std::string("\x00\x60", 2); // division 96
    PutChunk(f, std::string("\x00\xFF\x03\x05" "Large" "\x00\xFF\x51\x03\x07\xA1\x20"
                            "\x00\xFF\x58\x04\x04\x02\x18\x08\x00\xFF\x2F\x00", 28));
    for (int t = 0; t < tracks; ++t) {
        std::string body;
        body.reserve(static_cast<std::size_t>(notesPerTrack) * 6 + 16);
        body += std::string("\x00", 1);
        // The status is written once, after a zero delta; each later event relies on running
        // status, so a note is delta, pitch, velocity, delta, pitch, 0: 6 bytes while gap is below
        // 128.
        body.push_back(static_cast<char>(0x90 | (t % 16)));
        for (int i = 0; i < notesPerTrack; ++i) {
            const char pitch = static_cast<char>(36 + (i * 7 + t) % 48);
            // The first note-on already has its zero delta; each later one follows the previous
            // note-off by gap.
            if (i > 0)
                PutVar(body, gap);
            body += {pitch, static_cast<char>(64 + i % 60)};
            PutVar(body, gap);
            body += {pitch, 0};
        }
        body += std::string("\x00\xFF\x2F\x00", 4);
        PutChunk(f, body);
    }
    return f;
}

bool WriteHugeFile(const std::string& path)
{
    const std::string bytes = MakeRunningStatusFile(16, 187'500, 24);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // The file is closed even after a short write; either failure gives false.
    return std::fclose(out) == 0 && written;
}
