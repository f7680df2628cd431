// The report's need flags: 1 when the next recorded reading of its kind must
// start a new set-up row in the current report. Any change of the PIM test
// set-up raises both (PimTestPoint::SetupChanged); the report database clears
// a flag when its set-up row was committed and raises both for a new report
// or sector. Kept here, below the report module, so the test point can reach them.
#pragma once

#include <atomic>

// PIM & return-loss readings (set-up rows with PIMvsTime 0).
extern std::atomic<int> SQLREP_PRL_NeedNewTestInfo;
// PIM-vs-time readings (set-up rows with PIMvsTime 1).
extern std::atomic<int> SQLREP_PRLT_NeedNewTestInfo;
