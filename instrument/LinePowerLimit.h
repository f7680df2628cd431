// What the line-power transmit limit (Hardware::TestAC_PowerLimitAndReconfig)
// takes from other modules: the status bar's line-power flag, through a source
// the status bar sets (none set: not on line power), and the shared PIM test
// point's target power (Gp_LastPIMTestPoint; none yet: 0).
#pragma once

#include <functional>

// 1 while the instrument runs on line power (the line-power icon's OnLinePower).
void LINEPOWER_SetOnLinePowerSource(std::function<int()> onLinePower);

// Used by the hardware identity.
int LINEPOWER_OnLinePower();
// The target transmit power per tone, dBm.
double LINEPOWER_TargetTxPower();
