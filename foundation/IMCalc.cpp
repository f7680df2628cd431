/*
 * Works out the intermodulation products beside two tones by stepping outward from one of them in
 * multiples of their spacing. Both calculations turn equal tones away before any result changes
 * and share SetProducts, whose results Product then hands out by order.
 */
#include "foundation/IMCalc.h"

#include <utility>

int IMCalc::OrderStep(int order)
{
    switch (order) {
    case 3: return 1;
    case 5: return 2;
    case 7: return 3;
    case 9: return 4;
    default: return 0;
    }
}

// Products base + k x step for k = 1 .. 4 (step negative below the tones).
void IMCalc::SetProducts(double base, double step)
{
    IM3 = base + step;
    IM5 = base + 2 * step;
    IM7 = base + 3 * step;
    IM9 = base + 4 * step;
}

int IMCalc::CalculateIMs(int side)
{
    if (F1 == F2)
        return -1;
    if (F1 > F2)
        std::swap(F1, F2);
    const double d = F2 - F1;
    // With tones 930 and 935, d is 5: side 0 gives IM3 = 925 down to IM9 = 910, side 1 gives 940
    // up to 955.
    if (side == 0)
        SetProducts(F1, -d);
    else if (side == 1)
        SetProducts(F2, d);
    return 0;
}

int IMCalc::Calculate()
{
    if (F1 == F2)
        return -1;
    const double low = F1 < F2 ? F1 : F2;
    const double d = F1 < F2 ? F2 - F1 : F1 - F2;
    SetProducts(low, -d);
    return 0;
}

double IMCalc::Product(int order) const
{
    switch (order) {
    case 3: return IM3;
    case 5: return IM5;
    case 7: return IM7;
    case 9: return IM9;
    default: return 0.0;
    }
}
