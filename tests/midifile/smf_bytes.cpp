/*
 * Builds Standard MIDI File bytes piece by piece: B turns a list of ints into raw bytes, and every
 * other builder joins B, Vlq and the big-endian helpers, so a fixture is one plain string of
 * header, chunks and events.
 */
#include "smf_bytes.h"

namespace smf {

std::string B(std::initializer_list<int> bytes)
{
    std::string out;
    for (int b : bytes)
        out.push_back(static_cast<char>(b));
    return out;
}

std::string Vlq(std::uint32_t value)
{
    // The last byte holds the lowest seven bits with its high bit clear, and each further group
    // goes in front with 0x80 set: 200 gives 0x81 0x48, and 0 gives a single 0x00.
    std::string out(1, static_cast<char>(value & 0x7F));
    while (value >>= 7)
        out.insert(out.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    return out;
}

std::string Be32(std::uint32_t value)
{
    return B({int(value >> 24 & 0xFF), int(value >> 16 & 0xFF), int(value >> 8 & 0xFF), int(value & 0xFF)});
}

std::string Be16(unsigned value)
{
    return B({int(value >> 8 & 0xFF), int(value & 0xFF)});
}

std::string Header(int format, int tracks, int division)
{
    return "MThd" + Be32(6) + Be16(unsigned(format)) + Be16(unsigned(tracks)) + Be16(unsigned(division));
}

std::string Chunk(const std::string& id, const std::string& body)
{
    return id + Be32(std::uint32_t(body.size())) + body;
}

std::string Track(const std::string& body)
{
    return Chunk("MTrk", body + Eot());
}

std::string Meta(std::uint32_t delta, int type, const std::string& data)
{
    return Vlq(delta) + B({0xFF, type}) + Vlq(std::uint32_t(data.size())) + data;
}

std::string Eot(std::uint32_t delta)
{
    return Vlq(delta) + B({0xFF, 0x2F, 0x00});
}

std::string Note(std::uint32_t delta, int channel, int pitch, int velocity, std::uint32_t duration)
{
    // The note-off always uses release velocity 0x40 and follows the note-on by duration ticks.
    return Vlq(delta) + B({0x90 | channel, pitch, velocity}) + Vlq(duration) + B({0x80 | channel, pitch, 0x40});
}

} // namespace smf
