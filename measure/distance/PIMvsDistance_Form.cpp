/*
 * Measures PIM over a swept receive frequency and plots its level against distance. Start takes
 * the plan from a setup dialog and goes on to calibrate or to measure; both sweep the tones,
 * correct the readings against the calibration, transform them to time, turn time into distance
 * and plot. Each stage leaves its result in a member array, so a new unit or antenna distance
 * repeats only the last stages. Antenna and maximum distance are kept in metres and levels in dBm,
 * and both are converted for display. Array and trace work holds the application lock.
 */
#include "measure/distance/PIMvsDistance_Form.h"

#include "core/Global.h"
#include "files/LoadSaveSetting.h"
#include "files/ManageState_Form.h"
#include "foundation/Buzzer.h"
#include "foundation/Client.h"
#include "foundation/DToolBox.h"
#include "foundation/Generator.h"
#include "foundation/MeasurementEngine.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "foundation/Status.h"
#include "instrument/Hardware.h"
#include "instrument/IconBar.h"
#include "measure/distance/ConfigPIMvsDistance_Form.h"
#include "measure/distance/DistanceEngine.h"
#include "measure/distance/DistanceFormTools.h"
#include "measure/distance/DistanceSweepSlot.h"
#include "measure/distance/FreqToTime_V3.h"
#include "measure/distance/PIMvsDistanceGraph.h"
#include "measure/distance/ReflectionSweep.h"
#include "measure/pim/ConfigScale3Range_Form.h"
#include "measure/pim/PIMvsTimeConfig_Form.h"
#include "reports/Report_rpt.h"
#include "reports/TestElements_rpt.h"
#include "reportui/LabelSelect_Form.h"
#include "reportui/Report_Form.h"
#include "reportui/SectorInfo_Form.h"
#include "reportui/SiteInfo.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/FormTools.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/MessageWithCancelButton_Form.h"

#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QRecursiveMutex>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// F2T_MaxPoints is 1000 too and the transform refuses larger counts, so this bound cannot be
// raised alone.
constexpr int kMaxPoints = 1000;

void buzzerOff()
{
    if (Gp_Buzzer)
        Gp_Buzzer->TurnOff();
}

}  // namespace

std::function<int(int, double*, double*, double, double, double)> PIMvsDistance_Form::TxRxFreqRule;

// ---- Free routines -----------------------------------------------------------------

double DTP_UNITS_meters_to_feet(double x)
{
    return x * DTOOL_FeetPerMetre;
}

double DTP_UNITS_feet_to_meters(double x)
{
    return x * DTOOL_MetresPerFoot;
}

// ---- Construction and display --------------------------------------------------------

PIMvsDistance_Form::PIMvsDistance_Form(QWidget* parent, const char* name, Qt::WindowFlags)
    : frm_PIMvsDistance(parent, name, Qt::Window | Qt::FramelessWindowHint)
{
    FORM_BlankCursor(this, true);
    // Calibration is reached through the setup dialog that Start opens, not through a button of
    // its own.
    btn_Cal->hide();
    btn_F2->hide();
    btn_StartPlot->show();
    btn_StopPlot->hide();
    Graph = new PIMvsDistanceGraph(this, "PIM vs Distance Graph");
    Graph->setGeometry(QRect(QPoint(5, 5), QPoint(629, 424)));
    TestTimeDialog = new PIMvsTimeConfig_Form(this, "PIMvsTimeConfig");
    ScaleDialog = new ConfigScale3Range_Form(this, "ConfigPimSCale", true);
    // A tap on the distance axis switches between feet and metres; a tap on the level axis opens
    // the limits dialog.
    connect(Graph, &PIMvsDistanceGraph::ConfigXAxis, this, &PIMvsDistance_Form::ConfigPlot);
    connect(Graph, &PIMvsDistanceGraph::ConfigPIMAxis, this, &PIMvsDistance_Form::ConfigPIM);
    UpdateScreen();
}

PIMvsDistance_Form::~PIMvsDistance_Form()
{
    // The jobs handed to the hardware queue use the devices, which may go
    // after the screen.
    HardwareQueue::Instance().WaitFor(lastTicket_);
}

