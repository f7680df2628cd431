// Intermodulation products of two tones: below the lower tone at
// low - k x |F2 - F1| and above the upper tone at high + k x |F2 - F1|,
// with k = 1, 2, 3, 4 for the orders 3, 5, 7, 9. Built on the caller's stack.
#pragma once

class IMCalc {
public:
    virtual ~IMCalc() = default;

    // Side 0: the products below the lower tone; side 1: above the upper one.
    // Sorts F1 and F2 so that F1 is the lower. Any other side leaves the
    // results as they were. -1 (nothing changed) when F1 equals F2, else 0.
    int CalculateIMs(int side);
    // The low-side products of the lower tone, F1 and F2 left in their order.
    // -1 (nothing changed) when F1 equals F2, else 0.
    int Calculate();

    // The product of an order (3, 5, 7, 9) among the last results; 0 for any
    // other order.
    double Product(int order) const;

    // k of an IM order: 1, 2, 3, 4 for 3, 5, 7, 9; 0 for anything else.
    static int OrderStep(int order);

    double F1 = 0.0;
    double F2 = 0.0;
    double IM3 = 0.0;
    double IM5 = 0.0;
    double IM7 = 0.0;
    double IM9 = 0.0;

private:
    void SetProducts(double base, double step);
};
