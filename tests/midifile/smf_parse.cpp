/*
 * Splits a file into chunks and decodes a track body into events with absolute ticks,
 * independently of the program's reader. A Cursor walks one body and throws std::runtime_error
 * when it reads past the end, when a quantity is too long, or when a data byte is bad. ParseTrack
 * adds each delta to a running tick, carries running status between channel messages and expands
 * every event into its full status and data bytes. The MThd header comes out of Chunks as a chunk
 * like any other, so callers filter by id.
 */
#include "smf_parse.h"

#include <stdexcept>

namespace smf {

namespace {

struct Cursor {
    const std::string& s;
    std::size_t i = 0;
    int Byte()
    {
        if (i >= s.size())
            throw std::runtime_error("past the end of the chunk");
        return static_cast<unsigned char>(s[i++]);
    }
    std::uint32_t Vlq()
    {
        std::uint32_t v = 0;
        // At most four bytes are read, which is 28 bits, so the value fits; a fourth byte with its
        // high bit still set throws.
        for (int n = 0; n < 4; ++n) {
            const int b = Byte();
            v = v << 7 | std::uint32_t(b & 0x7F);
            if (!(b & 0x80))
                return v;
        }
        throw std::runtime_error("variable-length quantity longer than four bytes");
    }
    std::string Take(std::size_t n)
    {
        // The check is written as size minus position so that a huge length cannot make the sum
        // wrap around.
        if (s.size() - i < n)
            throw std::runtime_error("data past the end of the chunk");
        std::string out = s.substr(i, n);
        i += n;
        return out;
    }
};

std::uint32_t Be32At(const std::string& s, std::size_t i)
{
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k)
        v = v << 8 | static_cast<unsigned char>(s[i + k]);
    return v;
}

} // namespace

std::vector<std::pair<std::string, std::string>> Chunks(const std::string& file)
{
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t i = 0;
    while (i + 8 <= file.size()) {
        const std::uint32_t length = Be32At(file, i + 4);
        // A declared length that runs past the file empties the whole result, and so does a
        // leftover of fewer than eight bytes, which is checked after the loop.
        if (file.size() - i - 8 < length)
            return {};
        out.emplace_back(file.substr(i, 4), file.substr(i + 8, length));
        i += 8 + length;
    }
    return i == file.size() ? out : decltype(out){};
}

std::vector<FileEvent> ParseTrack(const std::string& body)
{
    std::vector<FileEvent> events;
    Cursor c{body};
    std::int64_t tick = 0;
    int running = 0;
    while (c.i < body.size()) {
        tick += c.Vlq();
        int status = c.Byte();
        FileEvent e{tick, {}};
        if (status == 0xFF) {
            const int type = c.Byte();
            const std::uint32_t length = c.Vlq();
            e.bytes = std::string{char(0xFF), char(type)} + c.Take(length);
        } else if (status == 0xF0 || status == 0xF7) {
            running = 0; // system exclusive and escapes end running status
            const std::uint32_t length = c.Vlq();
            e.bytes = std::string(1, char(status)) + c.Take(length);
        } else {
            if (status < 0x80) {
                if (!running)
                    throw std::runtime_error("data byte without running status");
                // A data byte sits where a status should be: step back so that it is read as the
                // first data byte of a message under the running status.
                --c.i;
                status = running;
            }
            if (status >= 0xF0)
                throw std::runtime_error("system status in a channel message");
            running = status;
            // Program change (0xC_) and channel pressure (0xD_) carry one data byte, and every
            // other channel message carries two.
            const int size = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            e.bytes = std::string(1, char(status));
            for (int k = 0; k < size; ++k) {
                const int d = c.Byte();
                if (d >= 0x80)
                    throw std::runtime_error("data byte of 128 or more");
                e.bytes.push_back(char(d));
            }
        }
        events.push_back(e);
    }
    return events;
}

} // namespace smf
