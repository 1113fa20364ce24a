// The format 0 split: the file's one track is walked the way the reader walks a track (the same
// event layout, running status, lengths and ends), and every event is put on the track it
// belongs to with its absolute time; the tracks are then written out as a format 1 file.
#include "midifile/format0_split.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kMaxChunks = 64;                 // the reader reads at most this many chunks
constexpr std::uint32_t kMaxDelta = 0x0FFFFFFF; // the largest variable-length quantity
constexpr long kEnd = -1;                       // a quantity cut short by the end of the bytes
constexpr long kBad = -2;                       // a quantity longer than four bytes
constexpr int kSongTrack = 0;                   // destination 0: the song's track; 1 .. 16: channels
constexpr int kTracks = 17;

struct TTimed {
    std::int64_t time;
    std::string bytes;
};

// A cursor over the bytes with the reader's input rules.
class TBytes {
public:
    explicit TBytes(const std::string& b) : b_(b) {}
    std::size_t Pos() const { return pos_; }
    std::size_t Size() const { return b_.size(); }
    void Seek(std::size_t pos) { pos_ = std::min(pos, b_.size()); }
    /// The next byte, -1 (and Ended) at the end.
    int Byte()
    {
        if (pos_ < b_.size())
            return static_cast<unsigned char>(b_[pos_++]);
        ended_ = true;
        return -1;
    }
    /// A read met the end of the bytes.
    bool Ended() const { return ended_; }
    /// n bytes, or false (the cursor at the end) when fewer are left.
    bool Take(std::size_t n, std::string& into)
    {
        if (n > b_.size() - pos_) {
            pos_ = b_.size();
            return false;
        }
        into.append(b_, pos_, n);
        pos_ += n;
        return true;
    }
    std::uint32_t Be(int bytes)
    {
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v = v << 8 | (static_cast<unsigned>(Byte()) & 0xFF); // all ones past the end
        return v;
    }
    long VarLength()
    {
        long value = 0;
        for (int i = 0; i < 5; ++i) {
            const int c = Byte();
            if (c < 0)
                return kEnd;
            value = (value << 7) | (c & 0x7F);
            if (!(c & 0x80))
                return i < 4 ? value : kBad;
        }
        return kBad;
    }
    /// Finds "MThd" from the start: a byte that breaks a partial match does not start a new one.
    bool FindHeader()
    {
        static const char kId[] = "MThd";
        int matched = 0;
        while (kId[matched]) {
            const int c = Byte();
            if (c < 0)
                return false;
            matched = c == kId[matched] ? matched + 1 : 0;
        }
        return true;
    }

private:
    const std::string& b_;
    std::size_t pos_ = 0;
    bool ended_ = false;
};

void PutVarLength(std::string& out, std::uint32_t value)
{
    char bytes[5];
    int n = 0;
    do {
        bytes[n++] = static_cast<char>(value & 0x7F);
        value >>= 7;
    } while (value);
    while (n > 1)
        out += static_cast<char>(bytes[--n] | 0x80);
    out += bytes[0];
}

