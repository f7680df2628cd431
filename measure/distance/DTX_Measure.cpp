// The two measurement halves of the distance screen on the GUI thread: the
// distance-to-PIM sweep and its reference, the distance-to-fault sweep and its
// one-port calibration, the transform into distance and the cable-loss
// correction. Each point's requests and its storing run under the
// application lock; boxes and event processing run without it.
#include "measure/distance/DTX_Form.h"

#include "core/Global.h"
#include "foundation/DMath.h"
#include "foundation/Generator.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "foundation/Status.h"
#include "foundation/StepRunner.h"
#include "instrument/Hardware.h"
#include "instrument/IconBar.h"
#include "instrument/PowerIcons.h"
#include "measure/distance/DistanceEngine.h"
#include "measure/distance/ReflectionSweep.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/MessageWithCancelButton_Form.h"

#include <QEventLoop>
#include <QMutexLocker>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The progress box of one sweep: no parent, modal, Cancel only raises the flag.
std::unique_ptr<MessageWithCancelButton_Form> progressBox(const char* message, int max)
{
    auto box = std::make_unique<MessageWithCancelButton_Form>(nullptr, "DTX Progress", true);
    box->SetMessage(message);
    box->SetExitOnCancel(false);
    box->SetPrograssMax(max);
    box->SetProgressState(0);
    box->show();
    return box;
}

QString pointText(int i, int n)
{
    return QString("Taking Data: Point %1 of %2").arg(i + 1).arg(n);
}

}  // namespace

// ---- Shared -------------------------------------------------------------------------

bool DTX_Form::dtpPlanned() const
{
    return DTP_NumberOfSteps > 0 && DTP_NumberOfSteps < DIST_VectorCapacity;
}

bool DTX_Form::dtfPlanned() const
{
    return DTF_NumberOfPoints > 0 && DTF_NumberOfPoints <= VNA_CalTracePoints;
}

bool DTX_Form::claimed(const DistanceSweepClaim& claim)
{
    if (claim.claimed())
        return true;
    if (DTX_SweepOwner() == DistanceSweepOwner::Remote)
        warn("Busy", "A remote sweep is running.");
    else
        std::printf("DTX_Form: a distance sweep is already running\n");
    return false;
}

void DTX_Form::computeTimes()
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    CalculateTimePointFromDistance(Graph_StartDistance, AntennaDistance, CableRelVolocity, &StartTime);
    CalculateTimePointFromDistance(Graph_EndDistance, AntennaDistance, CableRelVolocity, &EndTime);
}

DTX_SweepParams DTX_Form::sweepParams() const
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    DTX_SweepParams p;
    p.dtpFixedTone = DTP_FixedTone;
    p.dtpFixedToneFreq = DTP_FixedToneFreq;
    p.dtpSteppedTone = DTP_SteppedTone;
    p.dtpStartFreq = DTP_StartFreq;
    p.dtpFreqStep = DTP_FreqStep;
    p.dtpSteps = DTP_NumberOfSteps;
    p.txPower = DTP_TxPowerLevel;
    p.txRxRule = TxRxFreqRule;
    p.dtfTone = DTF_Tone;
    p.dtfStartFreq = DTF_StartFreq;
    p.dtfFreqStep = DTF_FreqStep;
    p.dtfPoints = DTF_NumberOfPoints;
    p.invertPhase = DTF_InvertPhase;
    p.timePoints = NumberOfTimePoints;
    p.startTime = StartTime;
    p.endTime = EndTime;
    p.velocity = CableRelVolocity;
    p.antenna = DisplayAntenna;
    p.antennaDistance = AntennaDistance;
    p.lossPer100m = CableLossPer100Meters;
    return p;
}

int DTX_Form::CalculateTimePointFromDistance(double d, double A, double Vp, double* t)
{
    DTX_SweepParams p;
    p.antenna = DisplayAntenna;
    p.antennaDistance = A;
    p.velocity = Vp;
    *t = DTX_TimeOfDistance(d, p);
    return 0;
}

