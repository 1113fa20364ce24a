// Files whose time runs to tick 2^31 - 1 and beyond: the song's ticks are 32-bit, so a file whose
// last bar would end past that tick is refused with its own code, never read into a song that
// counts as ended or saves without its notes.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_check.h"
#include "read_harness.h"
#include "smf_bytes.h"

using namespace smf;

namespace {

constexpr std::uint32_t kMaxDelta = 0x0FFFFFFF;   // the largest variable-length quantity
constexpr std::int64_t kLastTick = 2147483647;      // 2^31 - 1
// Division 30000 and the meter of a file without a time signature, 4/4: bars of 120000 ticks
// (few enough for the reader's memory bound); the last bar that fits ends at
// 17895 * 120000 = 2147400000, and the next one would straddle 2^31 - 1.
constexpr int kDivision = 30000;
constexpr std::int64_t kBar = 4 * kDivision;
constexpr std::int64_t kFits = (kLastTick / kBar) * kBar;

std::string Texts(int n, std::uint32_t delta = kMaxDelta)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += Meta(delta, 0x01, "");
    return out;
}

// The file of the fault: one note, then eight empty text events of the largest delta.
std::string NoteThenEightLongTexts()
{
    return Header(1, 1, kDivision) + Track(Note(0, 0, 60, 100, 7) + Texts(8));
}

} // namespace

TEST(ReadLong, FilesWhoseLastBarPassesTheLastTickAreRefused)
{
    ASSERT_EQ(7 + 8 * std::int64_t(kMaxDelta), kLastTick);
    struct Case {
        const char* what;
        std::string file;
    };
    const std::uint32_t toLast = std::uint32_t(kLastTick - 7 * std::int64_t(kMaxDelta)); // 7 texts, then this
    const Case cases[] = {
        {"a note, then eight text events of the largest delta", NoteThenEightLongTexts()},
        {"a note that ends in the bar holding 2^31 - 1",
         Header(1, 1, kDivision) + Track(B({0x00, 0x90, 60, 100}) + Texts(7) + Vlq(toLast - 8) + B({0x80, 60, 0x40}))},
        {"a tempo change in the bar holding 2^31 - 1",
         Header(1, 1, kDivision) + Track(Note(0, 0, 60, 100, 7) + Texts(7) + Meta(toLast - 100, 0x51, B({0x07, 0xA1, 0x20})))},
        {"a second track whose end of track lies in that bar",
         Header(1, 2, kDivision) + Track(Note(0, 0, 60, 100, 7)) +
             Chunk("MTrk", Note(0, 1, 62, 90, 5) + Texts(7) + Eot(std::uint32_t(kFits - 5 - 7 * std::int64_t(kMaxDelta))))},
        {"bars of 255 beats of 32767 ticks, the meter set by the file",
         Header(1, 1, 32767) + Track(Meta(0, 0x58, B({255, 2, 24, 8})) + Note(0, 0, 60, 100, 7) + Texts(8))},
        {"a note-off past 2^31 - 1",
         Header(1, 1, kDivision) + Track(B({0x00, 0x90, 60, 100}) + Texts(8) + B({0x40, 0x80, 60, 0x40}))},
    };
    for (const Case& c : cases) {
        const ReadResult r = ReadSmf(c.file);
        EXPECT_EQ(r.code, TMidiFileIO::kTooLong) << c.what << "\n" << testing::PrintToString(r.lines);
        ASSERT_FALSE(r.lines.empty()) << c.what;
        EXPECT_EQ(r.lines.back().find("SONG TOO LONG"), 0u) << c.what << ": " << r.lines.back();
        EXPECT_GE(r.song->GetLength(), 0) << c.what;
    }
}

TEST(ReadLong, AFileThatEndsInTheLastBarThatFitsIsReadWhole)
{
    // The note, seven long texts and an end of track on the last tick of the last bar that fits.
    const std::uint32_t rest = std::uint32_t(kFits - 1 - 7 - 7 * std::int64_t(kMaxDelta));
    const ReadResult r = ReadSmf(Header(1, 1, kDivision) + Chunk("MTrk", Note(0, 0, 60, 100, 7) + Texts(7) + Eot(rest)));
    ASSERT_EQ(r.code, 0) << testing::PrintToString(r.lines);
    const TTrack& track = *r.song->GetTrack(0);
    // The texts are kept at their ticks.
    EXPECT_EQ(Events(track), (std::vector<std::string>{"N 0+7 60 100", "K 268435462 ff01 0", "K 536870917 ff01 0",
                                                       "K 805306372 ff01 0", "K 1073741827 ff01 0", "K 1342177282 ff01 0",
                                                       "K 1610612737 ff01 0", "K 1879048192 ff01 0"}));
    EXPECT_EQ(r.song->BarLength(), kBar);
    EXPECT_EQ(track.TrackLength(), kFits);
    EXPECT_EQ(r.song->GetLength(), kFits);
    EXPECT_EQ(ModelProblems(*r.song), "");
}
