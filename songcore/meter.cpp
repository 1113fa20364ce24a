// The meter's plain arithmetic (see songcore/meter.h).
#include "songcore/meter.h"

#include <algorithm>

// Returns p with 2^p equal to denominator, or -1 when it is no power of two: 8 gives 3, 6 gives
// -1.
int MeterDenominatorPower(int denominator)
{
    for (int p = 0; p < 31; ++p)
        if ((1 << p) == denominator)
            return p;
    return -1;
}

bool MeterUsable(const TMeter& m)
{
    return m.nNumerator >= 1 && m.nNumerator <= kMaxMeterNumerator && m.nDenominator >= 1 &&
           m.nDenominator <= kMaxMeterDenominator && MeterDenominatorPower(m.nDenominator) >= 0 && m.nClocks >= 0 &&
           m.nClocks <= 255 && m.n32nds >= 0 && m.n32nds <= 255;
}

TMeter DefaultMeter(int numerator, int denominator)
{
    TMeter m;
    m.nNumerator = numerator;
    m.nDenominator = denominator;
    // Clocks per click are 96 / denominator, so 4 gives 24 and 16 gives 6, never below 1.
    m.nClocks = denominator > 0 ? std::max(1, 96 / denominator) : 24;
    m.n32nds = 8;
    return m;
}

Ticks MeterBarLength(int numerator, int denominator, Ticks division)
{
    if (numerator <= 0 || denominator <= 0 || division <= 0)
        return 1;
    const std::int64_t quarters4 = std::int64_t(numerator) * division * 4; // ticks x denominator
    // Rounds numerator x 4 x division / denominator to the nearest tick: 7/8 at division 480 gives
    // (26880 + 8) / 16 = 1680.
    const std::int64_t length = (2 * quarters4 + denominator) / (2 * std::int64_t(denominator));
    return static_cast<Ticks>(std::clamp<std::int64_t>(length, 1, kNeverTicks));
}