int DTX_Form::Convert_TimeToDistance(Vector_Time* in, Vector_Distance* out, double, double A)
{
    DTX_SweepParams p = sweepParams();
    p.antennaDistance = A;
    DTX_TimeToDistance(*in, p, out);
    return 0;
}

void DTX_Form::stopTransmit()
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    if (Gp_Generator)
        Gp_Generator->TurnOff();
    RF_On = false;
}

int DTX_Form::dtpTransmitCheck()
{
    if (STATUS_PAsTempShutDown_Alarm)
        return 1;
    // The status bar's hot-power rule, judged at this screen's own power.
    const PA_Temp_Icon* icon = Gp_IconBar ? Gp_IconBar->PATempIcon : nullptr;
    if (icon && icon->HotPowerCheck && STATUS_PAsTemp >= icon->HotTempLimit && DTP_TxPowerLevel > icon->HotPowerLimit)
        return 2;
    if (Gp_Hardware && Gp_Hardware->TestForNoTxOnACPower() == 1)
        return 3;
    if (Gp_Receiver && Gp_Receiver->VSWR_Alarm)
        return 4;
    return 0;
}

int DTX_Form::dtpReadPoint(int i, double* mag, double* rad, double* dBm)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    double rx = 0.0, tx = 0.0;
    if (TxRxFreqRule)
        TxRxFreqRule(i, &rx, &tx, DTP_StartFreq, DTP_FreqStep, DTP_FixedToneFreq);
    if (Gp_Generator->SetFreq(DTP_SteppedTone, tx) != 0 || Gp_Receiver->SetFrequency(rx) != 0)
        return -1;
    if (Gp_Receiver->GetRSSI_Mag_Rad(mag, rad) != 0)
        return -1;
    *dBm = DMATH_Mag2dB(*mag);
    std::printf("Reading point %d, Reading dB = %f (Mag = %f) ang = %f Rad\n", i, *dBm, *mag, *rad);
    return 0;
}

// ---- Distance to PIM -------------------------------------------------------------

void DTX_Form::runLocal(DTX_HalfSweep& sweep, MessageWithCancelButton_Form* box)
{
    // The sweep runs on a worker, one point per step; this thread stays in
    // the progress box's loop, turns the points into progress and passes the
    // box's Cancel on as the flag the next step reads.
    std::atomic<bool> cancel{false};
    sweep.Cancelled = [&cancel] { return cancel.load(); };
    const int n = sweep.Half_() == DTX_HalfSweep::Half::Pim ? sweep.Params().dtpSteps : sweep.Points();
    QEventLoop loop;
    StepRunner runner;
    if (box) {
        sweep.PointRead = [&runner, box, n](int i) {
            runner.Post([box, i, n] {
                box->SetMessage(pointText(i + 1, n));
                box->SetProgressState(i + 2);
            });
        };
    }
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (box && box->Cancelled)
            cancel = true;
    });
    poll.start();
    if (box) {
        box->SetMessage(pointText(0, n));
        box->SetProgressState(1);
    }
    if (!runner.Start([&sweep] { return sweep.Step(); }, [&loop] { loop.quit(); }))
        return;
    loop.exec();
    runner.Wait();
}

