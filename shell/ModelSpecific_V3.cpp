/*
 * Copies the constants of one hardware model from the MODSPC_Find tables into the global
 * instrument and screen objects, and works out frequencies that depend on the model.
 * MODSPC_LoadModelInfo looks up each table by hardware ID and hands the row to a small Apply
 * function, so model differences stay in data. The sweep plan comes later: it reads the axis ends
 * and step held by the PIM sweep screen, and the receiver's bands, so those must be set first. The
 * distance-to-PIM calculation likewise reads the step count held by the DTX screen.
 */
#include "shell/ModelSpecific_V3.h"

#include "foundation/Generator.h"
#include "foundation/ModelTable.h"
#include "instrument/Hardware.h"
#include "foundation/Receiver.h"
#include "foundation/VSWR.h"
#include "measure/distance/CLoss_Form.h"
#include "measure/distance/DTX_Form.h"
#include "measure/distance/PIMvsDistance_Form.h"
#include "measure/distance/RLossVsDistance_Form.h"
#include "foundation/PimTestPoint.h"
#include "measure/sweep/DAS_Rx_Form.h"
#include "measure/sweep/DAS_Tx_Form.h"
#include "measure/sweep/PIMSweep2_Form.h"
#include "core/Global.h"
#include "instrument/IconBar.h"

#include <cstdio>
#include <cmath>

QString MODSPC_SetupFileExt;

