// Following a master's clock or transport: the arithmetic of the clock's tempo and position,
// and the state the clock's input thread publishes for the timer step (see sync_follow.h).
#include "songcore/sync_follow.h"

#include <algorithm>
#include <cmath>


double SmoothClockPeriod(double estimateUs, double measuredUs)
{
    if (!(measuredUs > 0.0))
        return estimateUs;
    if (!(estimateUs > 0.0))
        return measuredUs;
    const double held = std::clamp(measuredUs, estimateUs / 4.0, estimateUs * 4.0);
    return estimateUs + 0.5 * (held - estimateUs);
}

double ClockTicks(std::int64_t clocks, Ticks division)
{
    return double(clocks) * double(division) / double(kClocksPerQuarter);
}

double ClockPeriodBpm(double periodUs)
{
    return periodUs > 0.0 ? 60.0e6 / (periodUs * kClocksPerQuarter) : 0.0;
}

void TClockSmoother::Add(std::uint64_t micros) noexcept
{
    constexpr int kSlots = kSpan + 1;
    if (count_ > 0) {
        const std::uint64_t last = stamps_[(head_ + kSlots - 1) % kSlots];
        // A gap longer than the loss of the clock: what came before says nothing any more.
        if (period_ > 0.0 && micros > last && double(micros - last) > kClockLossClocks * period_)
            Reset();
    }
    stamps_[head_] = micros;
    head_ = (head_ + 1) % kSlots;
    count_ = std::min(count_ + 1, kSlots);
    if (count_ < 2)
        return;
    const int k = count_ - 1; // intervals kept
    const std::uint64_t oldest = stamps_[(head_ + kSlots - 1 - k) % kSlots];
    if (micros <= oldest)
        return; // all delivered together: no measurement
    period_ = SmoothClockPeriod(period_, double(micros - oldest) / double(k));
}

TSyncFollow::TSyncFollow(bool clock, std::uint32_t window) : clock_(clock), window_(window) {}

void TSyncFollow::Publish(const TSnapshot& s) noexcept
{
    seq_.fetch_add(1); // odd: a change is in progress
    running_.store(s.running);
    haveClock_.store(s.haveClock);
    lastPos_.store(s.lastPos);
    nextPos_.store(s.nextPos);
    stamp_.store(s.stampUs);
    period_.store(s.periodUs);
    seq_.fetch_add(1);
}

TSyncFollow::TSnapshot TSyncFollow::Read() const noexcept
{
    TSnapshot s;
    for (;;) {
        const unsigned before = seq_.load();
        s.running = running_.load();
        s.haveClock = haveClock_.load();
        s.lastPos = lastPos_.load();
        s.nextPos = nextPos_.load();
        s.stampUs = stamp_.load();
        s.periodUs = period_.load();
        if (!(before & 1) && seq_.load() == before)
            break;
    }
    s.stopWanted = stopWanted_.load();
    return s;
}

void TSyncFollow::Notify(unsigned event, std::int64_t clocks) noexcept
{
    // The transport's changes must arrive: they may use the ring's reserved cells.
    PostMessageSure(window_, PM_SYNC, static_cast<WPARAM>(event), static_cast<LPARAM>(clocks));
}

void TSyncFollow::OnMessage(const std::uint8_t* bytes, std::size_t size, std::uint64_t micros) noexcept
{
    if (size < 1)
        return;
    TSnapshot s = Read();
    switch (bytes[0]) {
    case 0xF8: // timing clock: the tempo always, the position while running
        smoother_.Add(micros);
        s.periodUs = smoother_.Period();
        if (s.running) {
            s.lastPos = s.nextPos;
            s.nextPos += 1;
            s.haveClock = true;
        }
        s.stampUs = micros;
        Publish(s);
        return;
    case 0xFA: // Start: from the beginning, at the next clock
        s.running = true;
        s.haveClock = false;
        s.lastPos = 0;
        s.nextPos = 0;
        stopWanted_.store(false);
        Publish(s);
        Notify(SYNC_START, 0);
        return;
    case 0xFB: // Continue: on from the position, at the next clock
        if (s.running)
            return;
        s.running = true;
        s.haveClock = false;
        stopWanted_.store(false);
        Publish(s);
        Notify(SYNC_CONTINUE, s.nextPos);
        return;
    case 0xFC: // Stop: the engine stops at its next step; the position stays for Continue
        if (!s.running)
            return;
        s.running = false;
        s.haveClock = false;
        Publish(s);
        stopWanted_.store(true);
        Notify(SYNC_STOP, s.nextPos);
        return;
    case 0xF2: // Song Position Pointer: sixteenths (6 clocks each), taken while stopped
        if (size < 3 || s.running)
            return;
        s.nextPos = std::int64_t((bytes[1] & 0x7F) | ((bytes[2] & 0x7F) << 7)) * 6;
        s.lastPos = s.nextPos;
        Publish(s);
        Notify(SYNC_LOCATE, s.nextPos);
        return;
    default:
        return;
    }
}