void PutBe(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// Reads one track chunk's events from the cursor until its end; each goes to its destination
// at its absolute time. Returns the time the track ends at.
std::int64_t SplitTrack(TBytes& in, std::int64_t chunkEnd, std::vector<TTimed> (&dest)[kTracks])
{
    std::int64_t time = 0;
    int runStatus = 0;
    bool twoDataBytes = false;
    int prefix = kSongTrack; // the channel a channel prefix (FF 20) gave the events after it
    for (;;) {
        if (chunkEnd >= 0 && static_cast<std::int64_t>(in.Pos()) >= chunkEnd)
            return time;
        const long delta = in.VarLength();
        const int c = delta >= 0 ? in.Byte() : -1;
        if (c < 0)
            return time;
        const std::int64_t at = time + delta;
        std::string bytes(1, static_cast<char>(c));
        int to = kSongTrack;
        if (c == 0xFF || c == 0xF0 || c == 0xF7) {
            // A meta or system-exclusive event: its type, its length and its data.
            if (c == 0xFF) {
                const int type = in.Byte();
                if (type < 0)
                    return time;
                bytes += static_cast<char>(type);
            }
            const long length = in.VarLength();
            if (length < 0)
                return time;
            PutVarLength(bytes, static_cast<std::uint32_t>(length));
            if (!in.Take(static_cast<std::size_t>(length), bytes))
                return time; // cut short by the end of the file: not used
            const int type = c == 0xFF ? static_cast<unsigned char>(bytes[1]) : -1;
            if (type == 0x2F)
                return at; // the end of the track
            // A channel prefix gives the meta and system-exclusive events after it (itself
            // included) to its channel, up to the next channel message or prefix; tempo and
            // time signature always belong to the song.
            if (type == 0x20 && length >= 1)
                prefix = (static_cast<unsigned char>(bytes[bytes.size() - static_cast<std::size_t>(length)]) & 0x0F) + 1;
            if (type != 0x51 && type != 0x58)
                to = prefix;
        } else if (c >= 0x80 && c < 0xF0) {
            runStatus = c;
            twoDataBytes = (c & 0xE0) != 0xC0;
            bytes += static_cast<char>(in.Byte());
            if (twoDataBytes)
                bytes += static_cast<char>(in.Byte());
            to = (c & 0x0F) + 1;
            prefix = kSongTrack;
        } else if (c < 0x80 && runStatus != 0) {
            // Running status: the byte read is the first data byte; the status is written out.
            bytes.insert(bytes.begin(), static_cast<char>(runStatus));
            if (twoDataBytes)
                bytes += static_cast<char>(in.Byte());
            to = (runStatus & 0x0F) + 1;
            prefix = kSongTrack;
        }
        // Anything else (a system message byte, a data byte before any status) stays with the
        // song's track, where the reader skips it as it would have here.
        if (in.Ended())
            return time; // a message cut short by the end of the file is not used
        dest[to].push_back({at, std::move(bytes)});
        time = at;
    }
}

// A track chunk of events sorted by time (stable: events at one time keep their order), ended
// at end.
std::string TrackChunk(std::vector<TTimed>& events, std::int64_t end)
{
    std::stable_sort(events.begin(), events.end(), [](const TTimed& a, const TTimed& b) { return a.time < b.time; });
    std::string body;
    std::int64_t now = 0;
    auto deltaTo = [&](std::int64_t t) {
        std::int64_t delta = std::max<std::int64_t>(t - now, 0);
        while (delta > kMaxDelta) {
            // An empty sequencer-specific meta event bridges a gap longer than one delta holds.
            PutVarLength(body, kMaxDelta);
            body += "\xFF\x7F";
            body += '\0';
            delta -= kMaxDelta;
        }
        PutVarLength(body, static_cast<std::uint32_t>(delta));
        now = std::max(now, t);
    };
    for (const TTimed& e : events) {
        deltaTo(e.time);
        body += e.bytes;
    }
    deltaTo(end);
    body += "\xFF\x2F";
    body += '\0';
    std::string chunk = "MTrk";
    PutBe(chunk, static_cast<std::uint32_t>(body.size()), 4);
    return chunk + body;
}

} // namespace

int MidiFileFormat(const std::string& bytes)
{
    TBytes in(bytes);
    if (!in.FindHeader())
        return -1;
    in.Be(4); // header length
    return static_cast<std::int16_t>(in.Be(2));
}

bool SplitFormat0(const std::string& bytes, TFormat0Split& out)
{
    TBytes in(bytes);
    if (!in.FindHeader())
        return false;
    in.Be(4); // header length: the three header words follow directly, as the reader has it
    if (static_cast<std::int16_t>(in.Be(2)) != 0)
        return false;
    const int chunks = std::min<int>(static_cast<std::int16_t>(in.Be(2)), kMaxChunks);
    const std::uint32_t division = in.Be(2);

    std::vector<TTimed> dest[kTracks];
    std::int64_t end = 0;
    // A format 0 file has one track chunk; should it have more, each starts at time 0 and
    // their events are merged by time.
    for (int n = 0; n < chunks && in.Pos() + 8 <= in.Size(); ++n) {
        std::string id;
        in.Take(4, id);
        const std::int64_t length = in.Be(4);
        const std::int64_t start = static_cast<std::int64_t>(in.Pos());
        if (id != "MTrk") {
            in.Seek(static_cast<std::size_t>(start + length));
            continue;
        }
        const bool usable = length > 0 && start + length <= static_cast<std::int64_t>(in.Size());
        end = std::max(end, SplitTrack(in, usable ? start + length : -1, dest));
        if (usable)
            in.Seek(static_cast<std::size_t>(start + length));
    }

    int channels = 0;
    std::string tracks = TrackChunk(dest[kSongTrack], end);
    for (int ch = 1; ch < kTracks; ++ch) {
        if (dest[ch].empty())
            continue;
        tracks += TrackChunk(dest[ch], end);
        ++channels;
    }
    out.file = "MThd";
    PutBe(out.file, 6, 4);
    PutBe(out.file, 1, 2);
    PutBe(out.file, static_cast<std::uint32_t>(1 + channels), 2);
    PutBe(out.file, division, 2);
    out.file += tracks;
    out.channels = channels;
    return true;
}
