// Transpose, the velocity commands, humanize and move on note values, at their limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "note_print.h"
#include "songcore/note_edit.h"

// TransposeNotes returns -1 when every note stays within 0..127. Here 0 + 7 and 120 + 7 = 127 land
// exactly on the limits, and transposing back by -7 restores both pitches.
TEST(Transpose, WithinTheLimits)
{
    std::vector<TNoteData> notes{{0, 10, 0, 90}, {10, 10, 120, 90}};
    EXPECT_EQ(TransposeNotes(notes, 7), -1);
    EXPECT_EQ(notes[0].pitch, 7);
    EXPECT_EQ(notes[1].pitch, 127);
    EXPECT_EQ(TransposeNotes(notes, -7), -1);
    EXPECT_EQ(notes[0].pitch, 0);
    EXPECT_EQ(notes[1].pitch, 120);
}

// Each case expects two things: the index of the first note that would leave 0..127, and the whole
// span left untouched, including the notes before that one.
TEST(Transpose, RefusedPastTheLimitsChangingNothing)
{
    struct Case {
        std::vector<int> pitches;
        int semitones;
        // This is an index into pitches. In {5, 127} by -128 both notes would leave the range, and
        // index 0 is the one expected.
        std::ptrdiff_t offending;
    } cases[] = {
        {{60, 127, 64}, 1, 1}, {{60, 0, 64}, -1, 1}, {{120, 121}, 7, 1},  {{5, 10}, -6, 0},
        {{60}, 68, 0},         {{60}, -61, 0},       {{0, 127}, 128, 0}, {{0, 127}, -128, 0}, {{5, 127}, -128, 0},
    };
    for (const Case& c : cases) {
        std::vector<TNoteData> notes;
        // Each note's start is its own index, so span order and time order agree here.
        for (int p : c.pitches) notes.push_back({static_cast<Ticks>(notes.size()), 5, p, 80});
        const std::vector<TNoteData> before = notes;
        EXPECT_EQ(TransposeNotes(notes, c.semitones), c.offending) << c.semitones;
        // Comparing with the saved copy checks that a refused transpose changes no note at all.
        EXPECT_EQ(notes, before);
    }
}

// Every result is held to 1..127. Set 0 gives 1 and Set 200 gives 127. Add -500 from 127 stops at
// 1. Scale is a percentage: 64 at 200 gives 128, which is held to 127, and Scale 0 gives 1.
TEST(Velocity, EveryCommandAtTheLimits)
{
    struct Case {
        TVelocityEdit edit;
        std::vector<int> before;
        std::vector<int> after;
    } cases[] = {
        {{TVelocityEdit::Set, 64}, {1, 127}, {64, 64}},
        {{TVelocityEdit::Set, 0}, {1, 127}, {1, 1}},
        {{TVelocityEdit::Set, 200}, {1, 127}, {127, 127}},
        {{TVelocityEdit::Add, 20}, {1, 100, 120}, {21, 120, 127}},
        {{TVelocityEdit::Add, -20}, {1, 15, 127}, {1, 1, 107}},
        {{TVelocityEdit::Add, -500}, {127}, {1}},
        {{TVelocityEdit::Scale, 50}, {100, 3, 1}, {50, 2, 1}}, // 1.5 rounds up; 0.5 is held to 1
        {{TVelocityEdit::Scale, 200}, {10, 64, 100}, {20, 127, 127}},
        {{TVelocityEdit::Scale, 0}, {10, 127}, {1, 1}},
        {{TVelocityEdit::Scale, 100}, {1, 127}, {1, 127}},
    };
    for (const Case& c : cases) {
        std::vector<TNoteData> notes;
        // Starts are 10 apart, so every note has its own start and only the velocity differs
        // between them.
        for (int v : c.before) notes.push_back({static_cast<Ticks>(10 * notes.size()), 5, 60, v});
        EditVelocity(notes, c.edit);
        std::vector<int> after;
        for (const TNoteData& n : notes) after.push_back(n.velocity);
        // The case table carries no index, so the message names the command and its value instead.
        EXPECT_EQ(after, c.after) << "kind " << c.edit.kind << " value " << c.edit.value;
    }
}

