/*
 * Every instance advances the same ramp, and no reading is measured.
 */
#include "foundation/VSWR.h"

double VSWR::temp = 0.0;

VSWR::VSWR() = default;
VSWR::~VSWR() = default;

int VSWR::GetFwdPwr(double* dBm)
{
    if (Enabled) {
        *dBm = 23.45;
        return 0;
    }
    *dBm = 12.34;
    return 12;
}

int VSWR::GetRevPwr(double* dBm)
{
    *dBm = 35.79;
    return 0;
}

int VSWR::GetVSWR(double* value)
{
    temp += 0.5;
    // From 0.0 the first step gives 0.5, which becomes 5.0.
    if (temp > 15.0 || temp < 5.0)
        temp = 5.0;
    *value = temp;
    return 0;
}
