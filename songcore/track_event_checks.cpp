// The checks that hold an event's values to what MIDI allows, and the texts of byte strings
// and meta types. Plain functions; any thread.
#include <cctype>
#include <cstdio>

#include "songcore/track_events.h"

namespace {
// Formats the low byte of value as two upper-case hex digits, so 0x1F0 gives "F0"; the buffer
// holds those two digits and the terminator.
std::string Hex(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
    return text;
}

// Tempo, time signature and end of track belong to the song's maps, not to a track's events.
bool IsConductorMeta(int type)
{
    return type == 0x51 || type == 0x58 || type == 0x2F;
}
} // namespace

// An empty result means the value passed; the bounds are inclusive. For example, ("The pitch",
// 130, 0, 127) gives "The pitch must be from 0 to 127; 130 is not allowed."
std::string CheckRange(const char* what, long long value, long long low, long long high)
{
    if (value >= low && value <= high)
        return {};
    return std::string(what) + " must be from " + std::to_string(low) + " to " + std::to_string(high) + "; " +
           std::to_string(value) + " is not allowed.";
}

// Two forms pass. The first starts with F0, ends with F7 and has only bytes below 80 between them.
// The second starts with F7 and is not checked further. Anything else, including an empty span,
// gets a message.
std::string CheckSysEx(std::span<const unsigned char> m)
{
    if (m.empty())
        return "A system-exclusive message must start with F0 and end with F7.";
    if (m.front() == 0xF0) {
        // A lone F0 fails here because its last byte is F0, not F7.
        if (m.size() < 2 || m.back() != 0xF7)
            return "A system-exclusive message must start with F0 and end with F7.";
    } else if (m.front() == 0xF7) {
        return {}; // a file's escape: its bytes are sent as they are
    } else {
        return "A system-exclusive message must start with F0, not " + Hex(m.front()) + ".";
    }
    // Only the bytes strictly between the first and last are checked, and the position is reported
    // from 1. For F0 7E 90 F7, i is 2, so the text says byte 3 is 90.
    for (std::size_t i = 1; i + 1 < m.size(); ++i)
        if (m[i] >= 0x80)
            return "The bytes between F0 and F7 must be below 80; byte " + std::to_string(i + 1) + " is " +
                   Hex(m[i]) + ".";
    return {};
}

// Returns the message of the first check that fails, or an empty string when the values can be
// stored. The channel check lets 0 through along with 1 to 16. Every kind is matched by the
// switch, so the final return is reached only for a value outside the enumerators.
std::string CheckEventValues(const TEventValues& v)
{
    if (v.start < 0)
        return "An event cannot start before the beginning of the song.";
    if (HasChannel(v.kind))
        if (auto p = CheckRange("The channel", v.channel, 0, 16); !p.empty())
            return p;
    switch (v.kind) {
    case TEventKind::Note:
        if (auto p = CheckRange("The pitch", v.number, 0, 127); !p.empty()) return p;
        // A note's velocity must be at least 1; 0 is rejected.
        if (auto p = CheckRange("The velocity", v.value, 1, 127); !p.empty()) return p;
        if (v.duration < 0) return "A note's length cannot be negative.";
        return {};
    case TEventKind::Controller:
        if (auto p = CheckRange("The controller number", v.number, 0, 127); !p.empty()) return p;
        return CheckRange("The controller value", v.value, 0, 127);
    case TEventKind::ProgramChange: return CheckRange("The program", v.number, 0, 127);
    // Pitch bend is signed and centred on 0, and SetCtrl adds 8192 to turn it into the 14-bit
    // value a message carries.
    case TEventKind::PitchBend: return CheckRange("The pitch bend", v.value, -8192, 8191);
    case TEventKind::ChannelPressure: return CheckRange("The pressure", v.value, 0, 127);
    case TEventKind::PolyPressure:
        if (auto p = CheckRange("The key", v.number, 0, 127); !p.empty()) return p;
        return CheckRange("The pressure", v.value, 0, 127);
    case TEventKind::SysEx: return CheckSysEx(v.bytes);
    case TEventKind::Meta:
        if (auto p = CheckRange("The meta event type", v.number, 0, 127); !p.empty()) return p;
        if (IsConductorMeta(v.number))
            return "Tempo, time signature and end of track are not events of a track; change the tempo and the "
                   "meter in the conductor window.";
        // 0x0FFFFFFF is the largest length a four-byte variable-length quantity of a MIDI file can
        // hold.
        if (v.bytes.size() > 0x0FFFFFFF) return "A meta event can hold at most 268435455 bytes.";
        return {};
    }
    return "This kind of event is not known.";
}

// Words are split at whitespace and commas. Each word may carry a 0x prefix and must then be one
// or two hex digits, so "F0,7e 0x41 7" gives F0 7E 41 07. bytes is cleared first; after an error
// it keeps the bytes read before the bad word.
std::string ParseHexBytes(std::string_view text, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isspace(c) || c == ',') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != ',')
            ++end;
        std::string_view word = text.substr(i, end - i);
        const std::string shown(word);
        // The prefix is stripped only from words longer than two characters. A bare "0x" therefore
        // stays whole and fails on the x, and "0x123" fails at the size check below.
        if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'))
            word.remove_prefix(2);
        if (word.empty() || word.size() > 2)
            return "\"" + shown + "\" is not a byte: write each byte as two hexadecimal digits, such as F0 or 7E.";
        unsigned value = 0;
        for (char d : word) {
            const int digit = std::isdigit(static_cast<unsigned char>(d)) ? d - '0'
                              : (d >= 'a' && d <= 'f')                  ? d - 'a' + 10
                              : (d >= 'A' && d <= 'F')                  ? d - 'A' + 10
                                                                        : -1;
            if (digit < 0)
                return "\"" + shown +
                       "\" is not a byte: write each byte as two hexadecimal digits, such as F0 or 7E.";
            value = value * 16 + static_cast<unsigned>(digit);
        }
        bytes.push_back(static_cast<unsigned char>(value));
        i = end;
    }
    return {};
}

// Produces space-separated pairs such as "F0 7E 41", which ParseHexBytes reads back into the same
// bytes.
std::string FormatHexBytes(std::span<const unsigned char> bytes)
{
    std::string out;
    out.reserve(bytes.size() * 3);
    for (unsigned char b : bytes) {
        if (!out.empty())
            out += ' ';
        out += Hex(b);
    }
    return out;
}

// Types without a case here get the generic "Meta event" name. That includes the conductor types
// 51, 58 and 2F, which CheckEventValues rejects anyway.
const char* MetaTypeName(int type)
{
    switch (type) {
    case 0x00: return "Sequence number";
    case 0x01: return "Text";
    case 0x02: return "Copyright";
    case 0x03: return "Track name";
    case 0x04: return "Instrument";
    case 0x05: return "Lyric";
    case 0x06: return "Marker";
    case 0x07: return "Cue point";
    case 0x08: return "Program name";
    case 0x09: return "Device name";
    case 0x20: return "Channel prefix";
    case 0x21: return "Port";
    case 0x54: return "SMPTE offset";
    case 0x59: return "Key signature";
    case 0x7F: return "Sequencer specific";
    default: return "Meta event";
    }
}
