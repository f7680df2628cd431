// Traces that grade their values by limits: D2RangeTrace by one limit (higher
// is better, return-loss style), D3RangeTrace by a pass and a fail limit
// (lower is better, PIM style). A value equal to a limit takes the better grade.
#pragma once

#include "toolkit/DTrace.h"

class D2RangeTrace : public DTrace {
public:
    // PassColor at or above Limit1, else FailColor.
    QColor GetMarkColor(double y) override;

    double Limit1 = 0.0;
};

class D3RangeTrace : public DTrace {
public:
    // PassColor at or below Limit2, MarginalColor at or below Limit1, else FailColor.
    QColor GetMarkColor(double y) override;

    double Limit1 = 0.0;  // fail limit
    double Limit2 = 0.0;  // pass limit
};