int DTX_Form::DTP_TakeData(Vector_FreqComplex* out)
{
    if (!Gp_Generator || !Gp_Receiver)
        return -1;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        Gp_Receiver->VSWR_Alarm = false;
    }
    const DTX_SweepParams params = sweepParams();
    const int N = params.dtpSteps;
    auto box = progressBox("Taking Data", N);
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        RF_On = true;
    }
    UpdateButtons();
    DTX_HalfSweep sweep(DTX_HalfSweep::Half::Pim, params, Gp_Generator, Gp_Receiver);
    sweep.CancelAfterCheck = true;
    sweep.TransmitCheck = [this] {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        return dtpTransmitCheck();
    };
    runLocal(sweep, box.get());
    {
        // The sweep has switched the transmitter off however it ended.
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        RF_On = false;
        out->NumberOfPoints = N;
        for (int i = 0; i < sweep.PointsRead() && i < DIST_VectorCapacity; ++i)
            out->Points[i].Value = sweep.Pim.Points[i].Value;
    }
    box->hide();
    UpdateButtons();
    switch (sweep.Result()) {
    case DTX_HalfSweep::Outcome::Done:
        return 0;
    case DTX_HalfSweep::Outcome::Cancelled:
        return -2;
    case DTX_HalfSweep::Outcome::HighPim:
        warn("HIGH PIM DETECTED!",
             "HIGH PIM DETECTED!  Measurement Aborted!\nTry lowering TX Power to measure distance to PIM.");
        return -3;
    case DTX_HalfSweep::Outcome::Refused:
        switch (sweep.Refusal()) {
        case 1:
            REFL_ShowTooHot();
            return -1;
        case 3:
            return -5;
        case 4: {
            warn("VSWR Too High !!! ", "VSWR is too high !!! Tx shut down.\nPlease Fix problem or lower Tx Power!!");
            QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
            Gp_Receiver->VSWR_Alarm = false;
            return -4;
        }
        default:
            return -1;
        }
    default:
        REFL_ShowHardwareError();
        return -1;
    }
}

int DTX_Form::dtpCalibrationRefused()
{
    if (!REFL_CheckPlan(dtpPlanned()))
        return -1;
    switch (dtpTransmitCheck()) {
    case 1:
        REFL_ShowTooHot();
        return -1;
    case 2:
        warn("PAs Too Hot", "Unit is too hot !!!\n Above 50 deg C, Maximum Tx Power is 43dBm !!");
        return -1;
    case 3:
        return -10;
    default:
        return 0;
    }
}

int DTX_Form::dtpTakeReference()
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DTP_Calibrated = false;
        DTP_HaveValidData = false;
    }
    UpdateScreen();
    if (DTP_TakeData(&DTP_CalData) != 0)
        return -1;
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    DTP_CalData.Copy(&DTP_RawData);
    DTP_ProcessData();
    DTP_Calibrated = true;
    DTP_HaveValidData = true;
    return 0;
}

int DTX_Form::DTP_Calibrate()
{
    if (const int refused = dtpCalibrationRefused())
        return refused;
    warn("Calibrating", "Connect PIM Std and PIM load to output for Cal.");
    return dtpTakeReference();
}

int DTX_Form::DTP_CorrectData()
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    return DTX_CorrectPim(DTP_RawData, DTP_CalData, &DTP_CorrectedData);
}

int DTX_Form::DTP_ProcessData()
{
    return processPim(sweepParams());
}

int DTX_Form::processPim(const DTX_SweepParams& p)
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    return Data.ProcessPim(p);
}

int DTX_Form::DTP_GetNewReadingAndProcess()
{
    if (!REFL_CheckPlan(dtpPlanned()))
        return -1;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DTP_HaveValidData = false;
    }
    if (DTP_TakeData(&DTP_RawData) != 0)
        return -1;
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    // A reference of another length cannot correct this sweep: no data.
    if (DTP_ProcessData() != 0) {
        std::printf("DTX_Form::DTP_GetNewReadingAndProcess(): reference and sweep differ in length\n");
        return -1;
    }
    DTP_HaveValidData = true;
    return 0;
}

// ---- Distance to fault -------------------------------------------------------------

int DTX_Form::dtfReadPoint(int i, double f, float out[2])
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    if (Gp_Generator->SetFreq(DTF_Tone, f) != 0 || Gp_Receiver->SetFrequency(f) != 0)
        return -1;
    double mag = 0.0, rad = 0.0;
    if (Gp_Receiver->GetS11_Mag_Rad(&mag, &rad) != 0)
        return -1;
    out[0] = float(mag);
    out[1] = float(DTF_InvertPhase ? -rad : rad);
    std::printf("RLossVsDistance_Form::GetFreqReadingsMagRad(..)[826] Point: %d,  Freq = %f, dB = %f, RAD = %.1f\n", i,
                f, DMATH_Mag2dB(mag), rad);
    return 0;
}

