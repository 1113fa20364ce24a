#pragma once
// The count-in before a recording and the metronome's notes: plain arithmetic from the meter
// and tempo maps (no allocation, no lock: the timer thread may use it), and the state the
// engine keeps for them while a run lasts.
#include <cstdint>

#include "songcore/export.h"
#include "songcore/meter_map.h"
#include "songcore/tempo_map.h"

/// The most bars a count-in may last.
constexpr int kMaxCountInBars = 2;
/// The metronome's notes by default: General MIDI's high wood block on a bar's first beat and
/// its low wood block on the others (channel 10).
constexpr int kMetronomeAccentNote = 76;
constexpr int kMetronomeBeatNote = 77;
/// The velocities of the metronome's notes.
constexpr int kMetronomeAccentVelocity = 127;
constexpr int kMetronomeBeatVelocity = 90;
/// The channel of the metronome's notes (channel 10, from 0).
constexpr int kMetronomeChannel = 9;

/// A count-in: `bars` bars of the meter in force at the recording's start, at the tempo in
/// force there. Beat k (from 0) is the meter's denominator note; the first beat of each bar is
/// accented.
struct SONGCORE_API TCountIn {
    int bars = 0;
    int beatsPerBar = 0;   ///< the meter's numerator
    int beatNote = 4;      ///< the meter's denominator: a beat is this note (8: an eighth)
    Ticks division = 120;  ///< the song's ticks per quarter note
    int beats = 0;         ///< bars x beatsPerBar: the clicks heard
    Ticks barTicks = 0;    ///< the length of one bar of the meter
    Ticks ticks = 0;       ///< bars x barTicks: the count-in's length in the song's ticks
    double tickMs = 0.0;   ///< milliseconds per tick of the tempo in force at the start

    /// Whether beat k is the first of a bar (an accented click).
    bool Accent(int k) const { return beatsPerBar > 0 && k % beatsPerBar == 0; }
    /// Ticks from the count-in's start to beat k: whole bars, then the beat's offset in a bar,
    /// truncated as the scheduler places beats (k = beats: the count-in's end).
    Ticks BeatTicks(int k) const;
    /// Microseconds from the count-in's start to tick offset `ticks` of it, rounded.
    std::uint64_t MicrosOf(Ticks offset) const;
    /// The count-in's length in microseconds (where the recording's time starts).
    std::uint64_t LengthMicros() const { return MicrosOf(ticks); }
};

/// The count-in of `bars` bars (clamped to 0 .. kMaxCountInBars) before a recording that starts
/// at tick `start`: the meter of the bar holding `start`, the tempo in force at `start`.
SONGCORE_API TCountIn CountInAt(const TMeterMap& meters, const TTempoView& tempo, Ticks start, int bars);
/// How long the metronome's note sounds: a 32nd note (an eighth of division), at least a tick.
SONGCORE_API Ticks MetronomeNoteTicks(Ticks division);

/// What the engine keeps for the metronome and the count-in during a run. Written by the
/// program's thread before the timer is armed, then by the timer step alone.
struct TMetronomeRun {
    TCountIn countIn;             ///< the count-in of this run (beats 0: none)
    int nextBeat = 0;             ///< the count-in's next click
    std::uint64_t startMicros = 0;  ///< wall time of the count-in's first click
    std::uint64_t armedMicros = 0;  ///< the deadline the count-in's step was armed for
    int noteKey = -1;             ///< the metronome's note sounding on the output (-1: none)
    Ticks offTick = 0;            ///< when it ends during the song (a tick)
    std::uint64_t offMicros = 0;  ///< when it ends during the count-in (wall time)
};
