// zelmora --convert and --listing on a file whose length the song cannot hold: refused with the
// reader's code 3 and one line on standard error; the output is not written.
#include <cstdint>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "read_harness.h"
#include "run_program.h"
#include "smf_bytes.h"

using namespace smf;

namespace {

// One note, then eight empty text events with the largest delta: the last one stands on tick
// 2^31 - 1, in a bar that would end past it (division 30000, bars of 90000 ticks).
std::string PastTheLastTick()
{
    std::string body = Note(0, 0, 60, 100, 7);
    for (int i = 0; i < 8; ++i)
        body += Meta(0x0FFFFFFF, 0x01, "");
    return Header(1, 1, 30000) + Track(body);
}

} // namespace

TEST(CommandLine, ConvertRefusesASongLongerThanTheTicksHold)
{
    const std::string in = TempPath("long.mid"), out = TempPath("long-out.mid");
    WriteBytes(in, PastTheLastTick());
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "the output exists" : "no output yet");
        const std::string before = "an earlier file, kept as it was";
        if (existing)
            WriteBytes(out, before);
        const ProgramRun r = RunZelmora({"--convert", in, out});
        EXPECT_EQ(r.status, 3) << r.err;
        ASSERT_EQ(r.ErrLines().size(), 1u) << r.err;
        EXPECT_EQ(r.ErrLines()[0], "zelmora: " + in +
                                       ": too long: its events reach past the last whole bar before tick 2147483647, "
                                       "the longest song the program can hold; not read");
        EXPECT_EQ(r.out, "");
        if (existing) {
            EXPECT_EQ(ReadBytesOf(out), before);
        } else {
            EXPECT_NE(access(out.c_str(), F_OK), 0) << out << " was written";
        }
    }
    const ProgramRun listing = RunZelmora({"--listing", in});
    EXPECT_EQ(listing.status, 3);
    ASSERT_FALSE(listing.OutLines().empty());
    EXPECT_EQ(listing.OutLines().back(),
              "SONG TOO LONG: EVENT AT TICK 2147483647 IN A BAR THAT ENDS PAST TICK 2147483647-FILE NOT READ");
    EXPECT_EQ(listing.ErrLines().size(), 1u) << listing.err;
    std::remove(in.c_str());
    std::remove(out.c_str());
}