int DTX_Form::DTF_TakeData(float out[][2], int, int samples, bool showProgress, bool)
{
    if (!Gp_Generator || !Gp_Receiver)
        return -6;
    const DTX_SweepParams params = sweepParams();
    std::unique_ptr<MessageWithCancelButton_Form> box;
    if (showProgress)
        box = progressBox("Taking Distance To Fault Data", params.dtfPoints);
    DTX_HalfSweep sweep(DTX_HalfSweep::Half::Fault, params, Gp_Generator, Gp_Receiver, samples);
    runLocal(sweep, box.get());
    for (int i = 0; i < sweep.PointsRead(); ++i) {
        out[i][0] = sweep.Fault[size_t(i) * 2];
        out[i][1] = sweep.Fault[size_t(i) * 2 + 1];
    }
    if (box)
        box->hide();
    switch (sweep.Result()) {
    case DTX_HalfSweep::Outcome::Done:
        return 0;
    case DTX_HalfSweep::Outcome::Cancelled:
        return -2;
    default: {
        {
            QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
            RF_On = false;
        }
        REFL_ShowHardwareError();
        return -6;
    }
    }
}

void DTX_Form::dtfStoreStandard(int which, const float in[][2])
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    Data.StoreStandard(which, in, DTF_NumberOfPoints);
}

void DTX_Form::dtfComputeTerms()
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    Data.ComputeFaultTerms(DTF_NumberOfPoints);
}

int DTX_Form::DTF_Calibrate()
{
    std::printf("int DTX_Form::DTF_Calibrate()\n");
    if (!REFL_CheckPlan(dtfPlanned()))
        return -1;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        DTF_Calibrated = false;
    }
    UpdateScreen();
    std::vector<float> buffer(size_t(DTF_NumberOfPoints) * 2);
    auto* sweep = reinterpret_cast<float(*)[2]>(buffer.data());
    struct Standard {
        const char* prompt;
        int failure;
    };
    const Standard standards[3] = {{"Connect Load Std.", -4}, {"Connect Open Std.", -2}, {"Connect Short Std.", -3}};
    for (int s = 0; s < 3; ++s) {
        warn("Calibrating", standards[s].prompt);
        if (DTF_TakeData(sweep, 1, 64, true, true) != 0)
            return standards[s].failure;
        dtfStoreStandard(s, sweep);
    }
    dtfComputeTerms();
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    DTF_Calibrated = true;
    return 0;
}

void DTX_Form::dtfCorrect(const float in[][2])
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    DTX_CorrectFault(DTF_CalTrace, in, DTF_NumberOfPoints, &DTF_CorrectedData);
}

void DTX_Form::processFault(const DTX_SweepParams& p, const float in[][2])
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    Data.ProcessFault(p, in);
}

int DTX_Form::DTF_GetNewReadingAndProcess()
{
    if (!REFL_CheckPlan(dtfPlanned()))
        return -1;
    std::vector<float> buffer(size_t(DTF_NumberOfPoints) * 2);
    auto* sweep = reinterpret_cast<float(*)[2]>(buffer.data());
    if (DTF_TakeData(sweep, 1, 64, true, true) != 0)
        return -1;
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    dtfCorrect(sweep);
    DTF_HaveValidData = true;
    DTF_ProcessData();
    DTF_CorrectForCableLoss();
    return 0;
}

int DTX_Form::DTF_ProcessData()
{
    const DTX_SweepParams p = sweepParams();
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    DTX_Transform(DTF_CorrectedData, p.dtfPoints, p.dtfFreqStep, p, &DTF_TimeData);
    DTX_TimeToDistance(DTF_TimeData, p, &DTF_DistanceData);
    return 0;
}

int DTX_Form::DTF_CorrectForCableLoss()
{
    const DTX_SweepParams p = sweepParams();
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    DTX_CorrectForCableLoss(&DTF_DistanceData, p);
    return 0;
}