namespace {

// Without a hardware object the ID is -1. ApplyIdentity writes through Gp_Hardware with no null
// test, so the identity table must have no row for -1.
int CurrentHardwareID()
{
    return Gp_Hardware ? Gp_Hardware->HardwareID : -1;
}

// ---- Writing a row into its object.

void ApplyCommonValues()
{
    if (Gp_Generator)
        Gp_Generator->NoCalTx = true;
    if (PimTestPoint* tp = Gp_LastPIMTestPoint) {
        tp->LevelTolerance = 0.2;
        tp->PassIMLevel = -97.0;
        tp->MargIMLevel = -77.0;
        tp->BuzzerOn = 1;
    }
    if (Gp_Receiver)
        Gp_Receiver->RevPowerAlarmLevel = 40.0;
    if (Gp_IconBar) {
        PA_Temp_Icon* pa = Gp_IconBar->PATempIcon;
        pa->HotPowerLimit = 43.0;
        pa->HotTempLimit = 50.0;
        pa->HotPowerCheck = true;
    }
}

void ApplyIdentity(const MODSPC_IdentityRow& row)
{
    Gp_Hardware->Model = row.model;
    Gp_Hardware->PATempMonitor = 1;
    Gp_Hardware->IM_EitherSide = row.imEitherSide;
    Gp_Hardware->ACPowerLimitOn = row.acPowerLimitOn;
    Gp_Hardware->ACPowerTxLimit = 43;
    // A row without an extension leaves the earlier MODSPC_SetupFileExt in force.
    if (row.setupExt)
        MODSPC_SetupFileExt = QString::fromLatin1(row.setupExt);
    if (Gp_VSWR)
        Gp_VSWR->Enabled = true;
}

void ApplyGenerator(Generator& gen, const MODSPC_GeneratorRow& row)
{
    gen.NumberOfBands = row.bands;
    // A range count of 0 in the row means "not given" and keeps the generator's present count. How
    // many range entries get written is set separately by f1Written and f2Written, so the two
    // numbers can differ; entries past the written ones keep their old values.
    if (row.f1Ranges)
        gen.F1_NumberOfRanges = row.f1Ranges;
    if (row.f2Ranges)
        gen.F2_NumberOfRanges = row.f2Ranges;
    for (int i = 0; i < row.f1Written; ++i) {
        gen.F1_MinFreq[i] = row.f1[i].min;
        gen.F1_MaxFreq[i] = row.f1[i].max;
    }
    for (int i = 0; i < row.f2Written; ++i) {
        gen.F2_MinFreq[i] = row.f2[i].min;
        gen.F2_MaxFreq[i] = row.f2[i].max;
    }
    gen.MinTxPower = 20.0;
    gen.MaxTxPower = row.maxTxPower;
}

void ApplyReceiver(Receiver& rx, const MODSPC_ReceiverRow& row)
{
    rx.NumberOfBands = row.bands;
    // The band count also bounds this loop, so the row and the receiver's arrays must both hold
    // that many entries.
    for (int i = 0; i < row.bands; ++i) {
        rx.BandMinFreq[i] = row.band[i].min;
        rx.BandMaxFreq[i] = row.band[i].max;
        rx.BandName[i] = row.name[i];
    }
    rx.DefaultNOS = row.defaultNOS;
    rx.MinRSSI = -140.0;
    rx.MaxRSSI = -60.0;
    rx.NOS_Selectable = 1;
    // A negative value means the row says nothing about it and the receiver's setting stays; 0 and
    // above are written.
    if (row.hasFwdRevPower >= 0)
        rx.HasFwdRevPower = row.hasFwdRevPower;
}

void ApplyTestPoint(PimTestPoint& tp, const MODSPC_TestPointRow& row)
{
    tp.NeedCal = row.needCal;
    tp.F1 = row.f1;
    tp.F2 = row.f2;
    tp.TargetTxPower = 43.0;
    tp.IMFrequency = row.imFrequency;
    tp.IM = 3;
    tp.IM_Side = row.imSide;
}

// These three members are more than display limits: ApplySweepPlan picks the plan from the two
// ends, and WritePlan copies the ends and the step into the sweeps.
void ApplySweepAxis(PIMSweep2_Form& form, const MODSPC_SweepAxisRow& row)
{
    form.MinRxFreq = row.minRx;
    form.MaxRxFreq = row.maxRx;
    form.FreqStep = row.step;
}

void ApplyDasTx(DAS_Tx_Form& form, const MODSPC_DasRow& row)
{
    form.ToneNumber = row.tone;
    form.ToneFreq = row.toneFreq;
    form.FreqMin[0] = row.toneRange.min;
    form.FreqMax[0] = row.toneRange.max;
    form.BandCount = 1;
    form.TonePower = 20.0;
    form.PowerMin = 20.0;
    form.PowerMax = 30.0;
    form.TestMinutes = 10;
    form.MinutesMin = 5;
    form.MinutesMax = 120;
    form.MinutesStep = 5;
}

void ApplyDistance(DTX_Form& form, const MODSPC_DistanceRow& row)
{
    // A reference into the form's engine, so the writes below take effect in place.
    // DTP_NumberOfSteps is read again by MODSPC_PIMvsDistance_CalculateTxAndRxFreq.
    DTX_Settings& s = form.Engine.Settings;
    s.DTP_FixedTone = row.dtpFixedTone;
    s.DTP_FixedToneFreq = row.dtpFixedFreq;
    s.DTP_SteppedTone = row.dtpSteppedTone;
    s.DTP_StartFreq = row.dtpStart;
    s.DTP_FreqStep = row.dtpStep;
    s.DTP_NumberOfSteps = row.dtpSteps;
    s.DTF_Tone = 2;
    s.DTF_StartFreq = row.dtfStart;
    s.DTF_FreqStep = row.dtfStep;
    s.DTF_NumberOfPoints = row.dtfPoints;
    s.DTF_InvertPhase = row.dtfInvertPhase;
}

void ApplyCableLoss(CLoss_Form& form, const MODSPC_CableLossRow& row)
{
    form.Tone = 2;
    form.StartFreq = row.start;
    form.StopFreq = row.stop;
    form.FreqStep = 1.0;
    form.NumberOfPoints = row.points;
}

// Both older distance screens hold the same receive-plan members.
template <typename Form>
void ApplyOldDistance(Form& form, const MODSPC_OldDistanceRow& row)
{
    form.AntennaDistance = 100.0;
    form.MaxDistance = 330.0;
    form.RxBandMinFreq = row.rxBand.min;
    form.RxBandMaxFreq = row.rxBand.max;
    form.MinRxFreqStep = row.minStep;
    form.RxFreqStepIncrement = row.stepIncrement;
    form.RxFreqStep = row.step;
}

// Writes the row of `rows` for `id` into `*object` when both exist.
template <typename Object, typename Row, typename Apply>
void ApplyRow(Object* object, const Row* row, Apply apply)
{
    // A missing object or row is skipped silently, so one model may lack a screen's row without
    // stopping the rest of the load.
    if (object && row)
        apply(*object, *row);
}

// ---- The PIM sweep plan.

// Writes the row's sweeps for band choice `choice` into the plan's first
// entries; later entries stay. Axis-end windows take the axis's ends.
void WritePlan(PIMSweep2_Form& form, const MODSPC_SweepPlanRow& row, int choice)
{
    const double lo = form.MinRxFreq, hi = form.MaxRxFreq;
    const int n = row.count[choice];
    for (int i = 0; i < n; ++i) {
        const MODSPC_PlannedSweep& s = row.sweeps[choice][i];
        form.FixedTone[i] = s.fixedTone;
        form.FixedFreq[i] = s.fixedFreq;
        form.SweptTone[i] = s.sweptTone;
        form.SweepStart[i] = s.start;
        form.SweepStop[i] = s.stop;
        form.SweepStep[i] = form.FreqStep;
        // NaN in the row marks a window end that follows the axis. With an axis of 1710 to 1755, a
        // row window of NaN to 1730 becomes 1710 to 1730. The test needs isnan because NaN never
        // compares equal, even to itself.
        form.RxWindowMin[i] = std::isnan(s.rxMin) ? lo : s.rxMin;
        form.RxWindowMax[i] = std::isnan(s.rxMax) ? hi : s.rxMax;
        form.TraceNumber[i] = s.trace;
        form.LevelFreq1[i] = s.level1;
        form.LevelFreq2[i] = s.level2;
    }
    // Entries left over from a longer earlier plan are not erased; this count marks where the
    // current plan ends.
    form.SweepCount = n;
}

// The model's plan for the receive bands of the axis ends: low-low,
// low-high and high-high each have their plan; any other choice leaves the
// plan as it is.
int ApplySweepPlan(int id)
{
    PIMSweep2_Form* f = Gp_PIMSweep2_Form;
    const MODSPC_SweepPlanRow* row = MODSPC_FindSweepPlan(id);
    if (!f || !row)
        return 0;
    // A model whose plan does not depend on bands uses choice 0, and the receiver is not asked.
    if (!row->byBands) {
        WritePlan(*f, *row, 0);
        return 0;
    }
    // With no receiver both stay -1, which matches none of the choices below, so the plan is left
    // alone.
    int low = -1, high = -1;
    if (Gp_Receiver) {
        low = Gp_Receiver->GetFreqBandOfFreq(f->MinRxFreq);
        high = Gp_Receiver->GetFreqBandOfFreq(f->MaxRxFreq);
    }
    if (row->printBands)
        printf("Bl = %d, Bh = %d\n", low, high);
    // Band index pairs map to choices: 0 and 0 give plan 0, 0 and 1 give plan 1, 1 and 1 give plan
    // 2. Nothing is written for other pairs, such as 1 and 0, and the old SweepCount stays too.
    if (low == 0 && high == 0)
        WritePlan(*f, *row, 0);
    else if (low == 0 && high == 1)
        WritePlan(*f, *row, 1);
    else if (low == 1 && high == 1)
        WritePlan(*f, *row, 2);
    return 0;
}

} // namespace

