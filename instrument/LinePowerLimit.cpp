/*
 * Keeps one replaceable callback for the line-power flag and calls it afresh for each query, so no
 * stale copy is held; an empty callback or a null test point gives 0.
 */
#include "instrument/LinePowerLimit.h"

#include "foundation/PimTestPoint.h"
#include "core/Global.h"

#include <utility>

namespace {

std::function<int()> onLinePowerSource;

}  // namespace

void LINEPOWER_SetOnLinePowerSource(std::function<int()> onLinePower)
{
    onLinePowerSource = std::move(onLinePower);
}

int LINEPOWER_OnLinePower()
{
    return onLinePowerSource ? onLinePowerSource() : 0;
}

double LINEPOWER_TargetTxPower()
{
    return Gp_LastPIMTestPoint ? Gp_LastPIMTestPoint->TargetTxPower : 0.0;
}