void PIMvsDistance_Form::show()
{
    // Showing the screen drops the last result, so UpdateScreen below draws an empty graph and the
    // report button stays hidden.
    HaveResult = false;
    if (Gp_IconBar) {
        Gp_IconBar->setParent(this);
        Gp_IconBar->setGeometry(QRect(QPoint(640, 5), QPoint(794, 24)));
        Gp_IconBar->show();
        Gp_IconBar->Run();
    }
    QWidget::show();
    ShowButtons();
    SetOnIndicator(0);
    buzzerOff();
    // Plain dBm limits at first; UpdateScreen at the end takes the transmit power off them when
    // the test point displays dBc.
    if (PimTestPoint* tp = Gp_LastPIMTestPoint) {
        Graph->PIMTrace->Limit1 = tp->MargIMLevel;
        Graph->PIMTrace->Limit2 = tp->PassIMLevel;
    }
    DFT_ShowingReceiveRange(&StartRxFreq, &EndRxFreq);
    UpdateScreen();
}

// Brings button texts, limits and level axis in line with the test point, then redraws the last
// result or an empty graph. Without a test point the texts show 0.0 dBm and IM 3, and limits and
// axis stay as they are.
void PIMvsDistance_Form::UpdateScreen()
{
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    const double power = tp ? tp->TargetTxPower : 0.0;
    btn_P->setText("P: " + QString::number(power, 'f', 1) + " dBm");
    if (Metric == 1)
        btn_F1->setText("Antenna: " + QString::number(AntennaDistance, 'f', 0) + " meters");
    else
        btn_F1->setText("Antenna: " + QString::number(AntennaDistance * DTOOL_FeetPerMetre, 'f', 0) + " feet");
    btn_IM->setText("IM:" + QString::number(tp ? tp->IM : 3));
    if (tp) {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        const double p = DTOOL_RoundToFloat(tp->TargetTxPower);
        Graph->PIMUnits = tp->Units;
        // In dBc everything moves down by the transmit power: at 43 dBm a limit of -77 dBm becomes
        // -120 dBc and the axis runs from -173 to -113.
        if (tp->Units == 0) {
            Graph->PIMTrace->Limit1 = tp->MargIMLevel - p;
            Graph->PIMTrace->Limit2 = tp->PassIMLevel - p;
            Graph->PIMTrace->YUnits = "dBc";
            Graph->SetYScale(1, -130.0 - p, -70.0 - p);
        } else {
            Graph->PIMTrace->Limit1 = tp->MargIMLevel;
            Graph->PIMTrace->Limit2 = tp->PassIMLevel;
            Graph->PIMTrace->YUnits = "dBm";
            Graph->SetYScale(1, -130.0, -70.0);
        }
    }
    // PlotPimVsDistance refills the trace and sets the distance axis and antenna mark itself, so
    // the steps for an empty graph are skipped.
    if (HaveResult) {
        PlotPimVsDistance(NumberOfTimePoints, DistanceData);
        return;
    }
    Graph->Clear();
    // MaxDistance and AntennaDistance are in metres, so feet need the factor and metres do not.
    const double scale = Metric == 1 ? 1.0 : DTOOL_FeetPerMetre;
    Graph->AntennaDistance = AntennaDistance * scale;
    Graph->SetXScale(0.0, MaxDistance * scale);
    Graph->Paint(QString(), 1, 0, 1);
}

// Under remote control only the Local button is left of these; the report button also needs a
// result.
void PIMvsDistance_Form::ShowButtons()
{
    const bool local = InRemote == 0;
    btn_StartPlot->setVisible(local);
    btn_StopPlot->hide();
    btn_ReportPlot->setVisible(local && HaveResult);
    btn_LoadState->setVisible(local);
    btn_Exit->setVisible(local);
    btn_Local->setVisible(!local);
}

void PIMvsDistance_Form::SetOnIndicator(int type)
{
    DFT_SetOnIndicator(PIC_RF_On, type);
}

void PIMvsDistance_Form::warn(const char* caption, const char* text)
{
    MSGBOX_Show(MsgBox::Warning, QString::fromUtf8(caption), QString::fromUtf8(text));
}

// A usable plan has a positive step, band ends in order (equal ones pass) and both tone numbers 1
// or 2. It is tested before the setup dialog opens and again when the sweep is claimed.
bool PIMvsDistance_Form::hasPlan() const
{
    return RxFreqStep > 0.0 && RxBandMaxFreq >= RxBandMinFreq && (FixedTone == 1 || FixedTone == 2) &&
           (SweptTone == 1 || SweptTone == 2);
}

// ---- Sweep -------------------------------------------------------------------------

