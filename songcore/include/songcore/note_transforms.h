#pragma once
// The note commands as pure functions on a span of TNoteData: quantize, transpose, velocity
// (set, add, scale, ramp), humanize and move. None touches a song; each keeps the notes inside
// the bounds it is given (ticks [0, end), pitches 0 .. 127, velocities 1 .. 127). Any thread.
#include <cstdint>
#include <span>
#include <string>

#include "songcore/note_data.h"
#include "songcore/snap_grid.h"

/// Quantize settings: each start moves towards its nearest line of grid (swing included; a tie
/// goes to the later line) by strength percent, the result rounded to a tick (half a tick
/// later); with ends set each end does the same (an end that would not come after its start
/// goes to the first line after it), otherwise every note keeps its length.
struct SONGCORE_API TQuantize {
    TGrid grid;
    int strength = 100; ///< 0 .. 100
    bool ends = false;
};

/// Quantizes notes. A note that would so end past the end of the track (with ends quantized:
/// start at it) goes towards the line before instead; if it still does not fit it is held so
/// that it ends at the end. Returns the number of notes changed.
SONGCORE_API std::size_t QuantizeNotes(std::span<TNoteData> notes, const TQuantize& q, const TBarRuler& bars,
                                       const TNoteBounds& bounds);

/// Transposes every note by semitones. When a note would leave 0 .. 127 nothing changes and the
/// function returns the index of the first such note (in span order); otherwise -1.
SONGCORE_API std::ptrdiff_t TransposeNotes(std::span<TNoteData> notes, int semitones);

/// A velocity command.
struct SONGCORE_API TVelocityEdit {
    enum Kind { Set, Add, Scale, Ramp } kind = Set;
    int value = 100; ///< Set: the velocity; Add: the amount (may be negative); Scale: percent;
                     ///< Ramp: the first note's velocity
    int last = 100;  ///< Ramp: the last note's velocity
};
/// Applies edit to every note, results held to 1 .. 127. A ramp goes in time order from the
/// earliest start (value) to the latest (last), each note by where its start lies between them
/// (notes starting together get the same velocity; all at one start get value). Returns the
/// number of notes changed.
SONGCORE_API std::size_t EditVelocity(std::span<TNoteData> notes, const TVelocityEdit& edit);

/// Humanize settings: every start moves by a random whole number of ticks in [-ticks, ticks]
/// and every velocity by one in [-velocity, velocity], the same for the same seed and notes.
struct SONGCORE_API THumanize {
    Ticks ticks = 0;
    int velocity = 0;
    std::uint64_t seed = 0;
};
/// Humanizes notes. The offsets are drawn in time order (start, pitch, then span order), two
/// per note, so the result does not depend on the order of the span. Starts are held inside
/// the bounds keeping the notes' lengths; velocities to 1 .. 127. Returns the notes changed.
SONGCORE_API std::size_t HumanizeNotes(std::span<TNoteData> notes, const THumanize& h, const TNoteBounds& bounds);

/// A small reproducible generator (splitmix64): the same sequence for a seed on every system.
class SONGCORE_API TSplitMix64 {
public:
    explicit TSplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next();
    /// A whole number in [-range, range] (0 for range <= 0).
    std::int64_t Offset(std::int64_t range);

private:
    std::uint64_t state_;
};

/// How far a move went, and what stopped it when it went less far than asked.
struct SONGCORE_API TMoveResult {
    Ticks ticks = 0;     ///< the move in time that was made
    int semitones = 0;   ///< the move in pitch that was made
    bool limited = false;
    enum Edge { None, TrackStart, TrackEnd, LowestPitch, HighestPitch };
    Edge timeEdge = None;  ///< what held the move in time
    Edge pitchEdge = None; ///< what held the move in pitch
};
/// Moves every note by ticks and semitones together, as far as the bounds let the whole group
/// go in each direction (the notes keep their places relative to each other).
SONGCORE_API TMoveResult MoveNotes(std::span<TNoteData> notes, Ticks ticks, int semitones, const TNoteBounds& bounds);
/// The status strip's sentence for a move that was limited ("" when it was not), e.g. "Moved
/// 3 of 5 semitones: a note reached the highest pitch (127)."
SONGCORE_API std::string MoveLimitText(const TMoveResult& done, Ticks askedTicks, int askedSemitones);