TEST(Velocity, RampGoesInTimeOrder)
{
    // Given out of time order: the ramp follows the starts, a chord gets one velocity.
    std::vector<TNoteData> notes{{200, 5, 60, 50}, {0, 5, 60, 50}, {100, 5, 60, 50}, {100, 5, 64, 50}, {50, 5, 60, 50}};
    // A ramp from 1 to 127 over starts 0..200 gives a note at start 100 the value 1 + 126 * 100 /
    // 200 = 64, and both notes at that start share it.
    EditVelocity(notes, {TVelocityEdit::Ramp, 1, 127});
    EXPECT_EQ(notes[0].velocity, 127);
    EXPECT_EQ(notes[1].velocity, 1);
    EXPECT_EQ(notes[2].velocity, 64);
    EXPECT_EQ(notes[3].velocity, 64);
    EXPECT_EQ(notes[4].velocity, 33); // 1 + 126 / 4 = 32.5: half up
    // Down, and past the limits at both ends.
    EditVelocity(notes, {TVelocityEdit::Ramp, 300, -10});
    EXPECT_EQ(notes[1].velocity, 127);
    EXPECT_EQ(notes[0].velocity, 1);
    // Every note at one start: the first value.
    std::vector<TNoteData> chord{{30, 5, 60, 50}, {30, 5, 64, 50}};
    // With no time span to divide, each note gets the ramp's first value, 40.
    EditVelocity(chord, {TVelocityEdit::Ramp, 40, 100});
    EXPECT_EQ(chord[0].velocity, 40);
    EXPECT_EQ(chord[1].velocity, 40);
}

