/*
 * Scroll arithmetic on positions counted in units; pixels appear only by multiplying by the unit.
 */
#include "ui/scroller_math.h"

long ClampScrollPos(long pos, long range)
{
    if (range < 0) range = 0;
    if (pos > range) pos = range;
    if (pos < 0) pos = 0;
    return pos;
}

long PageFromPixels(int pixels, int unit)
{
    if (unit <= 0) return 0;
    // Example: 405 pixels at 20 per unit give a page of 20; a client narrower than one unit still
    // gives 1.
    const long page = pixels / unit;
    return page < 1 ? 1 : page;
}

long ScrollDeltaPixels(long from, long to, int unit)
{
    // Example: moving from 5 to 3 at 10 pixels per unit gives +20.
    return (from - to) * unit;
}

long ViewOrigin(const TScrollAxis& axis)
{
    return axis.pos * axis.unit;
}

int AutoScrollDirection(int p, int extent)
{
    if (p < 0) return -1;
    if (p >= extent) return 1;
    return 0;
}

long PositionToShow(long target, const TScrollAxis& axis)
{
    if (target < axis.pos || target > axis.pos + axis.page - 1) return ClampScrollPos(target, axis.range);
    return axis.pos;
}
