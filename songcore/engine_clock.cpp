// The clock anchor: a wall time and the tick it maps, with the song's tick time at tick 0 as it
// was then; the song's tempo changes carry the time on from there. The timer's deadlines are
// computed from it, so truncation and timer lateness never accumulate; it is re-taken when the
// timer starts (Resume), at each tempo change of the song's map and when the tempo at tick 0 is
// changed while it plays (timer step). The input thread reads it to stamp recorded messages,
// hence the sequence count around every change.
#include <algorithm>
#include <cmath>

#include "engine_internal.h"
#include "mm/clock.h"

void TSong::SetAnchor(std::uint64_t micros, Ticks t)
{
    fStepTickTime = fTickTime.load();
    nAnchorSeq.fetch_add(1); // odd: a change is in progress
    dwAnchorMicros.store(micros);
    nAnchorTick.store(t);
    fAnchorTickTime.store(double(fStepTickTime));
    nAnchorSeq.fetch_add(1);
}

void TSong::GetPlayAnchor(std::uint64_t& micros, Ticks& tick) const
{
    for (;;) {
        const unsigned before = nAnchorSeq.load();
        micros = dwAnchorMicros.load();
        tick = nAnchorTick.load();
        if (!(before & 1) && nAnchorSeq.load() == before)
            return;
    }
}

TTempoView TSong::AnchorTempo(double startTickTime) const
{
    // The changes are not written while the song plays: reading them needs no lock. A clock
    // master's tempo replaces the song's map.
    if (FollowsClock())
        return TTempoView{startTickTime, {}, nDivision};
    return TTempoView{startTickTime, TempoChanges, nDivision};
}

std::uint64_t TSong::TickDeadline(Ticks t) const
{
    // Called by the one thread that also changes the anchor (Resume or the timer step).
    const TTempoView map = AnchorTempo(fAnchorTickTime.load());
    const double offset = TempoSpanMs(map, nAnchorTick.load(), t) * 1000.0;
    const std::uint64_t base = dwAnchorMicros.load();
    if (offset <= 0.0)
        return base;
    return base + static_cast<std::uint64_t>(std::llround(offset));
}

Ticks TSong::RecordTick(std::uint32_t millis) const
{
    std::uint64_t micros;
    Ticks tick;
    double tickTime;
    Ticks offset; // the loop's jumps back: the recording's ticks run on (engine_loop)
    for (;;) {
        const unsigned before = nAnchorSeq.load();
        micros = dwAnchorMicros.load();
        tick = nAnchorTick.load();
        tickTime = fAnchorTickTime.load();
        offset = nAnchorRecOffset.load();
        if (!(before & 1) && nAnchorSeq.load() == before)
            break;
    }
    // Milliseconds wrap at 32 bits: the signed difference from the anchor's millisecond.
    const auto elapsedMs = static_cast<std::int32_t>(millis - static_cast<std::uint32_t>(micros / 1000));
    const double elapsedUs = double(elapsedMs) * 1000.0 - double(micros % 1000);
    if (elapsedUs <= 0.0 || tickTime <= 0.0)
        return tick + offset;
    return TempoTickAfterMs(AnchorTempo(tickTime), tick, elapsedUs / 1000.0) + offset;
}

void TSong::PassTempoChanges(Ticks now)
{
    const TTempoView map = AnchorTempo(fAnchorTickTime.load());
    const std::size_t passed = TempoChangesUpTo(map, now);
    if (passed > TempoChangesUpTo(map, nAnchorTick.load())) {
        const Ticks at = TempoChanges[passed - 1].nTick;
        SetAnchor(TickDeadline(at), at);
    }
}

bool TSong::ArmTimer(Ticks next)
{
    // The next clock out when it comes first (next becomes its tick).
    const std::uint64_t due = ClockOutArm(next);
    // nTime first: once armed, the step may run at once on the timer thread.
    nTime = next;
    mm::Timer& timer = mm::GetTimer();
    // A clock master's song runs on the master's time instead.
    const std::uint64_t deadline = Follow.load() ? FollowDeadline(next) : due;
    const mm::TimerId id = timer.SetEventAt(deadline, &engine::TimerThunk, nullptr);
    if (id == 0)
        return false;
    // Keep the newest id: a step that already re-armed must not be overwritten by this one.
    std::uint32_t current = wTimerID.load();
    while ((current == 0 || current < id) && !wTimerID.compare_exchange_weak(current, id)) {
    }
    return true;
}

Ticks TSong::NextBeat(Ticks t) const
{
    // The beats of a bar are its meter's denominator notes; a bar cut short by a meter change
    // ends on its next bar's first beat.
    const std::int32_t bar = Meters.BarAt(t);
    const TBarSpan span = Meters.Bar(bar);
    const TMeter meter = Meters.MeterOfBar(bar);
    const std::int64_t beat = Meters.BeatAt(meter, std::int64_t(t) - span.start) + 1;
    const std::int64_t next = std::min<std::int64_t>(span.start + Meters.BeatOffset(meter, beat), span.End());
    return next > t && next < kNeverTicks ? static_cast<Ticks>(next) : kNeverTicks;
}
