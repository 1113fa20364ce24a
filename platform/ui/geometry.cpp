#include "ui/geometry.h"

namespace {
// value * num / den rounded to the nearest integer, halves away from zero.
int ScaleRounded(int value, int num, int den)
{
    const long long p = static_cast<long long>(value) * num;
    const long long q = p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den);
    return static_cast<int>(q);
}
}  // namespace

TRect DialogUnitsToPixels(const TRect& du, TBaseUnits base)
{
    const int left = ScaleRounded(du.x, base.x, 4);
    const int top = ScaleRounded(du.y, base.y, 8);
    const int right = ScaleRounded(du.x + du.w, base.x, 4);
    const int bottom = ScaleRounded(du.y + du.h, base.y, 8);
    return TRect::FromEdges(left, top, right, bottom);
}