int MODSPC_LoadModelInfo()
{
    ApplyCommonValues();

    // The identity row decides whether the ID is known; without it none of the other tables is
    // consulted.
    const int id = CurrentHardwareID();
    const MODSPC_IdentityRow* identity = MODSPC_FindIdentity(id);
    if (!identity)
        return -1;

    ApplyIdentity(*identity);
    printf("MODSPC_LoadModelInfo(): HardwareID = %d, Model = %s\n", id, identity->model);

    ApplyRow(Gp_Generator, MODSPC_FindGenerator(id), ApplyGenerator);
    ApplyRow(Gp_Receiver, MODSPC_FindReceiver(id), ApplyReceiver);
    ApplyRow(Gp_LastPIMTestPoint, MODSPC_FindTestPoint(id), ApplyTestPoint);
    ApplyRow(Gp_PIMSweep2_Form, MODSPC_FindSweepAxis(id), ApplySweepAxis);
    ApplyRow(Gp_DAS_Tx_Form, MODSPC_FindDas(id), ApplyDasTx);
    // The DAS row serves both screens: the transmit one above takes the tone values, this one only
    // the receive frequency.
    ApplyRow(Gp_DAS_Rx_Form, MODSPC_FindDas(id), [](DAS_Rx_Form& f, const MODSPC_DasRow& r) { f.RxFreq = r.rxFreq; });
    ApplyRow(Gp_DTX_Form, MODSPC_FindDistance(id), ApplyDistance);
    ApplyRow(Gp_CLoss_Form, MODSPC_FindCableLoss(id), ApplyCableLoss);
    ApplyRow(Gp_PIMvsDistance_Form, MODSPC_FindOldDistancePim(id), ApplyOldDistance<PIMvsDistance_Form>);
    // The tones of this screen come from a table of their own, so they are applied even if the
    // receive-plan row above is absent.
    ApplyRow(Gp_PIMvsDistance_Form, MODSPC_FindOldDistancePimTones(id),
             [](PIMvsDistance_Form& f, const MODSPC_OldDistanceTonesRow& r) {
                 f.FixedTone = r.fixedTone;
                 f.SweptTone = r.sweptTone;
                 f.FixedToneFreq = r.fixedFreq;
             });
    // Wraps the shared function to add the two values that only this screen has.
    ApplyRow(Gp_RLossVsDistance_Form, MODSPC_FindOldDistanceFault(id),
             [](RLossVsDistance_Form& f, const MODSPC_OldDistanceRow& r) {
                 ApplyOldDistance(f, r);
                 f.DTF_Tone = 2;
                 f.DTF_TxPower = 40.0;
             });
    return 0;
}

