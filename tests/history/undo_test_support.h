#pragma once
// Shared by the undo tests: the song as values (every track whole, the settings), the keys
// pressed on the main window, a real song opened with File Open's path, and the edits made
// through their windows and commands as a person makes them.
#include <QtTest>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "songcore/edit_history.h"

/// Everything an edit may change, as values.
struct TSongState {
    std::vector<TTrackImage> tracks;
    TSongSettings settings;
    bool operator==(const TSongState&) const = default;
};
TSongState StateOf(const TSong& s);
/// "3 tracks, 120 events, tempo 96": what a failing comparison shows.
std::string Describe(const TSongState& s);

/// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z pressed on the main window (active first).
void PressUndo(TSeqWindow& w);
void PressRedo(TSeqWindow& w, bool shiftZ = false);

/// A real song of the planetblupi-music-midi package, opened as File Open does.
std::string RealSong(int n);
TSong* OpenReal(TSeqWindow& w, int n);

/// Dispatches a menu command and delivers what it posted.
void Command(TSeqWindow& w, int id);

#define QCOMPARE_STATE(actual, expected)                                                                 \
    do {                                                                                                 \
        const TSongState a_ = (actual), e_ = (expected);                                                 \
        QVERIFY2(a_ == e_, (Describe(a_) + " but expected " + Describe(e_)).c_str());                    \
    } while (0)

/// Fails the current test unless every track's structure is sound (the problem is shown).
#define CHECK_SONG(song)                                                           \
    do {                                                                           \
        const testing::AssertionResult ok_ = SongIsConsistent(song);               \
        QVERIFY2(static_cast<bool>(ok_), ok_.message());                           \
    } while (0)
