// Short-message helpers (see mm/midi_message.h).
#include "mm/midi_message.h"

namespace mm {

std::size_t ShortMessageLength(std::uint8_t status) noexcept
{
    if (status < 0x80) return 0;
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0: return 2;
    case 0xF0: break;
    default: return 3;
    }
    switch (status) {
    case 0xF1:
    case 0xF3: return 2;
    case 0xF2: return 3;
    case 0xF0:
    case 0xF7:
    case 0xF4:
    case 0xF5: return 0; // variable length or undefined
    default: return 1;   // 0xF6 and the real-time messages 0xF8 .. 0xFF
    }
}

std::size_t UnpackShortMessage(std::uint32_t packed, std::uint8_t bytes[3]) noexcept
{
    bytes[0] = static_cast<std::uint8_t>(packed);
    bytes[1] = static_cast<std::uint8_t>(packed >> 8);
    bytes[2] = static_cast<std::uint8_t>(packed >> 16);
    const std::size_t n = ShortMessageLength(bytes[0]);
    for (std::size_t i = 1; i < n; ++i)
        if (bytes[i] & 0x80) return 0; // a data byte must be below 128
    return n;
}

} // namespace mm