int MODSPC_PIMSweep2_ConfigSweepFreq()
{
    switch (CurrentHardwareID()) {
    case 301: return MODSPC_PIMSweep2_Form_ConfigSweepFreq_301();
    case 302: return MODSPC_PIMSweep2_Form_ConfigSweepFreq_302();
    case 303: return MODSPC_PIMSweep2_Form_ConfigSweepFreq_303();
    case 304: return MODSPC_PIMSweep2_Form_ConfigSweepFreq_304();
    case 305: return MODSPC_PIMSweep2_Form_ConfigSweepFreq_305();
    case 306: return MODSPC_PIMSweep2_Form_ConfigSweepFreq_306();
    case 307: return MODSPC_PIMSweep2_Form_ConfigSweepFreq_307();
    case 308: return MODSPC_PIMSweep2_Form_ConfigSweepFreq_308();
    default: return 0;
    }
}

// Each function uses its own fixed ID, so calling one directly applies that model's plan whatever
// hardware is present.
int MODSPC_PIMSweep2_Form_ConfigSweepFreq_301() { return ApplySweepPlan(301); }
int MODSPC_PIMSweep2_Form_ConfigSweepFreq_302() { return ApplySweepPlan(302); }
int MODSPC_PIMSweep2_Form_ConfigSweepFreq_303() { return ApplySweepPlan(303); }
int MODSPC_PIMSweep2_Form_ConfigSweepFreq_304() { return ApplySweepPlan(304); }
int MODSPC_PIMSweep2_Form_ConfigSweepFreq_305() { return ApplySweepPlan(305); }
int MODSPC_PIMSweep2_Form_ConfigSweepFreq_306() { return ApplySweepPlan(306); }
int MODSPC_PIMSweep2_Form_ConfigSweepFreq_307() { return ApplySweepPlan(307); }
int MODSPC_PIMSweep2_Form_ConfigSweepFreq_308() { return ApplySweepPlan(308); }

int MODSPC_PIMvsDistance_CalculateTxAndRxFreq(int i, double* rx, double* tx, double start,
                                              double step, double fixedTx)
{
    if (const MODSPC_DistanceRule* rule = MODSPC_FindDistanceRule(CurrentHardwareID())) {
        // A falling sweep counts back from n: with start 700, step 1 and n 10, point 0 is 710 and
        // point 10 is 700. The stepped tone is then chosen so that the third-order product lands
        // on the receive frequency. For 700, a mirrored rule with the fixed tone at 730 gives 760,
        // as 2 * 730 - 760 = 700; otherwise a fixed tone at 760 gives 730, as 2 * 730 - 760 = 700.
        const int n = Gp_DTX_Form ? Gp_DTX_Form->Engine.Settings.DTP_NumberOfSteps : 0;
        *rx = start + (rule->rising ? i : n - i) * step;
        *tx = rule->mirrored ? 2 * fixedTx - *rx : (*rx + fixedTx) / 2;
    }
    // Both outputs are read here even when no rule was found, so the caller must give them values
    // beforehand.
    printf("RxFreq = %.1f, FixedTxFreq = %.1f, TxFreq = %.1f\n", *rx, fixedTx, *tx);
    return 0;
}