void PIMvsDistance_Form::CalculateTxAndRxFreq(int i, double* rx, double* tx)
{
    // Without a rule rx and tx keep their old contents, so the caller has to preset them.
    if (TxRxFreqRule)
        TxRxFreqRule(i, rx, tx, StartRxFreq, RxFreqStep, FixedToneFreq);
}

// Runs one sweep and stores magnitude and phase pairs in points. Returns 0 when complete, -1 when
// refused, -2 when cancelled, -3 on high PIM and -4 on a hardware error or a missing device.
// refusalBoxes only decides whether a refusal or high PIM shows a box; the hardware error box does
// not depend on it.
int PIMvsDistance_Form::GetFreqReadingsMagRad(float (*points)[2], bool refusalBoxes)
{
    const int n = std::min(NumberOfPoints, kMaxPoints);
    Generator* gen = Gp_Generator;
    Receiver* rx = Gp_Receiver;
    if (!gen || !rx)
        return -4;
    MessageWithCancelButton_Form box(nullptr, "DTP_Progress", true);
    box.SetMessage("Taking Data");
    box.SetExitOnCancel(false);
    box.SetPrograssMax(n);
    box.show();

    // Both tones at the test point's power, the fixed one tuned and on; then
    // per point the stepped tone and the receiver tuned and the reading
    // taken, whatever the tuning answered. A reading above -65 dBm is high
    // PIM. The sweep ends with the tones off however it ends.
    DTX_SweepParams params;
    params.dtpFixedTone = FixedTone;
    params.dtpFixedToneFreq = FixedToneFreq;
    params.dtpSteppedTone = SweptTone;
    params.dtpStartFreq = StartRxFreq;
    params.dtpFreqStep = RxFreqStep;
    params.dtpSteps = n - 1;  // n points
    // Without a test point the tones run at 43 dBm.
    params.txPower = Gp_LastPIMTestPoint ? Gp_LastPIMTestPoint->TargetTxPower : 43.0;
    params.txRxRule = TxRxFreqRule;
    // The server's level comes in thousandths of a dB; a reading of exactly
    // -65.0 dBm is not taken as above the limit.
    params.dtpHighPimLimit = -65.0 + 1e-9;
    params.dtpStopOnTuneFailure = false;
    params.dtpRequireFinite = true;
    DTX_HalfSweep sweep(DTX_HalfSweep::Half::Pim, params, gen, rx);
    sweep.TransmitCheck = [] {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        return STATUS_PAsTempShutDown_Alarm ? 1 : 0;
    };
    sweep.CancelAfterCheck = true;
    SetOnIndicator(1);
    // The end's box comes while the tones go off.
    const auto endBox = [refusalBoxes](DTX_HalfSweep::Outcome how) {
        // A completed or cancelled sweep closes without a message, since the operator already
        // knows how it ended.
        switch (how) {
        case DTX_HalfSweep::Outcome::Done:
        case DTX_HalfSweep::Outcome::Cancelled:
            return REFL_Box{};
        case DTX_HalfSweep::Outcome::Refused:
            return refusalBoxes ? REFL_TooHotBox : REFL_Box{};
        case DTX_HalfSweep::Outcome::HighPim:
            return refusalBoxes ? REFL_HighPimBox : REFL_Box{};
        default:
            return REFL_HardwareErrorBox;
        }
    };
    REFL_RunInLoop(
        sweep, n, &box,
        [&box, n](int i) {
            box.SetMessage("Taking Data: Point " + QString::number(i + 1) + " of " + QString::number(n));
            box.SetProgressState(i + 1);
        },
        endBox);
    // Only the points actually read are copied. After an early end the rest of the array still
    // holds older values, so a caller must not use it unless the result is 0.
    for (int i = 0; i < sweep.PointsRead(); ++i) {
        points[i][0] = static_cast<float>(sweep.Pim.Points[i].Value.real());
        // The sign is turned because the transform subtracts index times phase step: a phase
        // falling with frequency becomes a rising one and adds up at a positive time.
        points[i][1] = static_cast<float>(-sweep.Pim.Points[i].Value.imag());
    }
    SetOnIndicator(0);
    box.hide();
    switch (sweep.Result()) {
    case DTX_HalfSweep::Outcome::Done:
        return 0;
    case DTX_HalfSweep::Outcome::Refused:
        return -1;
    case DTX_HalfSweep::Outcome::Cancelled:
        return -2;
    case DTX_HalfSweep::Outcome::HighPim:
        return -3;
    default:
        return -4;
    }
}

