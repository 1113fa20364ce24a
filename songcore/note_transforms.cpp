// The note commands as pure functions on note values. Any thread.
#include "songcore/note_transforms.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace {
// floor(a / b) for b > 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    // C++ division truncates toward zero, so a negative quotient with a remainder is one too high.
    // For example, -7 / 2 gives q = -3 with remainder -1, and the function returns -4.
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// x x percent / 100, rounded to a whole tick with a half going up (later).
std::int64_t PercentOf(std::int64_t x, int percent)
{
    // Computes floor((2·x·p + 100) / 200), which is floor(x·p/100 + 1/2). For x = 3 and p = 50:
    // (300 + 100) / 200 = 2, so 1.5 becomes 2. For x = -3: (-300 + 100) / 200 = -1, so -1.5 also
    // rounds up, to -1.
    return FloorDiv(2 * x * percent + 100, 200);
}

// Indices of notes in time order (start, pitch, then span order).
std::vector<std::size_t> TimeOrder(std::span<const TNoteData> notes)
{
    std::vector<std::size_t> order(notes.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // Notes equal under EarlierNote keep their span order. This fixes the order in which
    // HumanizeNotes draws its random offsets.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return EarlierNote(notes[a], notes[b]); });
    return order;
}
} // namespace

std::size_t QuantizeNotes(std::span<TNoteData> notes, const TQuantize& q, const TBarRuler& bars,
                          const TNoteBounds& bounds)
{
    // At strength 0 a start stays where it is. At strength 100 it lands on the grid line.
    const int strength = std::clamp(q.strength, 0, 100);
    std::size_t changed = 0;
    for (TNoteData& n : notes) {
        const TNoteData was = n;
        const Ticks line = NearestGridLine(q.grid, bars, n.start);
        Ticks start = static_cast<Ticks>(n.start + PercentOf(std::int64_t(line) - n.start, strength));
        // A note that would end past the track's end (or, ends quantized, start at it) goes
        // towards the line before instead.
        const bool past = q.ends ? start >= bounds.end : std::int64_t(start) + n.duration > bounds.end;
        // With the nearest line at 0 there is no earlier line to fall back to, so the start is
        // kept.
        if (past && line > 0)
            start = static_cast<Ticks>(
                n.start + PercentOf(std::int64_t(PrevGridLine(q.grid, bars, line)) - n.start, strength));
        Ticks end = static_cast<Ticks>(start + std::int64_t(n.duration));
        if (q.ends) {
            // Ends snap from the note's original end, not from the shifted start plus duration.
            const Ticks endLine = NearestGridLine(q.grid, bars, was.End());
            end = static_cast<Ticks>(was.End() + PercentOf(std::int64_t(endLine) - was.End(), strength));
            // When the snapped end falls on or before the start, the end moves to the next line
            // after the start, so the note keeps a length.
            if (end <= start)
                end = NextGridLine(q.grid, bars, start);
            end = std::min(end, bounds.end);
        } else if (end > bounds.end) {
            // Without end quantizing, the note slides back to end exactly at the track's end and
            // keeps its duration. A start that goes negative here is raised at the clamp to zero.
            start = bounds.end - n.duration;
            end = bounds.end;
        }
        // Raising the start to 0 while keeping the end shortens the note.
        start = std::max<Ticks>(start, 0);
        n.start = start;
        n.duration = std::max<Ticks>(0, end - start);
        // Only notes whose value really changed are counted.
        if (!(n == was))
            ++changed;
    }
    return changed;
}

std::ptrdiff_t TransposeNotes(std::span<TNoteData> notes, int semitones)
{
    // Every note is checked before any is changed, so a transpose moves all notes or none. The
    // return value is the index of the first note that would leave the pitch range.
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const long long p = static_cast<long long>(notes[i].pitch) + semitones;
        if (p < TNoteBounds::kLowestPitch || p > TNoteBounds::kHighestPitch)
            return static_cast<std::ptrdiff_t>(i);
    }
    for (TNoteData& n : notes)
        n.pitch += semitones;
    // -1 means every note was moved.
    return -1;
}

std::size_t EditVelocity(std::span<TNoteData> notes, const TVelocityEdit& edit)
{
    if (notes.empty())
        return 0;
    // Ramp needs the earliest and latest start among the notes, whatever their order in the span.
    Ticks first = notes[0].start, latest = notes[0].start;
    for (const TNoteData& n : notes) {
        first = std::min(first, n.start);
        latest = std::max(latest, n.start);
    }
    std::size_t changed = 0;
    for (TNoteData& n : notes) {
        long long v = n.velocity;
        switch (edit.kind) {
        case TVelocityEdit::Set: v = edit.value; break;
        case TVelocityEdit::Add: v = static_cast<long long>(n.velocity) + edit.value; break;
        // A negative percentage counts as 0, which makes every velocity 0 before limiting.
        case TVelocityEdit::Scale: v = PercentOf(n.velocity, std::max(0, edit.value)); break;
        case TVelocityEdit::Ramp: {
            const std::int64_t span = std::int64_t(latest) - first;
            // The ramp runs from edit.value at the earliest start to edit.last at the latest,
            // rounded half up. For example, value 40, last 100, first 0, latest 960 and a note at
            // 480 give floor(58560 / 1920) = 30, so the velocity is 70. When all starts are equal,
            // every note gets edit.value.
            v = span == 0 ? edit.value
                          : edit.value + FloorDiv(2 * (std::int64_t(edit.last) - edit.value) * (n.start - first) + span,
                                                  2 * span);
            break;
        }
        }
        // v is a long long, so out-of-range results of Set and Add reach LimitVelocity before they
        // are stored. Only a changed stored value is counted.
        const int limited = LimitVelocity(v);
        if (limited != n.velocity)
            ++changed;
        n.velocity = limited;
    }
    return changed;
}

