#pragma once
// The song's meter: numerator and denominator as a file gives them, with the file's MIDI clocks
// per metronome click and 32nd notes per quarter note, and the bar length they give. Plain
// functions; any thread.
#include <cstdint>

#include "songcore/export.h"

/// A time signature. A bar lasts nNumerator x (4 / nDenominator) quarter notes.
struct TMeter {
    int nNumerator = 4;
    int nDenominator = 4; ///< a power of two, 1 .. kMaxMeterDenominator
    int nClocks = 24;     ///< MIDI clocks per metronome click (the file's third byte)
    int n32nds = 8;       ///< 32nd notes per quarter note (the file's fourth byte)
    bool operator==(const TMeter&) const = default;
};

/// A meter change: from tick nTick (above 0) on, the meter is meter.
struct TMeterChange {
    Ticks nTick;
    TMeter meter;
    bool operator==(const TMeterChange&) const = default;
};

/// The largest numerator (one byte in a file).
constexpr int kMaxMeterNumerator = 255;
/// The largest denominator kept: 2 to the power 7 (a 128th note).
constexpr int kMaxMeterDenominator = 128;

/// True for a numerator of 1 .. 255, a power-of-two denominator up to kMaxMeterDenominator,
/// and clocks and 32nds of 0 .. 255 (one byte each).
SONGCORE_API bool MeterUsable(const TMeter& m);
/// The denominator's power of two as a file writes it (4 gives 2); -1 when not a power of two.
SONGCORE_API int MeterDenominatorPower(int denominator);
/// The meter numerator / denominator with the clocks and 32nds a new meter gets: a click on
/// every denominator note (96 / denominator clocks, at least 1) and 8 32nds a quarter.
SONGCORE_API TMeter DefaultMeter(int numerator, int denominator);
/// Ticks in a bar of numerator / denominator at division ticks a quarter note:
/// numerator x division x 4 / denominator, rounded to the nearest tick (halves up) where it is
/// not whole, and at least 1.
SONGCORE_API Ticks MeterBarLength(int numerator, int denominator, Ticks division);
