/*
 * Answers two questions, whether line power is on and what the target transmit power is, by
 * calling a stored function each time, with a fallback while none is set.
 */
#include "foundation/LinePowerLimit.h"

#include "measure/pim/PimTestPoint.h"
#include "shell/Global.h"

#include <utility>

namespace {

std::function<int()> onLinePowerSource;
std::function<double()> targetTxPowerSource;

}  // namespace

void LINEPOWER_SetOnLinePowerSource(std::function<int()> onLinePower)
{
    // Setting an empty function brings the fallback of 0 back.
    onLinePowerSource = std::move(onLinePower);
}

void LINEPOWER_SetTargetTxPowerSource(std::function<double()> targetTxPower)
{
    targetTxPowerSource = std::move(targetTxPower);
}

int LINEPOWER_OnLinePower()
{
    return onLinePowerSource ? onLinePowerSource() : 0;
}

double LINEPOWER_TargetTxPower()
{
    if (targetTxPowerSource)
        return targetTxPowerSource();
    return Gp_LastPIMTestPoint ? Gp_LastPIMTestPoint->TargetTxPower : 0.0;
}
