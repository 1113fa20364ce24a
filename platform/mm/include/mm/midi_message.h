#pragma once
// Helpers for short MIDI messages packed into 32 bits: status in bits 0-7, first data byte in
// bits 8-15, second in bits 16-23.
#include <cstddef>
#include <cstdint>

#include "mm/export.h"

namespace mm {

/// Length in bytes of a message that starts with status (1, 2 or 3), or 0 when status is not a
/// status byte or starts a message of variable length (system exclusive 0xF0, 0xF7).
ZMM_API std::size_t ShortMessageLength(std::uint8_t status) noexcept;

/// Packs up to three bytes.
constexpr std::uint32_t PackShortMessage(std::uint8_t status, std::uint8_t data1 = 0,
                                         std::uint8_t data2 = 0) noexcept
{
    return std::uint32_t(status) | (std::uint32_t(data1) << 8) | (std::uint32_t(data2) << 16);
}

/// Unpacks a packed message into bytes; returns its length (0: not a valid short message).
ZMM_API std::size_t UnpackShortMessage(std::uint32_t packed, std::uint8_t bytes[3]) noexcept;

} // namespace mm
