// What the line-power transmit limit (Hardware::TestAC_PowerLimitAndReconfig)
// takes from other modules: the status bar's line-power flag and the PIM test
// point's target power. Without a source set, the power is the shared test
// point's (Gp_LastPIMTestPoint) and the instrument counts as not on line
// power until the status bar sets its source.
#pragma once

#include <functional>

// 1 while the instrument runs on line power (the line-power icon's OnLinePower).
void LINEPOWER_SetOnLinePowerSource(std::function<int()> onLinePower);
// The target transmit power per tone, dBm (a test can put its own source).
void LINEPOWER_SetTargetTxPowerSource(std::function<double()> targetTxPower);

// Used by the hardware identity.
int LINEPOWER_OnLinePower();
double LINEPOWER_TargetTxPower();
