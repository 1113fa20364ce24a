// Long random sequences of edits, with the structural checks after every step: catches edits
// that leave a note listed twice, listed in the wrong bar, or reaching past the last bar.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "invariants.h"

namespace {
// Keeps one song with one track and applies random edits to it. Every choice is drawn from a
// seeded mt19937, so a failing seed replays the same edits.
class RandomEdits {
public:
    // The track starts with six bars. Members are built before the body runs, so the track already
    // exists here.
    explicit RandomEdits(unsigned seed) : rng(seed) { track->InsertBetween(nullptr, nullptr, 6); }

    Ticks Pick(Ticks lo, Ticks hi) { return std::uniform_int_distribution<Ticks>(lo, hi)(rng); }
    // Bars are numbered from 1. With no bars there is none to pick, and the result is null.
    TBar* AnyBar() { return track->GetBarsNum() ? BarAt(*track, Pick(1, track->GetBarsNum())) : nullptr; }

    // One random edit; returns its name for the failure message.
    const char* Step()
    {
        // The edits below use the bar from AnyBar without a null check, so an empty track first
        // gets one to four bars.
        if (track->GetBarsNum() == 0)
            track->InsertEmpty(nullptr, Pick(1, 4));
        // Cases 0 to 2 share one edit, so three draws in ten insert a note.
        switch (Pick(0, 9)) {
        case 0:
        case 1:
        case 2:
            // Durations of up to 2000 ticks let a note sound on into later bars.
            AnyBar()->InsertNote(new TNote(Pick(0, 479), Pick(0, 2000), 60 + Pick(0, 2), 100));
            return "insert note";
        case 3:
            AnyBar()->InsertCtrl(new TCtrl(Pick(0, 479), 0xB0, 7, 1));
            return "insert controller";
        case 4: {
            TBar* first = AnyBar();
            track->ClearBars(first, first->Next(Pick(0, 2)) ? first->Next(Pick(0, 2)) : first);
            return "clear bars";
        }
        case 5: {
            TBar* first = AnyBar();
            // Three times in four the end is a bar up to two on, which may be null; otherwise it
            // is null.
            track->RemoveBars(first, Pick(0, 3) ? first->Next(Pick(0, 2)) : nullptr);
            return "remove bars";
        }
        case 6:
            track->InsertEmpty(Pick(0, 4) ? AnyBar() : nullptr, Pick(1, 3));
            return "insert empty bars";
        case 7: {
            // The clipboard is a track of the same song but is not added through AppNewTrack.
            // unique_ptr frees it at the end of the case.
            auto clip = std::make_unique<TTrack>(&song);
            clip->Cut(AnyBar(), Pick(1, 4));
            // Cut may leave the track without bars, and then there is no bar to paste at.
            if (track->GetBarsNum())
                clip->PasteInsert(track, Pick(0, 3) ? AnyBar() : nullptr);
            return "cut and paste";
        }
        case 8: {
            auto clip = std::make_unique<TTrack>(&song);
            clip->Copy(AnyBar(), Pick(1, 4));
            clip->PasteMerge(track, AnyBar());
            return "copy and merge";
        }
        default: {
            TBar* bar = AnyBar();
            if (bar->GetFirst())
                bar->ClearEvent(bar->GetFirst());
            track->DeleteEmptyEnd();
            return "clear event";
        }
        }
    }

    // This order is needed: members are built in declaration order, and track is taken from song,
    // so song must come before track.
    std::mt19937 rng;
    TSong song{0};
    TTrack* track = song.AppNewTrack();
};
} // namespace

TEST(RandomEdits, KeepTheTrackConsistent)
{
    // Runs 40 seeds of 150 edits each. The message names the seed, step and edit, so a failure can
    // be replayed.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        RandomEdits edits(seed);
        for (int step = 0; step < 150; ++step) {
            const char* what = edits.Step();
            ASSERT_TRUE(TrackIsConsistent(*edits.track)) << "seed " << seed << " step " << step << ": " << what;
        }
    }
}
