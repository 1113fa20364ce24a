// The reader's input routines on byte strings.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "read_harness.h"
#include "smf_bytes.h"

using smf::B;

namespace {

// A temporary file holding bytes, positioned at its start, closed at the end of the scope.
struct Stream {
    // std::tmpfile gives an unnamed file that disappears when fclose runs in the destructor.
    explicit Stream(const std::string& bytes) : f(std::tmpfile())
    {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        // Rewinding puts the reads at the first written byte; without it every read would start at
        // the end.
        std::rewind(f);
    }
    ~Stream() { std::fclose(f); }
    std::FILE* f;
};

struct Fixture {
    TSong song{0};
    TTestIO io{&song};
};

} // namespace

TEST(InputRoutines, GetVarLengthReadsUpToFourBytesAndFlagsLongerOnes)
{
    // bytesRead is where the stream stands after the call, which shows how many bytes the reader
    // consumed.
    struct Case { std::string bytes; long value; long bytesRead; };
    // Worked case: 81 00 gives (1 << 7) | 0 = 0x80 in two bytes; a fifth byte gives kVarLengthBad,
    // and input ending mid-value gives kVarLengthEnd.
    const Case cases[] = {
        {B({0x00}), 0, 1},
        {B({0x40}), 0x40, 1},
        {B({0x7F, 0x55}), 0x7F, 1},
        {B({0x81, 0x00}), 0x80, 2},
        {B({0xFF, 0x7F}), 0x3FFF, 2},
        {B({0x81, 0x80, 0x00}), 0x4000, 3},
        {B({0xFF, 0xFF, 0xFF, 0x7F}), 0x0FFFFFFF, 4},
        {B({0x81, 0x80, 0x80, 0x80, 0x00}), TMidiFileIO::kVarLengthBad, 5},
        {B({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), TMidiFileIO::kVarLengthBad, 5},
        {"", TMidiFileIO::kVarLengthEnd, 0},
        {B({0x81, 0x80}), TMidiFileIO::kVarLengthEnd, 2},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, so the reader's end flag from one case cannot carry into
        // the next.
        Fixture fx;
        Stream s(c.bytes);
        EXPECT_EQ(fx.io.GetVarLength(s.f), c.value) << testing::PrintToString(c.bytes);
        EXPECT_EQ(std::ftell(s.f), c.bytesRead) << testing::PrintToString(c.bytes);
    }
}

TEST(InputRoutines, NumbersAreBigEndianAndAllOnesAtTheEnd)
{
    Fixture fx;
    Stream s(B({0x00, 0x00, 0x01, 0xE0, 0xFF, 0xFE, 0x80, 0x00, 0x07, 0xA1, 0x20, 0x00, 0x00, 0x00, 0x12}));
    EXPECT_EQ(fx.io.GetLong(s.f), 480);
    // FF FE read as a signed 16-bit value is -2, and 80 00 is -32768.
    EXPECT_EQ(fx.io.GetInt(s.f), -2);
    EXPECT_EQ(fx.io.GetInt(s.f), -32768);
    // 07 A1 20 is 500000 microseconds a beat, and 60000000 / 500000 = 120.
    EXPECT_EQ(fx.io.GetTempo(s.f), 120);
    EXPECT_EQ(fx.io.GetTempo(s.f), 0); // microseconds 0: no division by zero
    // Only 12 is left, so the three missing bytes read as FF, giving 0x12FFFFFF and setting
    // InEnded.
    EXPECT_EQ(fx.io.GetLong(s.f), 0x12FFFFFFL);
    EXPECT_TRUE(fx.io.InEnded);
}

TEST(InputRoutines, GetStringAndSkipBytesStopAtTheEnd)
{
    Fixture fx;
    Stream s("abcdefg");
    char buf[16];
    fx.io.GetString(buf, s.f, 3);
    EXPECT_STREQ(buf, "abc");
    fx.io.GetString(buf, s.f, 0);
    EXPECT_STREQ(buf, "");
    // A negative count moves nothing; the skip of 1 then passes over d.
    fx.io.SkipBytes(-5, s.f);
    fx.io.SkipBytes(1, s.f);
    // Ten are asked for but only three remain, so the string stops at the end.
    fx.io.GetString(buf, s.f, 10);
    EXPECT_STREQ(buf, "efg");
    fx.io.SkipBytes(0x7FFFFFFF, s.f); // returns at the end instead of spinning
    EXPECT_TRUE(fx.io.InEnded);
}

TEST(InputRoutines, FindStringRestartsAfterTheByteThatBrokeAMatch)
{
    struct Case { std::string bytes; int found; long after; };
    const Case cases[] = {
        {"MThd", 1, 4},
        {"RIFF\x10zzMThdxx", 1, 11},
        {"MTxMThd", 1, 7},
        {"MTMThd", 0, 6}, // the M that broke "MT.." is not tried as a start
        {"MMThd", 0, 5},
        {"MTh", 0, 3},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        Fixture fx;
        Stream s(c.bytes);
        EXPECT_EQ(fx.io.FindString(s.f, "MThd"), c.found) << c.bytes;
        // The stream stands just past the match, or at the end when there is none.
        EXPECT_EQ(std::ftell(s.f), c.after) << c.bytes;
    }
}
