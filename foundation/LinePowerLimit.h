// What the line-power transmit limit (Hardware::TestAC_PowerLimitAndReconfig)
// takes from other modules: the status bar's line-power flag and the PIM test
// point's target power. Start-up wires them once the status bar and the test
// point exist; until then the instrument counts as not on line power and the
// limit does nothing.
#pragma once

#include <functional>

// 1 while the instrument runs on line power (the line-power icon's OnLinePower).
void LINEPOWER_SetOnLinePowerSource(std::function<int()> onLinePower);
// The test point's target transmit power per tone, dBm.
void LINEPOWER_SetTargetTxPowerSource(std::function<double()> targetTxPower);

// Used by the hardware identity.
int LINEPOWER_OnLinePower();
double LINEPOWER_TargetTxPower();
