#include "music_midi.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "huge_midi.h"

namespace {

constexpr std::uint32_t kChordGap = 60;
constexpr int kNotesPerChord = 4;
constexpr int kChordsPerController = 16;

// A timed channel message; at one tick the note-offs come before the note-ons, each kind in
// the order made.
struct TMessage {
    std::uint32_t tick;
    std::uint32_t order; // 0 .. : note-offs first (even), then the rest (odd), in making order
    unsigned char status, d1, d2;
};

// A small deterministic generator (the same file every run).
class TRandom {
public:
    std::uint32_t Next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

private:
    std::uint32_t state_ = 12345;
};

// Four-note chords of a progression (I, IV, V, vi), one after the other: some pitches recur
// within a note's length (12 in I, IV and vi; 7 in I and V two chords apart), so some notes of
// one pitch overlap.
constexpr int kChords[4][kNotesPerChord] = {{0, 4, 7, 12}, {5, 9, 12, 17}, {7, 11, 14, 19}, {9, 12, 16, 21}};

std::string TrackBody(int track, int chords, TRandom& random)
{
    const unsigned channel = static_cast<unsigned>(track % 16);
    std::vector<TMessage> messages;
    messages.reserve(static_cast<std::size_t>(chords) * (2 * kNotesPerChord) + chords / kChordsPerController + 1);
    std::uint32_t made = 0;
    const int root = 36 + (track * 5) % 36;
    for (int c = 0; c < chords; ++c) {
        const std::uint32_t tick = static_cast<std::uint32_t>(c) * kChordGap;
        if (c % kChordsPerController == 0)
            messages.push_back({tick, 2 * made++ + 1, static_cast<unsigned char>(0xB0 | channel), 7,
                                static_cast<unsigned char>(80 + c / kChordsPerController % 40)});
        const int* shape = kChords[c % 4];
        for (int n = 0; n < kNotesPerChord; ++n) {
            const auto pitch = static_cast<unsigned char>(root + shape[n]);
            const std::uint32_t length = 50 + random.Next() % 181; // 50 .. 230 ticks
            messages.push_back({tick, 2 * made++ + 1, static_cast<unsigned char>(0x90 | channel), pitch,
                                static_cast<unsigned char>(60 + random.Next() % 60)});
            messages.push_back({tick + length, 2 * made++, static_cast<unsigned char>(0x80 | channel), pitch,
                                static_cast<unsigned char>(32 + random.Next() % 64)});
        }
    }
    std::sort(messages.begin(), messages.end(), [](const TMessage& a, const TMessage& b) {
        return a.tick != b.tick ? a.tick < b.tick : (a.order & 1) != (b.order & 1) ? (a.order & 1) < (b.order & 1) : a.order < b.order;
    });
    std::string body;
    body.reserve(messages.size() * 4 + 32);
    std::uint32_t now = 0;
    unsigned char status = 0;
    for (const TMessage& m : messages) {
        PutVar(body, m.tick - now);
        now = m.tick;
        if (m.status != status)
            body.push_back(static_cast<char>(m.status));
        status = m.status;
        body.push_back(static_cast<char>(m.d1));
        body.push_back(static_cast<char>(m.d2));
    }
    body += std::string("\x00\xFF\x2F\x00", 4);
    return body;
}

void PutChunk(std::string& file, const std::string& body)
{
    file += "MTrk";
    Put32(file, static_cast<std::uint32_t>(body.size()));
    file += body;
}

} // namespace

std::string MakeMusicFile(int tracks, int chordsPerTrack)
{
    std::string f = "MThd";
    Put32(f, 6);
    f += std::string("\x00\x01", 2);
    f.push_back(static_cast<char>((tracks + 1) >> 8));
    f.push_back(static_cast<char>((tracks + 1) & 0xFF));
    f += std::string("\x01\xE0", 2); // division 480
    PutChunk(f, std::string("\x00\xFF\x03\x05" "Music" "\x00\xFF\x51\x03\x07\xA1\x20"
                            "\x00\xFF\x58\x04\x04\x02\x18\x08\x00\xFF\x2F\x00", 28));
    TRandom random;
    for (int t = 0; t < tracks; ++t)
        PutChunk(f, TrackBody(t, chordsPerTrack, random));
    return f;
}

bool WriteMusicFile(const std::string& path)
{
    const std::string bytes = MakeMusicFile(16, 46'875);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}