// The order matters: the transform fills TimeData, the conversion reads it to fill DistanceData,
// and the plot reads that.
void PIMvsDistance_Form::transformAndPlot()
{
    transform();
    ConvertTimeToDistance(NumberOfTimePoints, TimeData, DistanceData);
    Graph->Clear();
    PlotPimVsDistance(NumberOfTimePoints, DistanceData);
}

void PIMvsDistance_Form::transform()
{
    // Held for the whole conversion because the transform works in arrays shared by the entire
    // program.
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    _F2T_FreqToTimeConfig_ config{};
    config.NumberOfFreqPoints = std::min(NumberOfPoints, kMaxPoints);
    // The step is kept in MHz and the transform wants Hz, so 0.25 becomes 250000.
    config.FreqStep = RxFreqStep * 1000000.0;
    config.Window = F2T_WindowTriangle;
    config.NumberOfTimePoints = NumberOfTimePoints;
    config.StartTime = 0.0;
    // The sums repeat after 1 / FreqStep seconds. A step of 0.4 MHz repeats after exactly 2.5e-6
    // s, so a larger one shows the same peak more than once within this span.
    config.EndTime = 2.5e-6;
    config.CalcUpTo = 1.0;
    config.FreqPoints = CorrectedData;
    config.TimePoints = TimeData;
    F2T_DoConversion(&config);
    // The bounds equal the ends of the dBm axis set in UpdateScreen, so the two have to change
    // together.
    DVector_LimitMagComplexVector(NumberOfTimePoints, TimeData, -130.0, -70.0);
}

// Uses the unit, antenna distance and cable velocity of the moment and leaves the input alone, so
// it can be repeated on the same TimeData after one of them changes.
int PIMvsDistance_Form::ConvertTimeToDistance(int n, const float (*in)[2], float (*out)[2])
{
    DIST_TimeToDistance(n, in, out, Metric, AntennaDistance, CableRelVelocity);
    return 0;
}

// Expects distances in the display unit and levels in dBm. The transmit power is taken off only as
// points enter the trace, so -100 dBm at 43 dBm is drawn at -143 dBc while the array keeps -100,
// and switching the level unit needs no new sweep.
int PIMvsDistance_Form::PlotPimVsDistance(int n, const float (*points)[2])
{
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    const bool dBc = tp && tp->Units == 0;
    const double power = tp ? tp->TargetTxPower : 0.0;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        Graph->PIMTrace->clear();
        for (int i = 0; i < n; ++i)
            Graph->PIMTrace->append(new DPoint(points[i][0], dBc ? points[i][1] - power : points[i][1]));
        // The last point sets the right end of the axis; without points it is 0.
        const double last = n > 0 ? points[n - 1][0] : 0.0;
        if (Metric == 1) {
            MaxDistance = last;
            Graph->AntennaDistance = AntennaDistance;
        } else {
            // Back to metres for the member: a last point at 100 feet is kept as 30.48.
            MaxDistance = last * DTOOL_MetresPerFoot;
            Graph->AntennaDistance = AntennaDistance * DTOOL_FeetPerMetre;
        }
        Graph->SetXScale(0.0, last);
        Graph->SetDistanceUnits(Metric);
    }
    // Painted after the block has released the lock.
    Graph->Paint(QString(), 1, 0, 1);
    return 0;
}

// ---- Start, measurement, calibration ------------------------------------------------------

bool PIMvsDistance_Form::openSweep(std::optional<DistanceSweepClaim>& claim)
{
    // The claim is placed in the caller's variable so that it outlives this function and spans the
    // caller's sweep and plot.
    if (!REFL_ClaimSweep(hasPlan(), claim))
        return false;
    UpdateScreen();
    Graph->Clear();
    return true;
}

