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
#include "instrument/Hardware.h"
#include "instrument/IconBar.h"
#include "instrument/PowerIcons.h"
#include "measure/distance/FreqToTime_V3.h"
#include "measure/distance/ReflectionSweep.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/MessageWithCancelButton_Form.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr double kC = 299792458.0;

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
    QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
    CalculateTimePointFromDistance(Graph_StartDistance, AntennaDistance, CableRelVolocity, &StartTime);
    CalculateTimePointFromDistance(Graph_EndDistance, AntennaDistance, CableRelVolocity, &EndTime);
}

int DTX_Form::CalculateTimePointFromDistance(double d, double A, double Vp, double* t)
{
    if (!DisplayAntenna || d <= A)
        *t = 2.0 * d / (Vp * kC);
    else
        *t = 2.0 * (A / (Vp * kC) + (d - A) / kC);
    return 0;
}

int DTX_Form::Convert_TimeToDistance(Vector_Time* in, Vector_Distance* out, double, double A)
{
    const double Vp = CableRelVolocity;
    out->NumberOfPoints = std::clamp(in->NumberOfPoints, 0, DIST_VectorCapacity);
    for (int i = 0; i < out->NumberOfPoints; ++i) {
        Point_Distance& p = out->Points[i];
        p.Value = in->Points[i].Value;
        p.DistUnits = DIST_Meters;
        double x = in->Points[i].Time * kC * Vp * 0.5;
        if (DisplayAntenna && x > A)
            x = A + (x - A) / Vp;
        p.Distance = x;
    }
    return 0;
}

