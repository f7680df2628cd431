/*
 * Tests limits from the best grade down; NaN fails every comparison and gets FailColor.
 */
#include "toolkit/DRangeTrace.h"

QColor D2RangeTrace::GetMarkColor(double y)
{
    return y >= Limit1 ? PassColor : FailColor;
}

QColor D3RangeTrace::GetMarkColor(double y)
{
    if (y <= Limit2)
        return PassColor;
    if (y <= Limit1)
        return MarginalColor;
    return FailColor;
}
