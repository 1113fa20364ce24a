// The engine following a master. With a clock master the absolute schedule is re-anchored at
// every step from the clock's last clock (its arrival time and position) with the clock's
// smoothed tempo, so the song's steps fall on the clock's beats and never run more than one
// clock ahead of it; the song's own tempo map is not used then. Any master's stop ends the run
// at once with every note off; a clock that stops coming for two beats does the same. Nothing
// here allocates, locks or prints: it runs in the timer step (Resume for the first arm).
#include <algorithm>
#include <cmath>

#include "engine_internal.h"
#include "mm/clock.h"
#include "songcore/sync_follow.h"

namespace engine {
std::atomic<bool> gFollowNotesPending{false};
} // namespace engine

namespace {
// The longest sleep of a following run: a master's stop, a clock awaited or lost is seen this
// soon.
constexpr std::uint64_t kFollowPollUs = 2000;
// A wake this much before its tick's time is early (the clock slowed since it was armed).
constexpr std::uint64_t kEarlyUs = 250;
} // namespace

bool TSong::FollowsClock() const
{
    const TSyncFollow* f = Follow.load();
    return f && f->FollowsClock();
}

void TSong::SetFollowAnchor(std::uint64_t micros, Ticks t, double tickTime)
{
    fStepTickTime = tickTime;
    nAnchorSeq.fetch_add(1); // odd: a change is in progress
    dwAnchorMicros.store(micros);
    nAnchorTick.store(t);
    fAnchorTickTime.store(tickTime);
    nAnchorSeq.fetch_add(1);
}

std::uint64_t TSong::FollowDeadline(Ticks t) const
{
    const std::uint64_t poll = mm::NowMicros() + kFollowPollUs;
    // Waiting for the clock (its first one, or the one at or before t): look again after a
    // poll's time, however late t's time on the anchor already is.
    if (FollowsClock() && (nFollowClockTick < 0 || t > nFollowClockTick))
        return poll;
    return std::min(TickDeadline(t), poll);
}

Ticks TSong::FollowNext(Ticks next) const
{
    // The step stops at the next clock's tick (nTime is the step's own tick here); from that
    // tick on the following clock's tick is not known until that clock came.
    if (FollowsClock() && nFollowClockTick > nTime)
        return std::min(next, nFollowClockTick);
    return next;
}

bool TSong::FollowStep(Ticks now)
{
    // Looks again at tick now soon; the timer refused: stopped where it is.
    auto again = [this, now] {
        if (!ArmTimer(now)) {
            nTime = now;
            EndTimerRun(true);
        }
        return true;
    };
    TSyncFollow* f = Follow.load();
    const TSyncFollow::TSnapshot s = f->Read();
    const std::uint64_t nowUs = mm::NowMicros();
    if (s.stopWanted) {
        nTime = now; // the position stays where the master stopped
        EndTimerRun(true);
        return true;
    }
    // The program's stop or pause is taken at once (a follower may wait long for a beat).
    unsigned request = wTransport.load();
    while (request & INTERRUPT) {
        if (wTransport.compare_exchange_weak(request, request | ENDING)) {
            nTime = now;
            EndTimerRun((request & STOPREQ) != 0);
            return true;
        }
    }
    if (f->FollowsClock()) {
        if (!s.running || !s.haveClock) {
            nFollowClockTick = -1; // waiting for the master's first clock
            return again();
        }
        const double period = s.periodUs > 0.0 ? s.periodUs : fTickTime.load() * 1000.0 * nDivision / kClocksPerQuarter;
        if (double(nowUs) > double(s.stampUs) + kClockLossClocks * period) {
            // The clock stopped coming: stop where the song is, every note off.
            PostMessageSure(hwndMain, PM_SYNC, SYNC_LOST, now);
            nTime = now;
            EndTimerRun(true);
            return true;
        }
        // The last clock is at its position's tick (with its fraction: the anchor is the whole
        // tick at or before it, that much earlier at the clock's tempo).
        const double tickTime = period * kClocksPerQuarter / 1000.0 / double(nDivision);
        const double exact = ClockTicks(s.lastPos, nDivision);
        const double whole = std::floor(exact);
        const double back = (exact - whole) * tickTime * 1000.0;
        const auto anchorTick = static_cast<Ticks>(std::min(whole, double(kNeverTicks - 1)));
        const std::uint64_t anchorUs = s.stampUs - std::min<std::uint64_t>(s.stampUs, std::uint64_t(std::llround(back)));
        SetFollowAnchor(anchorUs, anchorTick, tickTime);
        const double nextExact = std::ceil(ClockTicks(s.lastPos + 1, nDivision));
        nFollowClockTick = static_cast<Ticks>(std::min(nextExact, double(kNeverTicks - 1)));
        if (now > nFollowClockTick) {
            return again(); // past the next clock's tick before that clock came: wait for it
        }
    }
    if (TickDeadline(now) > nowUs + kEarlyUs) {
        return again(); // woken to look at the master, or early: the tick is not due yet
    }
    // The notes sounding at the start tick (Resume left them to the master's first clock).
    if (engine::gFollowNotesPending.exchange(false)) {
        for (int i = 1; i <= nNoteOff; ++i) {
            PostNote(PM_NOTE, npMidiOff[i], &LostNote);
            npMidiOff[i]->PlayOn();
        }
    }
    return false;
}
