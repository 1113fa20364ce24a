// The lane edits on a real track without a display: a lane's events found on every channel,
// drawn points put in place of a stretch, erased, changed, and wrong values refused with the
// track left as it was; the track's structure checked after each.
#include <gtest/gtest.h>

#include "editors/notes/lane_edit.h"
#include "invariants.h"
#include "songcore/songcore.h"

using namespace lanes;

namespace {
const TLane kVolume{TLaneKind::Controller, 7};
const TLane kBend{TLaneKind::PitchBend, 0};
const TLane kProgram{TLaneKind::ProgramChange, 0};
const TLane kVelocity{TLaneKind::Velocity, 0};
}  // namespace

// The lane edits on a track of 4 bars of 384 ticks with a note and a few channel messages.
class LaneEditTest : public testing::Test {
protected:
    void SetUp() override
    {
        song.SetDivision(96);
        song.SetMeterUp(4);
        song.SetTempo(120);
        t = song.AppNewTrack();
        t->InsertBetween(nullptr, nullptr, 4);
        AddNote(*t, 1, 0, 96, 60, 80);
        InsertTrackEvent(*t, LaneEventValues(kVolume, 100, 50));
        InsertTrackEvent(*t, LaneEventValues(kVolume, 500, 60, 3));  // a channel of its own
        InsertTrackEvent(*t, LaneEventValues(TLane{TLaneKind::Controller, 10}, 500, 64));
        InsertTrackEvent(*t, LaneEventValues(kBend, 700, -100));
        song.SetLength();
    }
    std::vector<std::pair<Ticks, int>> Lane(const TLane& lane)
    {
        std::vector<std::pair<Ticks, int>> out;
        for (const TLaneEvent& e : LaneEventsIn(*t, lane, 0, 4 * 384)) out.push_back({e.at.start, e.value});
        return out;
    }
    TSong song{0};
    TTrack* t = nullptr;
};

TEST_F(LaneEditTest, ALaneSeesItsKindOnEveryChannel)
{
    EXPECT_EQ(Lane(kVolume), (std::vector<std::pair<Ticks, int>>{{100, 50}, {500, 60}}));
    EXPECT_EQ(Lane(kBend), (std::vector<std::pair<Ticks, int>>{{700, -100}}));
    EXPECT_EQ(Lane(kVelocity), (std::vector<std::pair<Ticks, int>>{{0, 80}}));
    EXPECT_EQ(LaneValueBefore(*t, kVolume, 500), 50);
    EXPECT_EQ(LaneValueBefore(*t, kVolume, 100), std::nullopt);
    EXPECT_EQ(LaneValueBefore(*t, kVolume, 501), 60);
}

TEST_F(LaneEditTest, DrawnPointsTakeTheRangesPlace)
{
    const std::vector<TLanePoint> points{{400, 10}, {450, 20}, {600, 30}};
    EXPECT_EQ(ReplaceLaneRange(*t, kVolume, 400, 600, points), "");
    EXPECT_EQ(Lane(kVolume), (std::vector<std::pair<Ticks, int>>{{100, 50}, {400, 10}, {450, 20}, {600, 30}}));
    // The pan at 500 and the bend stay.
    EXPECT_EQ(Lane(TLane{TLaneKind::Controller, 10}), (std::vector<std::pair<Ticks, int>>{{500, 64}}));
    EXPECT_EQ(Lane(kBend), (std::vector<std::pair<Ticks, int>>{{700, -100}}));
    EXPECT_TRUE(TrackIsConsistent(*t));
}

TEST_F(LaneEditTest, AWrongValueChangesNothing)
{
    EXPECT_EQ(ReplaceLaneRange(*t, kVolume, 0, 1000, std::vector<TLanePoint>{{200, 10}, {300, 128}}),
              "The controller value must be from 0 to 127; 128 is not allowed.");
    EXPECT_EQ(ReplaceLaneRange(*t, kBend, 0, 1000, std::vector<TLanePoint>{{200, 8192}}),
              "The pitch bend must be from -8192 to 8191; 8192 is not allowed.");
    EXPECT_EQ(Lane(kVolume), (std::vector<std::pair<Ticks, int>>{{100, 50}, {500, 60}}));
    EXPECT_EQ(Lane(kBend), (std::vector<std::pair<Ticks, int>>{{700, -100}}));
    const TLaneEvent bend = LaneEventsIn(*t, kBend, 0, 1000).front();
    EXPECT_EQ(SetLaneValue(*t, kBend, bend.at, -8193), "The pitch bend must be from -8192 to 8191; -8193 is not allowed.");
    EXPECT_EQ(CheckLaneValue(kVelocity, 0), "The velocity must be from 1 to 127; 0 is not allowed.");
    EXPECT_EQ(CheckLaneValue(kProgram, 127), "");
    EXPECT_EQ(Lane(kBend), (std::vector<std::pair<Ticks, int>>{{700, -100}}));
}

TEST_F(LaneEditTest, ErasingAndChangingKeepTheRest)
{
    EXPECT_EQ(EraseLaneRange(*t, kVolume, 0, 499), 1u);
    EXPECT_EQ(Lane(kVolume), (std::vector<std::pair<Ticks, int>>{{500, 60}}));
    const TLaneEvent own = LaneEventsIn(*t, kVolume, 500, 500).front();
    EXPECT_EQ(SetLaneValue(*t, kVolume, own.at, 99), "");
    EXPECT_EQ(Lane(kVolume), (std::vector<std::pair<Ticks, int>>{{500, 99}}));
    // Its own channel stays.
    EXPECT_EQ(ValuesOf(LaneEventsIn(*t, kVolume, 500, 500).front().at).channel, 3);
    const TLaneEvent bend = LaneEventsIn(*t, kBend, 0, 1000).front();
    EXPECT_EQ(SetLaneValue(*t, kBend, bend.at, 8191), "");
    EXPECT_EQ(Lane(kBend), (std::vector<std::pair<Ticks, int>>{{700, 8191}}));
    EXPECT_EQ(EraseLaneRange(*t, kVelocity, 0, 1000), 0u);  // notes are not erased from a lane
    EXPECT_EQ(Lane(kVelocity), (std::vector<std::pair<Ticks, int>>{{0, 80}}));
    EXPECT_TRUE(TrackIsConsistent(*t));
}
