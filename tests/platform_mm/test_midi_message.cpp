// Lengths of short messages and packing.
#include <gtest/gtest.h>

#include "mm/midi_message.h"

namespace {

// Data bytes (below 0x80), 0xF0, 0xF7 and the undefined 0xF4 give 0; channel messages are 3 bytes,
// except program change (0xCn) and channel pressure (0xDn) at 2; 0xF1 and 0xF3 take one data byte,
// 0xF2 two; 0xF6 and the real-time bytes from 0xF8 are single bytes.
TEST(MidiMessage, LengthFollowsTheStatusByte)
{
    struct Case {
        std::uint8_t status;
        std::size_t length;
    } cases[] = {
        {0x00, 0}, {0x7F, 0}, {0x80, 3}, {0x9F, 3}, {0xA3, 3}, {0xB0, 3}, {0xC5, 2},
        {0xD0, 2}, {0xE1, 3}, {0xF0, 0}, {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF4, 0},
        {0xF6, 1}, {0xF7, 0}, {0xF8, 1}, {0xFE, 1}, {0xFF, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(mm::ShortMessageLength(c.status), c.length) << int(c.status);
}

TEST(MidiMessage, UnpackChecksDataBytes)
{
    std::uint8_t b[3];
    EXPECT_EQ(mm::UnpackShortMessage(mm::PackShortMessage(0x93, 60, 100), b), 3u);
    EXPECT_EQ(b[0], 0x93);
    EXPECT_EQ(b[1], 60);
    EXPECT_EQ(b[2], 100);
    // 0x80 would be an invalid data byte, but a program change uses only two bytes, so the third
    // is never checked.
    EXPECT_EQ(mm::UnpackShortMessage(mm::PackShortMessage(0xC2, 5, 0x80), b), 2u) << "byte 3 unused";
    // A single data byte with its top bit set fails the whole unpack with 0.
    EXPECT_EQ(mm::UnpackShortMessage(mm::PackShortMessage(0x90, 0x80, 1), b), 0u) << "bad data byte";
    // 0x3C in the status position is below 0x80, so it is not a status and nothing is unpacked.
    EXPECT_EQ(mm::UnpackShortMessage(mm::PackShortMessage(0x3C, 1, 1), b), 0u) << "no status";
}

} // namespace