// Opens the setup dialog with the current plan. Result 1 goes on to calibrate and 2 to measure;
// with any other result the plan stays as it was.
void PIMvsDistance_Form::Start()
{
    if (!REFL_CheckPlan(hasPlan()) || !REFL_CheckNoRemoteSweep())
        return;
    // On line power the sample count is limited, through the hardware
    // queue (a sweep's first step waits for it).
    if (const HardwareQueue::Ticket limited = Gp_Hardware ? Gp_Hardware->PostAC_PowerLimitAndReconfig(this) : 0)
        lastTicket_ = limited;
    ConfigPIMvsDistance_Form setup(this, "ConfigPIMvsDistance");
    setup.RxBandMinFreq = RxBandMinFreq;
    setup.RxBandMaxFreq = RxBandMaxFreq;
    setup.MinRxFreqStep = MinRxFreqStep;
    setup.RxFreqStepIncrement = RxFreqStepIncrement;
    setup.StartRxFreq = RxBandMinFreq;
    setup.StopRxFreq = EndRxFreq;
    setup.RxFreqStep = RxFreqStep;
    setup.CablePartNumber = CablePartNumber;
    setup.CableRelVelocity = CableRelVelocity;
    setup.CableLoss = CableLoss;
    setup.NeedsCalibration = NeedsCalibration;
    const int result = setup.exec();
    if (result != 1 && result != 2)
        return;
    // Taken over only after the dialog was accepted, and before either path, since both sweep with
    // these members.
    StartRxFreq = setup.StartRxFreq;
    EndRxFreq = setup.StopRxFreq;
    RxFreqStep = setup.RxFreqStep;
    CablePartNumber = setup.CablePartNumber;
    CableRelVelocity = setup.CableRelVelocity;
    CableLoss = setup.CableLoss;
    // The sweep arrays hold 1000 points.
    NumberOfPoints = std::clamp(setup.NumberOfPoints, 0, kMaxPoints);
    if (result == 1)
        Calibrate();
    else
        Start__();
}

// Measures with the plan as it stands. The temperature and calibration checks come before the
// claim, so a refusal there does not take the sweep slot.
void PIMvsDistance_Form::Start__()
{
    if (!REFL_CheckNotTooHot())
        return;
    if (NeedsCalibration) {
        warn("Needs Calibration", "Unit not calibrated! Please Calibrate.");
        return;
    }
    std::optional<DistanceSweepClaim> claim;
    if (!openSweep(claim))
        return;
    if (GetFreqReadingsMagRad(MeasuredData, true) != 0) {
        HaveResult = true;
        Graph->Clear();
        return;
    }
    const int n = std::min(NumberOfPoints, kMaxPoints);
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        // CalData is the sweep stored by Calibrate, so it has to belong to the same frequency plan
        // as these readings.
        DVector_MagAngCorrectData(n, MeasuredData, CalData, CorrectedData);
        // Works on the corrected phases, so it belongs after the correction and before the
        // transform, which depends on phase to place a peak.
        PhaseFix.LinFixBadPhasePoints(CorrectedData, n, 1.0);
    }
    // Called outside the block above, as the transform and the plot take the lock themselves.
    transformAndPlot();
    HaveResult = true;
    ShowButtons();
}

// Sweeps the PIM standard and keeps the readings as the reference for later measurements.
void PIMvsDistance_Form::Calibrate()
{
    if (!REFL_CheckNotTooHot())
        return;
    std::optional<DistanceSweepClaim> claim;
    if (!openSweep(claim))
        return;
    Graph->Clear();
    // Cleared before UpdateScreen, which would otherwise draw the previous result again.
    HaveResult = false;
    UpdateScreen();
    // Comes before the sweep because the readings must be those of the standard and the load.
    warn("Calibrating", "Connect PIM Std and PIM load to output for Cal.");
    if (GetFreqReadingsMagRad(MeasuredData) != 0) {
        // An incomplete sweep blocks measuring until a calibration succeeds. CalData is not
        // touched on this path.
        NeedsCalibration = true;
        return;
    }
    const int n = std::min(NumberOfPoints, kMaxPoints);
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        // The reference must be in place before the correction. The readings are then corrected by
        // themselves, and that is what the plot after a calibration shows.
        DVector_CopyComplexVector(n, CalData, MeasuredData);
        DVector_MagAngCorrectData(n, MeasuredData, CalData, CorrectedData);
    }
    transformAndPlot();
    NeedsCalibration = false;
    HaveResult = true;
}

// ---- Other buttons ---------------------------------------------------------------------

