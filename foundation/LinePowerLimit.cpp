#include "foundation/LinePowerLimit.h"

#include <utility>

namespace {

std::function<int()> onLinePowerSource;
std::function<double()> targetTxPowerSource;
std::function<void(const char*, const char*)> warningBox;

}  // namespace

void LINEPOWER_SetOnLinePowerSource(std::function<int()> onLinePower)
{
    onLinePowerSource = std::move(onLinePower);
}

void LINEPOWER_SetTargetTxPowerSource(std::function<double()> targetTxPower)
{
    targetTxPowerSource = std::move(targetTxPower);
}

void LINEPOWER_SetWarningBox(std::function<void(const char* caption, const char* text)> showWarning)
{
    warningBox = std::move(showWarning);
}

int LINEPOWER_OnLinePower()
{
    return onLinePowerSource ? onLinePowerSource() : 0;
}

double LINEPOWER_TargetTxPower()
{
    return targetTxPowerSource ? targetTxPowerSource() : 0.0;
}

void LINEPOWER_ShowWarning(const char* caption, const char* text)
{
    if (warningBox)
        warningBox(caption, text);
}