void DTX_Form::stopTransmit()
{
    QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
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
    QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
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

int DTX_Form::DTP_TakeData(Vector_FreqComplex* out)
{
    if (!Gp_Generator || !Gp_Receiver)
        return -1;
    {
        QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
        Gp_Receiver->VSWR_Alarm = false;
    }
    const int N = DTP_NumberOfSteps;
    auto box = progressBox("Taking Data", N);
    letEventsRun();
    {
        QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
        Gp_Generator->SetTxLevel(1, DTP_TxPowerLevel);
        Gp_Generator->SetTxLevel(2, DTP_TxPowerLevel);
        Gp_Generator->SetFreq(DTP_FixedTone, DTP_FixedToneFreq);
        RF_On = true;
    }
    UpdateButtons();
    {
        QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
        Gp_Generator->TurnOn();
        out->NumberOfPoints = N;
    }
    // Ends the sweep: transmitter off, box gone, buttons refreshed, then the
    // message (if any) and the code.
    auto end = [&](int code, const char* caption, const char* text) {
        stopTransmit();
        box->hide();
        UpdateButtons();
        if (text)
            warn(caption, text);
        return code;
    };
    for (int i = 0; i <= N; ++i) {
        switch (dtpTransmitCheck()) {
        case 1:
            end(-1, nullptr, nullptr);
            REFL_ShowTooHot();
            return -1;
        case 2:
            return end(-1, nullptr, nullptr);
        case 3:
            return end(-5, nullptr, nullptr);
        case 4: {
            const int rc = end(-4, "VSWR Too High !!! ", "VSWR is too high !!! Tx shut down.\nPlease Fix problem or lower Tx Power!!");
            QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
            Gp_Receiver->VSWR_Alarm = false;
            return rc;
        }
        default:
            break;
        }
        if (box->Cancelled)
            return end(-2, nullptr, nullptr);
        box->SetMessage(pointText(i, N));
        box->SetProgressState(i + 1);
        letEventsRun();
        double mag = 0.0, rad = 0.0, dBm = 0.0;
        if (dtpReadPoint(i, &mag, &rad, &dBm) != 0) {
            end(-1, nullptr, nullptr);
            REFL_ShowHardwareError();
            return -1;
        }
        if (dBm > -60.0)
            return end(-3, "HIGH PIM DETECTED!",
                       "HIGH PIM DETECTED!  Measurement Aborted!\nTry lowering TX Power to measure distance to PIM.");
        {
            QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
            out->Points[i].Value = {mag, -rad};
        }
        letEventsRun();
    }
    return end(0, nullptr, nullptr);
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
    letEventsRun();
    {
        QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
        DTP_Calibrated = false;
        DTP_HaveValidData = false;
    }
    UpdateScreen();
    if (DTP_TakeData(&DTP_CalData) != 0)
        return -1;
    QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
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
    if (DTP_RawData.NumberOfPoints != DTP_CalData.NumberOfPoints)
        return -1;
    const int n = std::clamp(DTP_RawData.NumberOfPoints, 0, DIST_VectorCapacity);
    DTP_CorrectedData.NumberOfPoints = n;
    for (int i = 0; i < n; ++i) {
        const std::complex<double> raw = DTP_RawData.Points[i].Value;
        const std::complex<double> ref = DTP_CalData.Points[i].Value;
        DTP_CorrectedData.Points[i].Value = {raw.real(), raw.imag() - ref.imag()};
    }
    return 0;
}

namespace {

// The transform of one half's corrected sweep into time points.
void transform(const Vector_FreqComplex& in, int points, double stepMHz, int timePoints, double t0, double t1,
               Vector_Time* out)
{
    std::vector<float> freq(size_t(std::max(points, 1)) * 2, 0.0f);
    std::vector<float> time(size_t(std::max(timePoints, 1)) * 2, 0.0f);
    for (int i = 0; i < points; ++i) {
        freq[size_t(i) * 2] = float(in.Points[i].Value.real());
        freq[size_t(i) * 2 + 1] = float(in.Points[i].Value.imag());
    }
    _F2T_FreqToTimeConfig_ config{};
    config.NumberOfFreqPoints = points;
    config.FreqStep = stepMHz * 1000000.0;
    config.Window = F2T_WindowTriangle;
    config.NumberOfTimePoints = timePoints;
    config.StartTime = t0;
    config.EndTime = t1;
    config.FreqPoints = reinterpret_cast<float(*)[2]>(freq.data());
    config.TimePoints = reinterpret_cast<float(*)[2]>(time.data());
    if (F2T_DoConversion(&config) != 0) {
        out->NumberOfPoints = 0;
        return;
    }
    out->NumberOfPoints = std::clamp(timePoints, 0, DIST_VectorCapacity);
    for (int i = 0; i < out->NumberOfPoints; ++i) {
        out->Points[i].Time = time[size_t(i) * 2];
        out->Points[i].Value = time[size_t(i) * 2 + 1];
    }
}

}  // namespace

int DTX_Form::DTP_ProcessData()
{
    QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
    const int corrected = DTP_CorrectData();
    transform(DTP_CorrectedData, std::min(DTP_NumberOfSteps, DTP_CorrectedData.NumberOfPoints), DTP_FreqStep,
              NumberOfTimePoints, StartTime, EndTime, &DTP_TimeData);
    Convert_TimeToDistance(&DTP_TimeData, &DTP_DistanceData, CableRelVolocity, AntennaDistance);
    return corrected;
}

int DTX_Form::DTP_GetNewReadingAndProcess()
{
    if (!REFL_CheckPlan(dtpPlanned()))
        return -1;
    {
        QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
        DTP_HaveValidData = false;
    }
    if (DTP_TakeData(&DTP_RawData) != 0)
        return -1;
    QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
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
    QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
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
    {
        QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
        Gp_Generator->TurnOff();
    }
    const int n = DTF_NumberOfPoints;
    std::unique_ptr<MessageWithCancelButton_Form> box;
    if (showProgress)
        box = progressBox("Taking Distance To Fault Data", n);
    letEventsRun();
    {
        QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
        Gp_Generator->SetTxLevel(DTF_Tone, 40.0);
        Gp_Receiver->SetNumberOfSamples(samples);
    }
    double f = DTF_StartFreq;
    for (int i = 0; i < n; ++i) {
        if (box) {
            if (box->Cancelled) {
                box->hide();
                return -2;
            }
            box->SetMessage(pointText(i, n));
            box->SetProgressState(i + 1);
        }
        letEventsRun();
        if (dtfReadPoint(i, f, out[i]) != 0) {
            stopTransmit();
            if (box)
                box->hide();
            REFL_ShowHardwareError();
            return -6;
        }
        letEventsRun();
        f += DTF_FreqStep;
    }
    if (box)
        box->hide();
    return 0;
}

void DTX_Form::dtfStoreStandard(int which, const float in[][2])
{
    QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
    for (int i = 0; i < DTF_NumberOfPoints && i < VNA_CalTracePoints; ++i) {
        const std::complex<double> v = VNA_MagRad_To_Complex(in[i][0], in[i][1]);
        S11_3TermCalPoint& p = DTF_CalTrace.Points[i];
        (which == 0 ? p.S11l : which == 1 ? p.S11o : p.S11s) = v;
    }
}

void DTX_Form::dtfComputeTerms()
{
    QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
    for (int i = 0; i < DTF_NumberOfPoints && i < VNA_CalTracePoints; ++i) {
        DTF_CalTrace.Points[i].Calculate3TermCorrectionFactors();
        DTF_CalTrace.Points[i].Print();
    }
}

int DTX_Form::DTF_Calibrate()
{
    std::printf("int DTX_Form::DTF_Calibrate()\n");
    if (!REFL_CheckPlan(dtfPlanned()))
        return -1;
    {
        QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
        DTF_Calibrated = false;
    }
    letEventsRun();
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
        letEventsRun();
        if (DTF_TakeData(sweep, 1, 64, true, true) != 0)
            return standards[s].failure;
        dtfStoreStandard(s, sweep);
    }
    dtfComputeTerms();
    letEventsRun();
    QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
    DTF_Calibrated = true;
    return 0;
}