void PIMvsDistance_Form::redrawAfterDistanceChange()
{
    // The graph takes the antenna distance in the display unit, while the member stays in metres.
    Graph->AntennaDistance = Metric == 1 ? AntennaDistance : AntennaDistance * DTOOL_FeetPerMetre;
    Graph->SetDistanceUnits(Metric);
    // TimeData still holds seconds, so the distances are worked out anew from it without another
    // sweep.
    if (HaveResult) {
        ConvertTimeToDistance(NumberOfTimePoints, TimeData, DistanceData);
        Graph->Clear();
        PlotPimVsDistance(NumberOfTimePoints, DistanceData);
        return;
    }
    // With no result there is only the empty axis to rescale, for example from 30.48 to 100 when
    // metres give way to feet.
    Graph->SetXScale(0.0, Metric == 1 ? MaxDistance : MaxDistance * DTOOL_FeetPerMetre);
    Graph->Paint(QString(), 1, 0, 1);
}

// Asks for the antenna distance in the display unit. Leaving the key pad without accepting, or a
// value that is not finite, keeps the old one.
void PIMvsDistance_Form::SetF1()
{
    Stop();
    buzzerOff();
    KeyPad* pad = Gp_NumericKeyPad;
    if (!pad)
        return;
    const bool metres = Metric == 1;
    pad->setUnits(metres ? "meters" : "feet");
    pad->setValue(metres ? AntennaDistance : AntennaDistance * DTOOL_FeetPerMetre);
    pad->setCap("Set Antenna Distance");
    // The limits apply in the display unit, so the same 1000 means feet or metres.
    pad->SetLimits(0, 1000);
    pad->SetPrompt("Antenna Distance");
    if (pad->exec() != 1)
        return;
    const double entered = pad->getValue();
    if (!std::isfinite(entered))
        return;
    // Cut to a whole number before the conversion: 25.7 feet becomes 25 feet and is stored as 7.62
    // m.
    const double whole = std::trunc(entered);
    AntennaDistance = metres ? whole : whole * DTOOL_MetresPerFoot;
    btn_F1->setText("Antenna: " + QString::number(whole, 'f', 0) + (metres ? " meters" : " feet"));
    redrawAfterDistanceChange();
}

void PIMvsDistance_Form::ConfigPlot()
{
    Stop();
    // Only the display unit flips; the stored distances stay in metres and need no conversion.
    Metric = Metric == 1 ? 0 : 1;
    if (Metric == 1)
        btn_F1->setText("Antenna: " + QString::number(AntennaDistance, 'f', 0) + " m");
    else
        btn_F1->setText("Antenna: " + QString::number(AntennaDistance * DTOOL_FeetPerMetre, 'f', 0) + " feet");
    redrawAfterDistanceChange();
}

// Edits the limits, level unit and buzzer setting of the test point. Without a test point, or when
// the dialog is not accepted, nothing changes.
void PIMvsDistance_Form::ConfigPIM()
{
    Stop();
    buzzerOff();
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!tp)
        return;
    ConfigScale3Range_Form* d = ScaleDialog;
    // The dialog gets the limits in dBm, together with the transmit power and the unit to display.
    d->PassLimit = tp->PassIMLevel;
    d->FailLimit = tp->MargIMLevel;
    d->DefaultPassLimit = -97.0;
    d->DefaultFailLimit = -77.0;
    d->DefaultUnits = 0;
    d->DisplayUnits = tp->Units;
    d->TxPower = DTOOL_RoundToFloat(tp->TargetTxPower);
    d->BuzzerEnabled = tp->BuzzerOn;
    d->Update();
    if (d->exec() != 1)
        return;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        tp->SetLimits(d->PassLimit, d->FailLimit);
        tp->Units = d->DisplayUnits;
        tp->BuzzerOn = d->BuzzerEnabled;
    }
    // A later ShowButtons brings the button back if there is a result.
    btn_ReportPlot->hide();
    if (Gp_Buzzer)
        Gp_Buzzer->Mute = tp->BuzzerOn == 0;
    // Recomputes limits and axis for the chosen unit and redraws an existing result from its dBm
    // levels.
    UpdateScreen();
}