TEST(Humanize, SplitMixIsTheReferenceSequence)
{
    // The first outputs of the reference splitmix64 for seed 0.
    TSplitMix64 r(0);
    // The exact values are required, so any change to the generator's steps fails here.
    EXPECT_EQ(r.Next(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(r.Next(), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ(r.Next(), 0x06C45D188009454Full);
}

TEST(Humanize, ReproducibleForASeedWithinItsRanges)
{
    std::vector<TNoteData> notes;
    // Starts 96 apart stay distinct even after ±10 of jitter. Velocities 64..93 stay inside 1..127
    // after ±8, so clamping cannot hide the range checks below. The last note ends at 1000 + 96 *
    // 199 + 40 = 20144, far inside the bound.
    for (int i = 0; i < 200; ++i) notes.push_back({1000 + 96 * i, 40, 40 + i % 50, 64 + i % 30});
    const TNoteBounds bounds{1000000};
    // Going by the checks below, 10 is the most a start may move, 8 the most a velocity may move,
    // and 12345 is the seed.
    const THumanize h{10, 8, 12345};
    std::vector<TNoteData> a = notes, b = notes, c = notes;
    HumanizeNotes(a, h, bounds);
    HumanizeNotes(b, h, bounds);
    EXPECT_EQ(a, b);
    // The order of the span does not matter: the draws go in time order.
    std::reverse(c.begin(), c.end());
    HumanizeNotes(c, h, bounds);
    std::reverse(c.begin(), c.end());
    EXPECT_EQ(a, c);
    std::vector<TNoteData> d = notes;
    // Only the seed differs, so a different result shows that the seed feeds the draws.
    HumanizeNotes(d, THumanize{10, 8, 12346}, bounds);
    EXPECT_NE(a, d);
    int moved = 0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_LE(std::abs(a[i].start - notes[i].start), 10);
        EXPECT_LE(std::abs(a[i].velocity - notes[i].velocity), 8);
        EXPECT_EQ(a[i].duration, notes[i].duration);
        EXPECT_EQ(a[i].pitch, notes[i].pitch);
        moved += a[i].start != notes[i].start;
    }
    // With 21 offsets from -10 to 10, about 200 / 21 ≈ 10 notes would stay put, so the 150
    // threshold leaves wide room.
    EXPECT_GT(moved, 150); // 1 in 21 stays in place
}

TEST(Humanize, HeldInsideTheTrackAndTheVelocities)
{
    std::vector<TNoteData> notes;
    // Notes at start 0 with velocity 1, and notes ending exactly at 100 with velocity 127, sit on
    // every limit. Draws of up to 50 ticks or 60 velocity must be held back at these edges.
    for (int i = 0; i < 50; ++i) notes.push_back({0, 10, 60, 1});
    for (int i = 0; i < 50; ++i) notes.push_back({90, 10, 62, 127});
    HumanizeNotes(notes, THumanize{50, 60, 7}, TNoteBounds{100});
    for (const TNoteData& n : notes) {
        EXPECT_GE(n.start, 0);
        // End() is checked against the bound of 100, so a late note may move back but never past
        // the track's end.
        EXPECT_LE(n.End(), 100);
        EXPECT_GE(n.velocity, 1);
        EXPECT_LE(n.velocity, 127);
        EXPECT_EQ(n.duration, 10);
    }
}

// The whole group is limited by its most constrained note, so both notes move by the same amount
// in every case.
TEST(Move, LimitedAsAGroup)
{
    struct Case {
        Ticks ticks;
        int semitones;
        Ticks movedTicks;
        int movedSemitones;
        TMoveResult::Edge timeEdge, pitchEdge;
    } cases[] = {
        {10, 2, 10, 2, TMoveResult::None, TMoveResult::None},
        {-500, 0, -100, 0, TMoveResult::TrackStart, TMoveResult::None},
        {500, 0, 280, 0, TMoveResult::TrackEnd, TMoveResult::None},
        {0, 12, 0, 7, TMoveResult::None, TMoveResult::HighestPitch},
        {0, -12, 0, -10, TMoveResult::None, TMoveResult::LowestPitch},
        {-101, 8, -100, 7, TMoveResult::TrackStart, TMoveResult::HighestPitch},
    };
    for (const Case& c : cases) {
        // From these notes: -100 puts the first start at 0, 280 puts the second note's end (320)
        // at 600, +7 takes pitch 120 to 127, and -10 takes pitch 10 to 0.
        std::vector<TNoteData> notes{{100, 20, 10, 90}, {300, 20, 120, 90}};
        const TMoveResult r = MoveNotes(notes, c.ticks, c.semitones, TNoteBounds{600});
        EXPECT_EQ(r.ticks, c.movedTicks) << c.ticks;
        EXPECT_EQ(r.semitones, c.movedSemitones) << c.semitones;
        EXPECT_EQ(r.timeEdge, c.timeEdge);
        EXPECT_EQ(r.pitchEdge, c.pitchEdge);
        // limited is expected exactly when either edge was reached.
        EXPECT_EQ(r.limited, c.timeEdge != TMoveResult::None || c.pitchEdge != TMoveResult::None);
        EXPECT_EQ(notes[0], (TNoteData{100 + c.movedTicks, 20, 10 + c.movedSemitones, 90}));
        EXPECT_EQ(notes[1], (TNoteData{300 + c.movedTicks, 20, 120 + c.movedSemitones, 90}));
    }
}

TEST(Move, StatusText)
{
    std::vector<TNoteData> notes{{0, 10, 125, 90}};
    // Pitch 125 can rise only 2, to 127. The note is left at 127 for the calls below.
    const TMoveResult r = MoveNotes(notes, 0, 5, TNoteBounds{100});
    EXPECT_EQ(MoveLimitText(r, 0, 5), "Moved 2 of 5 semitones: a note reached the highest pitch (127).");
    const TMoveResult s = MoveNotes(notes, -30, 0, TNoteBounds{100});
    // The note starts at 0, so none of the 30 ticks is moved, and the text gives the requested
    // amount without its sign.
    EXPECT_EQ(MoveLimitText(s, -30, 0), "Moved 0 of 30 ticks: a note reached the start of the track.");
    const TMoveResult t = MoveNotes(notes, 10, -1, TNoteBounds{100});
    // A move that reaches no edge gives empty text: start 10 and end 20 lie inside 100, and pitch
    // 126 is in range.
    EXPECT_EQ(MoveLimitText(t, 10, -1), "");
}
