// The loop range's tick arithmetic and what recordings over it keep, as plain functions: the
// range of selected bars, where each pass starts, the passes of a cycle take, overdub,
// replace (what each pass removes) and punch.
#include <gtest/gtest.h>

#include "songcore/cycle_takes.h"
#include "songcore/meter_map.h"

namespace {
TEventValues Note(Ticks start, Ticks duration, int pitch)
{
    TEventValues v;
    v.kind = TEventKind::Note;
    v.start = start;
    v.duration = duration;
    v.number = pitch;
    v.value = 100;
    return v;
}

TEventValues Ctrl(Ticks start, int number, int value)
{
    TEventValues v;
    v.kind = TEventKind::Controller;
    v.start = start;
    v.number = number;
    v.value = value;
    return v;
}

// "pitch@start+duration" of each note, in order (controllers as "cN@start").
std::string Show(const std::vector<TEventValues>& events)
{
    std::string s;
    for (const TEventValues& e : events) {
        if (!s.empty()) s += ' ';
        if (e.kind == TEventKind::Note)
            s += std::to_string(e.number) + '@' + std::to_string(e.start) + '+' + std::to_string(e.duration);
        else
            s += 'c' + std::to_string(e.number) + '@' + std::to_string(e.start);
    }
    return s;
}

// Bars 3 .. 4 (0-based 2 .. 3) of 4/4 at 480: ticks [3840, 7680).
const TLoopTicks kRange{3840, 7680};
} // namespace

TEST(LoopRange, TicksOfSelectedBarsFollowTheMeterMapAndTheSongsBars)
{
    const TMeterMap plain;
    struct Case {
        std::int64_t first, last, bars;
        TLoopTicks want;
    } cases[] = {
        {2, 3, 8, {3840, 7680}},
        {0, 0, 8, {0, 1920}},
        {6, 20, 8, {11520, 15360}}, // cut to the song's last bar
        {8, 9, 8, {}},              // past the song
        {3, 2, 8, {}},              // empty
        {-1, 2, 8, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoopTicksOf(plain, c.first, c.last, c.bars), c.want) << c.first << ".." << c.last;
    // A bar of 3/4 from bar 2 on (0-based 1): bars 2 .. 3 are 1440 ticks each.
    const TMeterMap waltz(480, TMeter{4, 4, 24, 8}, {TMeterChange{1920, TMeter{3, 4, 24, 8}}});
    EXPECT_EQ(LoopTicksOf(waltz, 1, 2, 8), (TLoopTicks{1920, 4800}));
}

TEST(LoopRange, PassesStartOneLengthApartAndFoldBack)
{
    EXPECT_EQ(kRange.Length(), 3840);
    EXPECT_EQ(LoopPassStart(kRange, 0), 3840);
    EXPECT_EQ(LoopPassStart(kRange, 1), 7680);
    EXPECT_EQ(LoopPassStart(kRange, 3), 15360);
    struct Case {
        Ticks unrolled, pass, folded;
    } cases[] = {{0, 0, 0}, {3840, 0, 3840}, {7679, 0, 7679}, {7680, 1, 3840}, {9000, 1, 5160}, {15360, 3, 3840}};
    for (const Case& c : cases) {
        EXPECT_EQ(LoopPassOf(kRange, c.unrolled), c.pass) << c.unrolled;
        EXPECT_EQ(FoldedTick(kRange, c.unrolled), c.folded) << c.unrolled;
    }
    EXPECT_EQ(UnrolledTick(kRange, 2, 4000), 4000 + 2 * 3840);
    EXPECT_EQ(FoldedTick(TLoopTicks{}, 9000), 9000);
}

TEST(CycleTakes, ATakeSplitsIntoItsPassesEachFoldedIntoTheRange)
{
    // Three passes and a fourth stopped at its second beat; a note held over the first seam.
    const std::vector<TEventValues> take = {Note(3840, 240, 60), Note(7000, 2000, 62), Ctrl(7680 + 10, 7, 90),
                                            Note(7680 + 480, 240, 64), Note(11520 + 960, 240, 65),
                                            Note(15360, 240, 67), Note(15360 + 400, 600, 69)};
    const Ticks stop = 15360 + 480;
    const auto passes = SplitPasses(take, kRange, stop);
    ASSERT_EQ(passes.size(), 4u);
    EXPECT_EQ(Show(passes[0]), "60@3840+240 62@7000+680"); // cut at the right edge
    EXPECT_EQ(Show(passes[1]), "c7@3850 64@4320+240");
    EXPECT_EQ(Show(passes[2]), "65@4800+240");
    EXPECT_EQ(Show(passes[3]), "67@3840+240 69@4240+80"); // the pass in progress ends at the stop
    EXPECT_EQ(PassEnd(kRange, 0, stop), 7680);
    EXPECT_EQ(PassEnd(kRange, 3, stop), 4320);
    // A stop right at a seam begins no further pass.
    EXPECT_EQ(SplitPasses(take, kRange, 15360).size(), 3u);
    EXPECT_EQ(PassEnd(kRange, 2, 15360), 7680);
    EXPECT_TRUE(SplitPasses(take, kRange, 3840).empty());
}

TEST(CycleTakes, OverdubMergesEveryPass)
{
    const std::vector<std::vector<TEventValues>> passes = {{Note(3840, 100, 60), Note(5000, 100, 61)},
                                                           {Note(4000, 100, 62)},
                                                           {Note(3840, 100, 63)}};
    EXPECT_EQ(Show(OverdubPasses(passes)), "60@3840+100 63@3840+100 62@4000+100 61@5000+100");
}

TEST(CycleTakes, ReplaceKeepsTheLastPassAndWhatAStoppedPassDidNotReach)
{
    const std::vector<std::vector<TEventValues>> passes = {
        {Note(3840, 100, 60), Note(6000, 100, 61)}, {Note(4000, 100, 62), Note(7000, 100, 63)}, {Note(3900, 100, 64)}};
    // Stopped in the third pass at 4800 (folded): the second pass's note at 7000 stays.
    const Ticks stop = 11520 + 960;
    EXPECT_EQ(Show(ReplacePasses(passes, kRange, stop)), "64@3900+100 63@7000+100");
    // Stopped at the third pass's end: only it is left.
    EXPECT_EQ(Show(ReplacePasses(passes, kRange, 15360)), "64@3900+100");
    // What a replacement of [3840, 4800) removes: events starting there, nothing sounding in.
    EXPECT_TRUE(ReplacementRemoves(Note(3840, 10, 1), 3840, 4800));
    EXPECT_TRUE(ReplacementRemoves(Note(4799, 10, 1), 3840, 4800));
    EXPECT_FALSE(ReplacementRemoves(Note(4800, 10, 1), 3840, 4800));
    EXPECT_FALSE(ReplacementRemoves(Note(3000, 2000, 1), 3840, 4800));
}

TEST(CycleTakes, APunchKeepsTheRangeAndEndsANoteHeldAtThePunchOut)
{
    const std::vector<TEventValues> take = {Note(0, 480, 60),     Note(3700, 480, 61), Note(3840, 480, 62),
                                            Ctrl(5000, 64, 127), Note(7600, 480, 63), Note(7680, 480, 64)};
    EXPECT_EQ(Show(PunchEvents(take, kRange)), "62@3840+480 c64@5000 63@7600+80");
}
