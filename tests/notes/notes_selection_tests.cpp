// The selection's arithmetic without a window: which notes a rubber band touches, the clipboard's
// values relative to the first note and placed again, the grid line at or before a tick, and
// the step of a nudge.
#include <gtest/gtest.h>

#include "editors/notes/note_selection.h"

namespace {
TNoteData N(Ticks start, Ticks duration, int pitch, int velocity = 64) { return TNoteData{start, duration, pitch, velocity}; }
}  // namespace

TEST(NoteSelection, ABandTouchesWhatOverlapsItInTimeAndPitch)
{
    const std::vector<TNoteData> notes{N(0, 100, 60), N(100, 50, 60), N(150, 0, 62), N(200, 10, 70), N(90, 20, 59)};
    // Ticks [100, 151): the note ending at 100 does not reach in; the one of no length at 150 does.
    EXPECT_EQ(NotesInBand(notes, 100, 151, 60, 70), (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(NotesInBand(notes, 99, 151, 59, 62), (std::vector<std::size_t>{0, 1, 2, 4}));
    EXPECT_EQ(NotesInBand(notes, 150, 151, 62, 62), (std::vector<std::size_t>{2}));
    EXPECT_TRUE(NotesInBand(notes, 300, 400, 0, 127).empty());
}

TEST(NoteSelection, TheClipboardKeepsTimesAndPitchesToEachOther)
{
    const std::vector<TNoteData> picked{N(500, 40, 70), N(480, 20, 60), N(520, 400, 50)};
    const std::vector<TNoteData> rel = RelativeToFirst(picked);
    EXPECT_EQ(rel, (std::vector<TNoteData>{N(0, 20, 60), N(20, 40, 70), N(40, 400, 50)}));
    TNoteBounds bounds;
    bounds.end = 1000;
    // Placed at 600: the long note is cut at the track's end; placed at 990 only the first fits.
    EXPECT_EQ(PlacedAt(rel, 600, bounds), (std::vector<TNoteData>{N(600, 20, 60), N(620, 40, 70), N(640, 360, 50)}));
    EXPECT_EQ(PlacedAt(rel, 975, bounds), (std::vector<TNoteData>{N(975, 20, 60), N(995, 5, 70)}));
}

TEST(NoteSelection, GridFloorAndTheNudgeStep)
{
    const TBarRuler bars(480);
    struct Case { TSnap snap; Ticks t; Ticks floor; };
    for (const Case c : {Case{TSnap{8}, 59, 0}, Case{TSnap{8}, 60, 60}, Case{TSnap{8}, 479, 420}, Case{TSnap{8}, 481, 480},
                         Case{TSnap{8, TSnap::Triplet}, 79, 40}, Case{TSnap{}, 77, 77}}) {
        const TGrid grid{c.snap, 120, 0};
        EXPECT_EQ(GridFloor(grid, bars, c.t), c.floor) << SnapLabel(c.snap) << " at " << c.t;
    }
    EXPECT_EQ(SnapTicks(TSnap{}, 120), 30);  // off: a sixteenth note
    EXPECT_EQ(SnapTicks(TSnap{16, TSnap::Triplet}, 120), 20);
    EXPECT_EQ(SnapTicks(TSnap{16, TSnap::Triplet}, 100), 17);  // 16.67 rounded
    EXPECT_EQ(SnapTicks(TSnap{4, TSnap::Dotted}, 96), 144);
}

TEST(NoteSelection, SelectingTogglingAndClearing)
{
    TNoteSelection s;
    auto* a = reinterpret_cast<TNote*>(0x10);
    auto* b = reinterpret_cast<TNote*>(0x20);
    s.Set({a, b, a});
    EXPECT_EQ(s.Count(), 2u);
    EXPECT_FALSE(s.Toggle(a));
    EXPECT_FALSE(s.Contains(a));
    EXPECT_TRUE(s.Toggle(a));
    EXPECT_EQ(s.Notes(), (std::vector<TNote*>{b, a}));
    s.Clear();
    EXPECT_TRUE(s.Empty());
}