void DTX_Form::dtfCorrect(const float in[][2])
{
    DTF_CorrectedData.NumberOfPoints = DTF_NumberOfPoints;
    for (int i = 0; i < DTF_NumberOfPoints; ++i) {
        std::complex<double> corrected;
        DTF_CalTrace.Points[i].CorrectS11_3Term(VNA_MagRad_To_Complex(in[i][0], in[i][1]), &corrected);
        double mag = 0.0, rad = 0.0;
        VNA_Complex_To_MagRad(corrected, &mag, &rad);
        DTF_CorrectedData.Points[i].Value = {mag, rad};
    }
}

int DTX_Form::DTF_GetNewReadingAndProcess()
{
    if (!REFL_CheckPlan(dtfPlanned()))
        return -1;
    letEventsRun();
    std::vector<float> buffer(size_t(DTF_NumberOfPoints) * 2);
    auto* sweep = reinterpret_cast<float(*)[2]>(buffer.data());
    if (DTF_TakeData(sweep, 1, 64, true, true) != 0)
        return -1;
    QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
    dtfCorrect(sweep);
    DTF_HaveValidData = true;
    DTF_ProcessData();
    DTF_CorrectForCableLoss();
    return 0;
}

int DTX_Form::DTF_ProcessData()
{
    QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
    transform(DTF_CorrectedData, DTF_NumberOfPoints, DTF_FreqStep, NumberOfTimePoints, StartTime, EndTime,
              &DTF_TimeData);
    Convert_TimeToDistance(&DTF_TimeData, &DTF_DistanceData, CableRelVolocity, AntennaDistance);
    return 0;
}

int DTX_Form::DTF_CorrectForCableLoss()
{
    QMutexLocker<QRecursiveMutex> lock(&GLOBAL_AppLock);
    for (int i = 0; i < DTF_DistanceData.NumberOfPoints; ++i) {
        Point_Distance& p = DTF_DistanceData.Points[i];
        double d = p.Distance;
        if (DisplayAntenna && d > AntennaDistance)
            d = AntennaDistance;
        p.Value += 2.0 * d * CableLossPer100Meters / 100.0;
        if (p.Value > 0.0)
            p.Value = 0.0;
    }
    // Clamped here as the graph clamps it, so every output agrees whatever
    // refresh ran; a value that is not a number becomes the scale's bound.
    for (int i = 0; i < DTF_DistanceData.NumberOfPoints; ++i) {
        double& v = DTF_DistanceData.Points[i].Value;
        if (std::isnan(v))
            v = -40.25;
    }
    DTF_DistanceData.LimitValueRange(-40.25, 0.0);
    return 0;
}
