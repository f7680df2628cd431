#include "shell/ModelSpecific_V3.h"

#include "foundation/Generator.h"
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
#include <initializer_list>

QString MODSPC_SetupFileExt;

namespace {

// ---- The table, one array per object; a model missing from an array leaves
// that object's values as its constructor gave them.

struct IdentityRow {
    int id;
    const char* model;
    const char* setupExt; // nullptr: the extension stays as it is
    int imEitherSide;
    bool acPowerLimitOn;
};

const IdentityRow kIdentity[] = {
    {301, "Kivaro-700C", "setup_700C", 1, false},
    {302, "Kivaro-800C", "setup_800C", 0, true},
    {303, "Kivaro-850C", "setup_850C", 0, false},
    {304, "Kivaro-900C", "setup_900C", 0, false},
    {305, "Kivaro-1821C", "setup_1821C", 1, false},
    {306, "Kivaro-1921C", "setup_1921C", 0, false},
    {307, "Kivaro-2600", "setup_2600C", 0, false},
    {308, "Kivaro-700C-APT", "setup_700C", 1, false},
    {999, "K-700", nullptr, 1, false},
};

struct Range {
    double min, max;
};

struct GeneratorRow {
    int id;
    int bands;
    int f1Ranges, f2Ranges; // 0: the range counts stay as they are
    int f1Written;          // range entries of tone 1 written
    Range f1[2];
    int f2Written;
    Range f2[2];
    double maxTxPower;
};

const GeneratorRow kGenerator[] = {
    {301, 1, 0, 0, 1, {{745.6, 769.4}}, 1, {{732.6, 734.4}}, 46.0},
    {302, 1, 0, 0, 1, {{811.0, 821.0}}, 1, {{791.0, 795.0}}, 46.0},
    {303, 1, 0, 0, 1, {{864.0, 871.0}}, 1, {{881.6, 894.0}}, 46.0},
    {304, 1, 0, 0, 1, {{925.0, 935.4}}, 1, {{951.6, 980.0}}, 46.0},
    {305, 1, 0, 0, 1, {{1805.0, 1833.0}}, 1, {{1855.0, 1880.0}}, 46.0},
    {306, 2, 2, 1, 2, {{1965.0, 1995.0}, {2110.0, 2155.0}}, 1, {{1930.0, 1945.0}}, 46.0},
    {307, 1, 0, 0, 1, {{2620.0, 2644.0}}, 1, {{2690.0, 2690.0}}, 46.0},
    {308, 1, 0, 0, 1, {{788.0, 807.0}}, 1, {{758.0, 776.0}}, 46.0},
    {999, 2, 0, 0, 2, {{728.0, 728.0}, {763.0, 763.0}}, 2, {{737.0, 750.0}, {750.0, 755.0}}, 43.0},
};

struct ReceiverRow {
    int id;
    int bands;
    Range band[2];
    const char* name[2];
    int defaultNOS;
    int hasFwdRevPower; // -1: stays as it is
};

const ReceiverRow kReceiver[] = {
    {301, 2, {{698.0, 722.0}, {779.6, 798.0}}, {"700MHz Low", "700MHz High"}, 64, 1},
    {302, 1, {{832.0, 862.0}}, {"800 MHz"}, 64, 1},
    {303, 1, {{824.0, 849.0}}, {"850 MHz"}, 64, 1},
    {304, 1, {{880.0, 915.0}}, {"900 MHz"}, 64, 1},
    {305, 2, {{1710.0, 1785.0}, {1920.0, 1980.0}}, {"1800 MHz", "2100 MHz"}, 64, 1},
    {306, 2, {{1710.0, 1755.0}, {1850.0, 1910.0}}, {"2100 MHz", "1900 MHz"}, 64, 1},
    {307, 1, {{2500.0, 2570.0}}, {"2600 MHz"}, 64, 1},
    {308, 2, {{703.0, 748.0}, {825.0, 845.0}}, {"700MHz Low", "700MHz High"}, 64, 1},
    {999, 2, {{701.0, 716.0}, {776.0, 789.0}}, {"700 Low", "700 High"}, 16, -1},
};

struct TestPointRow {
    int id;
    bool needCal;
    double f1, f2, imFrequency;
    int imSide;
};

const TestPointRow kTestPoint[] = {
    {301, true, 760.0, 733.0, 706.0, 0},
    {302, true, 815.0, 791.0, 839.0, 1},
    {303, true, 864.0, 890.0, 838.0, 0},
    {304, true, 930.0, 970.0, 890.0, 0},
    {305, true, 1810.0, 1870.0, 1750.0, 0},
    {306, true, 1990.0, 1930.0, 1870.0, 0},
    {307, false, 2625.0, 2690.0, 2560.0, 0},
    {308, true, 800.0, 760.0, 720.0, 0},
    {999, true, 728.0, 753.0, 703.0, 0},
};

struct SweepAxisRow {
    int id;
    double minRx, maxRx, step;
};

const SweepAxisRow kSweepAxis[] = {
    {301, 698.0, 798.0, 1.0},   {302, 832.0, 862.0, 1.0},   {303, 824.0, 849.0, 0.2},
    {304, 880.0, 915.0, 0.2},   {305, 1730.0, 1955.0, 1.0}, {306, 1710.0, 1910.0, 1.0},
    {307, 2500.0, 2570.0, 0.2}, {308, 703.0, 845.0, 1.0},   {999, 701.0, 789.0, 0.2},
};

struct DasRow {
    int id;
    int tone;
    double toneFreq;
    Range toneRange;
    double rxFreq;
};

const DasRow kDas[] = {
    {301, 1, 760.0, {745.6, 769.4}, 706.0},    {302, 1, 815.0, {811.0, 821.0}, 839.0},
    {303, 2, 890.0, {881.0, 894.0}, 835.0},    {304, 2, 970.0, {951.6, 980.0}, 890.0},
    {305, 2, 1860.0, {1855.0, 1880.4}, 1770.0}, {306, 1, 1980.0, {1965.4, 1995.0}, 1880.0},
    {307, 1, 2630.0, {2620.0, 2644.0}, 2535.0}, {308, 2, 760.0, {758.0, 776.0}, 730.0},
};

struct DistanceRow {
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

const DistanceRow kDistance[] = {
    {301, 2, 733.0, 1, 698.0, 0.2, 112, 698.0, 0.2, 121, false},
    {302, 2, 791.0, 1, 832.2, 0.4, 47, 832.0, 0.2, 151, false},
    {303, 1, 864.0, 2, 834.0, 0.2, 62, 824.0, 0.2, 126, false},
    {304, 2, 965.0, 1, 885.0, 0.4, 52, 880.0, 0.4, 88, false},
    {305, 2, 1880.0, 1, 1730.0, 0.4, 137, 1710.0, 0.4, 187, false},
    {306, 2, 1932.6, 1, 1710.2, 0.4, 112, 1850.0, 0.4, 151, false},
    {307, 2, 2690.0, 1, 2550.0, 0.4, 50, 2500.0, 0.4, 176, false},
    {308, 1, 807.0, 2, 709.0, 0.4, 90, 703.0, 0.2, 226, true},
};

struct CableLossRow {
    int id;
    double start, stop;
    int points;
};

const CableLossRow kCableLoss[] = {
    {301, 698.0, 722.0, 25},    {302, 832.0, 862.0, 31},    {303, 824.0, 846.4, 23},
    {304, 880.0, 915.0, 36},    {305, 1710.0, 1785.0, 76},  {306, 1850.0, 1910.0, 61},
    {307, 2500.0, 2570.0, 71},  {308, 703.0, 748.0, 46},
};

// Receive plan of the older distance screens.
struct OldDistanceRow {
    int id;
    Range rxBand;
    double minStep, stepIncrement, step;
};

const OldDistanceRow kOldDistancePim[] = {
    {301, {698.0, 720.4}, 0.2, 0.2, 0.2},
    {302, {832.2, 851.0}, 0.4, 0.4, 0.4},
    {308, {758.0, 776.4}, 0.2, 0.2, 0.1},
    {999, {776.0, 789.0}, 0.2, 0.2, 0.2},
};

struct OldDistanceTonesRow {
    int id;
    int fixedTone, sweptTone;
    double fixedFreq;
};

const OldDistanceTonesRow kOldDistancePimTones[] = {
    {301, 2, 1, 733.0},
    {302, 2, 1, 791.0},
    {308, 1, 2, 807.0},
    {999, 1, 2, 763.0},
};

const OldDistanceRow kOldDistanceFault[] = {
    {301, {698.0, 722.0}, 0.2, 0.2, 0.2},
    {308, {703.0, 748.0}, 0.2, 0.2, 0.2},
};

// Distance-to-PIM rule: whether the receive frequency rises with the point
// index (else it falls from the top of the range), and whether the stepped
// tone is the fixed tone's mirror 2F - rx (else half way, (rx + F) / 2).
struct DistanceRule {
    int id;
    bool rising;
    bool mirrored;
};

const DistanceRule kDistanceRules[] = {
    {301, true, true},   {302, false, false}, {303, false, true},  {304, false, false},
    {305, false, false}, {306, false, true},  {307, false, false}, {308, true, false},
};

template <typename Row, size_t N>
const Row* FindRow(const Row (&rows)[N], int id)
{
    for (const Row& row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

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

void ApplyIdentity(const IdentityRow& row)
{
    Gp_Hardware->Model = row.model;
    Gp_Hardware->PATempMonitor = 1;
    Gp_Hardware->IM_EitherSide = row.imEitherSide;
    Gp_Hardware->ACPowerLimitOn = row.acPowerLimitOn;
    Gp_Hardware->ACPowerTxLimit = 43;
    if (row.setupExt)
        MODSPC_SetupFileExt = QString::fromLatin1(row.setupExt);
    if (Gp_VSWR)
        Gp_VSWR->Enabled = true;
}

void ApplyGenerator(Generator& gen, const GeneratorRow& row)
{
    gen.NumberOfBands = row.bands;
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

void ApplyReceiver(Receiver& rx, const ReceiverRow& row)
{
    rx.NumberOfBands = row.bands;
    for (int i = 0; i < row.bands; ++i) {
        rx.BandMinFreq[i] = row.band[i].min;
        rx.BandMaxFreq[i] = row.band[i].max;
        rx.BandName[i] = row.name[i];
    }
    rx.DefaultNOS = row.defaultNOS;
    rx.MinRSSI = -140.0;
    rx.MaxRSSI = -60.0;
    rx.NOS_Selectable = 1;
    if (row.hasFwdRevPower >= 0)
        rx.HasFwdRevPower = row.hasFwdRevPower;
}

void ApplyTestPoint(PimTestPoint& tp, const TestPointRow& row)
{
    tp.NeedCal = row.needCal;
    tp.F1 = row.f1;
    tp.F2 = row.f2;
    tp.TargetTxPower = 43.0;
    tp.IMFrequency = row.imFrequency;
    tp.IM = 3;
    tp.IM_Side = row.imSide;
}

void ApplySweepAxis(PIMSweep2_Form& form, const SweepAxisRow& row)
{
    form.MinRxFreq = row.minRx;
    form.MaxRxFreq = row.maxRx;
    form.FreqStep = row.step;
}

void ApplyDasTx(DAS_Tx_Form& form, const DasRow& row)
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

void ApplyDistance(DTX_Form& form, const DistanceRow& row)
{
    form.DTP_FixedTone = row.dtpFixedTone;
    form.DTP_FixedToneFreq = row.dtpFixedFreq;
    form.DTP_SteppedTone = row.dtpSteppedTone;
    form.DTP_StartFreq = row.dtpStart;
    form.DTP_FreqStep = row.dtpStep;
    form.DTP_NumberOfSteps = row.dtpSteps;
    form.DTF_Tone = 2;
    form.DTF_StartFreq = row.dtfStart;
    form.DTF_FreqStep = row.dtfStep;
    form.DTF_NumberOfPoints = row.dtfPoints;
    form.DTF_InvertPhase = row.dtfInvertPhase;
}

void ApplyCableLoss(CLoss_Form& form, const CableLossRow& row)
{
    form.Tone = 2;
    form.StartFreq = row.start;
    form.StopFreq = row.stop;
    form.FreqStep = 1.0;
    form.NumberOfPoints = row.points;
}

// Both older distance screens hold the same receive-plan members.
template <typename Form>
void ApplyOldDistance(Form& form, const OldDistanceRow& row)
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
template <typename Object, typename Row, size_t N, typename Apply>
void ApplyRow(Object* object, const Row (&rows)[N], int id, Apply apply)
{
    const Row* row = FindRow(rows, id);
    if (object && row)
        apply(*object, *row);
}

// ---- The PIM sweep plan.

struct PlannedSweep {
    int fixedTone;
    double fixedFreq;
    int sweptTone;
    double start, stop;
    double rxMin, rxMax;
    int trace;
    double level1, level2;
};

// Writes the sweeps into the plan's first entries; later entries stay.
void WritePlan(PIMSweep2_Form& form, std::initializer_list<PlannedSweep> sweeps)
{
    int i = 0;
    for (const PlannedSweep& s : sweeps) {
        form.FixedTone[i] = s.fixedTone;
        form.FixedFreq[i] = s.fixedFreq;
        form.SweptTone[i] = s.sweptTone;
        form.SweepStart[i] = s.start;
        form.SweepStop[i] = s.stop;
        form.SweepStep[i] = form.FreqStep;
        form.RxWindowMin[i] = s.rxMin;
        form.RxWindowMax[i] = s.rxMax;
        form.TraceNumber[i] = s.trace;
        form.LevelFreq1[i] = s.level1;
        form.LevelFreq2[i] = s.level2;
        ++i;
    }
    form.SweepCount = i;
}

// Receive bands of the axis ends: 0, 1, or -1 for neither.
struct BandChoice {
    int low, high;
    bool is(int l, int h) const { return low == l && high == h; }
};

BandChoice AxisBands(const PIMSweep2_Form& form, bool print)
{
    BandChoice c{-1, -1};
    if (Gp_Receiver) {
        c.low = Gp_Receiver->GetFreqBandOfFreq(form.MinRxFreq);
        c.high = Gp_Receiver->GetFreqBandOfFreq(form.MaxRxFreq);
    }
    if (print)
        printf("Bl = %d, Bh = %d\n", c.low, c.high);
    return c;
}

// A model with one plan whose receive window is the whole axis.
int WriteAxisPlan(int fixedTone, double fixedFreq, int sweptTone, double start, double stop,
                  double level1, double level2)
{
    if (PIMSweep2_Form* f = Gp_PIMSweep2_Form)
        WritePlan(*f, {{fixedTone, fixedFreq, sweptTone, start, stop, f->MinRxFreq, f->MaxRxFreq, 1,
                        level1, level2}});
    return 0;
}

} // namespace

int MODSPC_LoadModelInfo()
{
    ApplyCommonValues();

    const int id = CurrentHardwareID();
    const IdentityRow* identity = FindRow(kIdentity, id);
    if (!identity)
        return -1;

    ApplyIdentity(*identity);
    printf("MODSPC_LoadModelInfo(): HardwareID = %d, Model = %s\n", id, identity->model);

    ApplyRow(Gp_Generator, kGenerator, id, ApplyGenerator);
    ApplyRow(Gp_Receiver, kReceiver, id, ApplyReceiver);
    ApplyRow(Gp_LastPIMTestPoint, kTestPoint, id, ApplyTestPoint);
    ApplyRow(Gp_PIMSweep2_Form, kSweepAxis, id, ApplySweepAxis);
    ApplyRow(Gp_DAS_Tx_Form, kDas, id, ApplyDasTx);
    ApplyRow(Gp_DAS_Rx_Form, kDas, id, [](DAS_Rx_Form& f, const DasRow& r) { f.RxFreq = r.rxFreq; });
    ApplyRow(Gp_DTX_Form, kDistance, id, ApplyDistance);
    ApplyRow(Gp_CLoss_Form, kCableLoss, id, ApplyCableLoss);
    ApplyRow(Gp_PIMvsDistance_Form, kOldDistancePim, id, ApplyOldDistance<PIMvsDistance_Form>);
    ApplyRow(Gp_PIMvsDistance_Form, kOldDistancePimTones, id,
             [](PIMvsDistance_Form& f, const OldDistanceTonesRow& r) {
                 f.FixedTone = r.fixedTone;
                 f.SweptTone = r.sweptTone;
                 f.FixedToneFreq = r.fixedFreq;
             });
    ApplyRow(Gp_RLossVsDistance_Form, kOldDistanceFault, id,
             [](RLossVsDistance_Form& f, const OldDistanceRow& r) {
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

int MODSPC_PIMSweep2_Form_ConfigSweepFreq_301()
{
    PIMSweep2_Form* f = Gp_PIMSweep2_Form;
    if (!f)
        return 0;
    const BandChoice b = AxisBands(*f, true);
    const PlannedSweep lowBand{2, 733.0, 1, 745.6, 769.4, 698.0, 722.0, 1, 750.0, 733.0};
    if (b.is(0, 0))
        WritePlan(*f, {lowBand});
    else if (b.is(0, 1))
        WritePlan(*f, {lowBand, {2, 733.0, 1, 745.6, 769.4, 779.6, 798.0, 2, 750.0, 733.0}});
    else if (b.is(1, 1))
        WritePlan(*f, {{2, 733.0, 1, 745.0, 769.4, 779.6, 798.0, 1, 750.0, 733.0}});
    return 0;
}

int MODSPC_PIMSweep2_Form_ConfigSweepFreq_302()
{
    return WriteAxisPlan(2, 791.0, 1, 811.0, 821.0, 815.0, 791.0);
}

int MODSPC_PIMSweep2_Form_ConfigSweepFreq_303()
{
    return WriteAxisPlan(1, 864.0, 2, 881.6, 894.0, 890.0, 870.0);
}

int MODSPC_PIMSweep2_Form_ConfigSweepFreq_304()
{
    return WriteAxisPlan(2, 965.0, 1, 925.0, 935.4, 950.0, 925.0);
}

int MODSPC_PIMSweep2_Form_ConfigSweepFreq_305()
{
    PIMSweep2_Form* f = Gp_PIMSweep2_Form;
    if (!f)
        return 0;
    const BandChoice b = AxisBands(*f, false);
    const double lo = f->MinRxFreq, hi = f->MaxRxFreq;
    if (b.is(0, 0))
        WritePlan(*f, {{2, 1880.0, 1, 1805.0, 1832.4, lo, hi, 1, 1880.0, 1860.0}});
    else if (b.is(0, 1))
        WritePlan(*f, {{2, 1880.0, 1, 1805.0, 1832.5, lo, 1784.8, 1, 1880.0, 1860.0},
                       {1, 1805.0, 2, 1855.0, 1880.0, 1920.0, hi, 2, 1880.0, 1860.0}});
    else if (b.is(1, 1))
        WritePlan(*f, {{1, 1805.0, 2, 1855.0, 1880.0, lo, hi, 1, 1880.0, 1960.0}});
    return 0;
}

int MODSPC_PIMSweep2_Form_ConfigSweepFreq_306()
{
    PIMSweep2_Form* f = Gp_PIMSweep2_Form;
    if (!f)
        return 0;
    const BandChoice b = AxisBands(*f, true);
    const double lo = f->MinRxFreq, hi = f->MaxRxFreq;
    const PlannedSweep lowBand{2, 1932.6, 1, 2110.2, 2155.0, lo, hi, 1, 1932.6, 2140.0};
    if (b.is(0, 0))
        WritePlan(*f, {lowBand});
    else if (b.is(0, 1))
        WritePlan(*f, {lowBand, {1, 1990.0, 2, 1930.0, 1945.0, lo, hi, 2, 1930.0, 1970.0}});
    else if (b.is(1, 1))
        WritePlan(*f, {{1, 1990.0, 2, 1930.0, 1945.0, lo, hi, 1, 1930.0, 1970.0}});
    return 0;
}

int MODSPC_PIMSweep2_Form_ConfigSweepFreq_307()
{
    return WriteAxisPlan(2, 2690.0, 1, 2620.0, 2630.0, 2625.0, 2690.0);
}

int MODSPC_PIMSweep2_Form_ConfigSweepFreq_308()
{
    PIMSweep2_Form* f = Gp_PIMSweep2_Form;
    if (!f)
        return 0;
    const BandChoice b = AxisBands(*f, true);
    const PlannedSweep lowBand{1, 807.0, 2, 758.0, 776.0, 709.0, 745.0, 1, 750.0, 733.0};
    if (b.is(0, 0))
        WritePlan(*f, {lowBand});
    else if (b.is(0, 1))
        WritePlan(*f, {lowBand, {2, 758.0, 1, 791.6, 801.4, 825.2, 844.8, 2, 750.0, 733.0}});
    else if (b.is(1, 1))
        WritePlan(*f, {{2, 758.0, 1, 791.6, 801.4, 825.2, 844.8, 1, 750.0, 733.0}});
    return 0;
}

int MODSPC_PIMvsDistance_CalculateTxAndRxFreq(int i, double* rx, double* tx, double start,
                                              double step, double fixedTx)
{
    if (const DistanceRule* rule = FindRow(kDistanceRules, CurrentHardwareID())) {
        const int n = Gp_DTX_Form ? Gp_DTX_Form->DTP_NumberOfSteps : 0;
        *rx = start + (rule->rising ? i : n - i) * step;
        *tx = rule->mirrored ? 2 * fixedTx - *rx : (*rx + fixedTx) / 2;
    }
    printf("RxFreq = %.1f, FixedTxFreq = %.1f, TxFreq = %.1f\n", *rx, fixedTx, *tx);
    return 0;
}
