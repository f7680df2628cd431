// The per-model table: the hardware ID read at start-up selects the model's
// name, set-up file extension, bands, power limits and the start values of
// every measurement screen, written into the objects that own them. Also the
// model's plan of the PIM sweep and its distance-to-PIM frequency rule.
#pragma once

#include <QString>

// Extension of this model's set-up state files ("setup_700C"); empty for a
// hardware ID without a row.
extern QString MODSPC_SetupFileExt;

// Writes the values common to every model, then the row of the current
// hardware ID. 0, or -1 for an ID without a row (only the common values).
int MODSPC_LoadModelInfo();

// Refills the PIM sweep screen's plan from its MinRxFreq, MaxRxFreq and
// FreqStep with the current model's plan function; other IDs leave the plan
// as it is. Returns 0.
int MODSPC_PIMSweep2_ConfigSweepFreq();
int MODSPC_PIMSweep2_Form_ConfigSweepFreq_301();
int MODSPC_PIMSweep2_Form_ConfigSweepFreq_302();
int MODSPC_PIMSweep2_Form_ConfigSweepFreq_303();
int MODSPC_PIMSweep2_Form_ConfigSweepFreq_304();
int MODSPC_PIMSweep2_Form_ConfigSweepFreq_305();
int MODSPC_PIMSweep2_Form_ConfigSweepFreq_306();
int MODSPC_PIMSweep2_Form_ConfigSweepFreq_307();
int MODSPC_PIMSweep2_Form_ConfigSweepFreq_308();

// Receive frequency and stepped-tone frequency (MHz) of point i of a
// distance-to-PIM sweep starting at start MHz in steps of step MHz, with the
// other tone fixed at fixedTx MHz. The sweep runs up or down the receive
// range by model (N = the DTX screen's DTP_NumberOfSteps); an unknown model
// leaves both outputs. Prints the result; returns 0.
int MODSPC_PIMvsDistance_CalculateTxAndRxFreq(int i, double* rx, double* tx, double start,
                                              double step, double fixedTx);
