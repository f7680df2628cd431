// The per-model table as plain data: one array of rows per object the model
// sets up, each row keyed by the hardware ID read from the EEPROM. The shell
// writes a model's rows into its screens at start-up (ModelSpecific_V3); the
// tests read the same rows. A model missing from an array leaves that
// object's values as its constructor gave them.
#pragma once

#include <cstddef>

struct MODSPC_Range {
    double min, max;
};

struct MODSPC_IdentityRow {
    int id;
    const char* model;
    const char* setupExt;  // nullptr: the extension stays as it is
    int imEitherSide;
    bool acPowerLimitOn;
};

struct MODSPC_GeneratorRow {
    int id;
    int bands;
    int f1Ranges, f2Ranges;  // 0: the range counts stay as they are
    int f1Written;           // range entries of tone 1 written
    MODSPC_Range f1[2];
    int f2Written;
    MODSPC_Range f2[2];
    double maxTxPower;
};

struct MODSPC_ReceiverRow {
    int id;
    int bands;
    MODSPC_Range band[2];
    const char* name[2];
    int defaultNOS;
    int hasFwdRevPower;  // -1: stays as it is
};

struct MODSPC_TestPointRow {
    int id;
    bool needCal;
    double f1, f2, imFrequency;
    int imSide;
};

// The PIM sweep's axis.
struct MODSPC_SweepAxisRow {
    int id;
    double minRx, maxRx, step;
};

// DAS transmit tone and receive frequency.
struct MODSPC_DasRow {
    int id;
    int tone;
    double toneFreq;
    MODSPC_Range toneRange;
    double rxFreq;
};

// Distance to PIM and to fault of the DTX screen.
struct MODSPC_DistanceRow {
    int id;
    int dtpFixedTone;
    double dtpFixedFreq;
    int dtpSteppedTone;
    double dtpStart, dtpStep;
    int dtpSteps;
    double dtfStart, dtfStep;
    int dtfPoints;
    bool dtfInvertPhase;
};

struct MODSPC_CableLossRow {
    int id;
    double start, stop;
    int points;
};

// Receive plan of the older distance screens.
struct MODSPC_OldDistanceRow {
    int id;
    MODSPC_Range rxBand;
    double minStep, stepIncrement, step;
};

struct MODSPC_OldDistanceTonesRow {
    int id;
    int fixedTone, sweptTone;
    double fixedFreq;
};

// Distance-to-PIM rule: whether the receive frequency rises with the point
// index (else it falls from the top of the range), and whether the stepped
// tone is the fixed tone's mirror 2F - rx (else half way, (rx + F) / 2).
struct MODSPC_DistanceRule {
    int id;
    bool rising;
    bool mirrored;
};

// One sweep of the PIM sweep's plan. A receive window end of
// MODSPC_AxisEnd stands for the sweep axis's own end (MinRxFreq, MaxRxFreq).
struct MODSPC_PlannedSweep {
    int fixedTone;
    double fixedFreq;
    int sweptTone;
    double start, stop;
    double rxMin, rxMax;
    int trace;
    double level1, level2;
};

extern const double MODSPC_AxisEnd;

// The PIM sweep's plan of a model. byBands: the plan depends on the receive
// bands of the axis ends, low-low, low-high or high-high (index 0, 1, 2);
// other band choices leave the plan as it is. Otherwise plan 0 holds for
// any axis. printBands: the choice is traced ("Bl = %d, Bh = %d").
struct MODSPC_SweepPlanRow {
    int id;
    bool byBands;
    bool printBands;
    int count[3];
    MODSPC_PlannedSweep sweeps[3][2];
};

// The row of each array for a hardware ID, or nullptr.
const MODSPC_IdentityRow* MODSPC_FindIdentity(int id);
const MODSPC_GeneratorRow* MODSPC_FindGenerator(int id);
const MODSPC_ReceiverRow* MODSPC_FindReceiver(int id);
const MODSPC_TestPointRow* MODSPC_FindTestPoint(int id);
const MODSPC_SweepAxisRow* MODSPC_FindSweepAxis(int id);
const MODSPC_SweepPlanRow* MODSPC_FindSweepPlan(int id);
const MODSPC_DasRow* MODSPC_FindDas(int id);
const MODSPC_DistanceRow* MODSPC_FindDistance(int id);
const MODSPC_DistanceRule* MODSPC_FindDistanceRule(int id);
const MODSPC_CableLossRow* MODSPC_FindCableLoss(int id);
const MODSPC_OldDistanceRow* MODSPC_FindOldDistancePim(int id);
const MODSPC_OldDistanceTonesRow* MODSPC_FindOldDistancePimTones(int id);
const MODSPC_OldDistanceRow* MODSPC_FindOldDistanceFault(int id);