// Asks for a new transmit power and sends it to both tones. The test point keeps its old power
// until the completion callback runs with taken set.
void PIMvsDistance_Form::SetP()
{
    Stop();
    buzzerOff();
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    Generator* generator = Gp_Generator;
    double power = tp ? tp->TargetTxPower : 0.0;
    char asked = 0;
    // asked stays 0 unless both a test point and a generator exist, so the code below may use both
    // pointers.
    if (tp && generator)
        generator->AskTxPower(&power, &asked);
    if (asked) {
        // Both tones' levels through the hardware queue; the power is the
        // test point's once both were taken. While another measurement holds
        // the slot nothing is sent, and the power is the test point's all
        // the same: the sweep's opening sends it.
        auto taken = std::make_shared<bool>(false);
        // The job and its callbacks can run after this method has returned, so they share the flag
        // through a pointer they own jointly, and copy the power.
        lastTicket_ = MEAS_PostIdle(
            [generator, power, taken] {
                // Spans both commands, so no other holder of this lock can come between the two
                // levels.
                std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
                *taken = generator->SetTxLevel(1, power) == 0 && generator->SetTxLevel(2, power) == 0;
            },
            this,
            [this, tp, power, taken] {
                if (!*taken)
                    return;
                {
                    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
                    tp->TargetTxPower = power;
                    tp->NeedCal = 1;
                }
                btn_ReportPlot->hide();
                // Needed a second time, because the update at the end of SetP may run before the
                // new power is stored.
                UpdateScreen();
            },
            [taken] { *taken = true; });
    }
    // A ticket of 0 means nothing was queued and leaves the earlier ticket in place, so the
    // destructor still waits for the power job.
    if (const HardwareQueue::Ticket limited = Gp_Hardware ? Gp_Hardware->PostAC_PowerLimitAndReconfig(this) : 0)
        lastTicket_ = limited;
    UpdateScreen();
}

// Adds the current graph to the report. Missing site and sector details are asked for first, and
// leaving the label dialog with 0 ends without an entry.
void PIMvsDistance_Form::RecoredReading()
{
    buzzerOff();
    Report_rpt* report = Gp_Report;
    if (!report)
        return;
    if (report->NeedSiteInfo) {
        SiteInfo site(this, nullptr);
        site.exec();
    }
    if (report->NeedSectorInfo) {
        SectorInfo_Form sector(this, nullptr);
        sector.exec();
    }
    LabelSelect_Form labels(this, nullptr, true);
    if (labels.exec() == 0)
        return;
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    auto element = std::make_unique<DTP_rpt>();
    element->Graph = Graph;
    element->PIMTrace = Graph->PIMTrace;
    if (tp) {
        element->IM = tp->IM;
        element->Units = tp->Units;
        element->Pout = tp->TargetTxPower;
        element->MaxIMMarg = tp->MargIMLevel;
        element->MaxIMPass = tp->PassIMLevel;
    }
    // In metres, whatever unit the graph shows.
    element->ANTLocation = AntennaDistance;
    element->TestPoint = labels.Label;
    element->Comment = labels.Comment;
    // The velocity is kept as a fraction and reported in percent: 0.85 becomes 85.
    element->RelPropVol = CableRelVelocity * 100.0;
    // Reads from the graph, so Graph and PIMTrace have to be set beforehand.
    element->LoadInfoFromGraph();
    // Ownership passes to the report here; up to this point the element is freed if the method is
    // left early.
    report->AddElement(element.release());
    report->CreateAutoSaveReport();
}

void PIMvsDistance_Form::OpenReportMenu()
{
    buzzerOff();
    if (Gp_ReportForm)
        Gp_ReportForm->show();
}

void PIMvsDistance_Form::LoadSaveSetting()
{
    // The screen returns through show(), so the last result is dropped and the limits are read
    // again from the test point.
    STATE_LoadSaveSetting([this] { Stop(); }, true, [this] { show(); });
}

void PIMvsDistance_Form::Exit()
{
    Stop();
    // The icon bar moves from screen to screen, so it is released only while this form is still
    // its parent.
    if (Gp_IconBar && Gp_IconBar->parent() == this)
        Gp_IconBar->Release();
    buzzerOff();
    close();
}

void PIMvsDistance_Form::Local()
{
    InRemote = 0;
    ShowButtons();
}

// Changes only the flag and the visible buttons; the plan and the last result stay.
void PIMvsDistance_Form::ToRemote()
{
    InRemote = 1;
    ShowButtons();
}

void PIMvsDistance_Form::SetIM() {}
// SetF1, ConfigPlot, ConfigPIM, SetP and Exit call this first, so any work placed here would run
// ahead of each of them.
void PIMvsDistance_Form::Stop() {}
void PIMvsDistance_Form::RMT_Set(int, double) {}
void PIMvsDistance_Form::RMT_Get(int, double*) {}
void PIMvsDistance_Form::RMT_DoCMD(int) {}
void PIMvsDistance_Form::customEvent(QEvent*) {}
int PIMvsDistance_Form::InitializeSetup() { return 0; }
int PIMvsDistance_Form::OpenSetupForm() { return 0; }