std::uint64_t TSplitMix64::Next()
{
    // The state moves by a fixed step on every call, and the result is then mixed. The same seed
    // always gives the same sequence.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::int64_t TSplitMix64::Offset(std::int64_t range)
{
    const std::uint64_t r = Next(); // drawn whatever the range, so the sequence stays in step
    if (range <= 0)
        return 0;
    // The remainder lies in 0..2·range and is shifted to -range..range. For example, range 3 gives
    // values from -3 to 3.
    return static_cast<std::int64_t>(r % static_cast<std::uint64_t>(2 * range + 1)) - range;
}

std::size_t HumanizeNotes(std::span<TNoteData> notes, const THumanize& h, const TNoteBounds& bounds)
{
    // The generator is seeded from h.seed, so the same notes and seed give the same result.
    TSplitMix64 random(h.seed);
    std::size_t changed = 0;
    // Draws follow time order, so each offset belongs to a note's place in time, not to its place
    // in the span.
    for (std::size_t i : TimeOrder(notes)) {
        TNoteData& n = notes[i];
        const TNoteData was = n;
        // Two draws are made per note, always in this order, even when a range is zero.
        const std::int64_t dt = random.Offset(h.ticks);
        const std::int64_t dv = random.Offset(h.velocity);
        // This is the latest start that keeps the note's end within the track. It is 0 when the
        // note is longer than the track.
        const std::int64_t latest = std::max<std::int64_t>(0, std::int64_t(bounds.end) - n.duration);
        n.start = static_cast<Ticks>(std::clamp<std::int64_t>(n.start + dt, 0, std::max<std::int64_t>(latest, 0)));
        n.velocity = LimitVelocity(n.velocity + dv);
        if (!(n == was))
            ++changed;
    }
    return changed;
}

TMoveResult MoveNotes(std::span<TNoteData> notes, Ticks ticks, int semitones, const TNoteBounds& bounds)
{
    TMoveResult r;
    if (notes.empty())
        return r;
    std::int64_t firstStart = notes[0].start, lastEnd = notes[0].End();
    int low = notes[0].pitch, high = notes[0].pitch;
    for (const TNoteData& n : notes) {
        firstStart = std::min<std::int64_t>(firstStart, n.start);
        lastEnd = std::max<std::int64_t>(lastEnd, n.End());
        low = std::min(low, n.pitch);
        high = std::max(high, n.pitch);
    }
    std::int64_t dt = ticks;
    // The whole group moves by one amount, so the earliest note stops at tick 0. For example,
    // firstStart 100 and ticks -300 give dt = -100 and the edge TrackStart.
    if (dt < -firstStart) {
        dt = -firstStart;
        r.timeEdge = TMoveResult::TrackStart;
    } else if (dt > 0 && dt > bounds.end - lastEnd) {
        dt = std::max<std::int64_t>(0, bounds.end - lastEnd);
        r.timeEdge = TMoveResult::TrackEnd;
    }
    int dp = semitones;
    // Pitch is limited for the group as a whole, so intervals are kept. For example, a lowest
    // pitch of 5 and -12 semitones give dp = -5.
    if (dp < TNoteBounds::kLowestPitch - low) {
        dp = TNoteBounds::kLowestPitch - low;
        r.pitchEdge = TMoveResult::LowestPitch;
    } else if (dp > TNoteBounds::kHighestPitch - high) {
        dp = TNoteBounds::kHighestPitch - high;
        r.pitchEdge = TMoveResult::HighestPitch;
    }
    for (TNoteData& n : notes) {
        n.start = static_cast<Ticks>(n.start + dt);
        n.pitch += dp;
    }
    r.ticks = static_cast<Ticks>(dt);
    r.semitones = dp;
    r.limited = r.timeEdge != TMoveResult::None || r.pitchEdge != TMoveResult::None;
    return r;
}

std::string MoveLimitText(const TMoveResult& done, Ticks askedTicks, int askedSemitones)
{
    // An empty string means the move was not limited.
    if (!done.limited)
        return "";
    auto edge = [](TMoveResult::Edge e) -> const char* {
        switch (e) {
        case TMoveResult::TrackStart: return "a note reached the start of the track";
        case TMoveResult::TrackEnd: return "a note reached the end of the track";
        case TMoveResult::LowestPitch: return "a note reached the lowest pitch (0)";
        case TMoveResult::HighestPitch: return "a note reached the highest pitch (127)";
        default: return "";
        }
    };
    std::string text;
    if (done.timeEdge != TMoveResult::None)
        text += "Moved " + std::to_string(std::abs(done.ticks)) + " of " + std::to_string(std::abs(askedTicks)) +
                " ticks: " + edge(done.timeEdge) + ".";
    if (done.pitchEdge != TMoveResult::None) {
        if (!text.empty())
            text += ' ';
        text += "Moved " + std::to_string(std::abs(done.semitones)) + " of " + std::to_string(std::abs(askedSemitones)) +
                " semitones: " + edge(done.pitchEdge) + ".";
    }
    return text;
}
