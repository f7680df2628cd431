/*
 * Takes reflection sweeps of a cable and draws them as return loss against distance or frequency.
 * Start() copies the dialog's plan into the members, then goes on to Calibrate() or Start__().
 * Calibrate() sweeps three standards into CalTrace and OpenStdData; Start__() relies on both and
 * fills CorrectedData, TimeData and DistanceData in that order, each from the one before.
 * HaveResult tells UpdateScreen() whether those arrays may be drawn, and NeedsCalibration bars a
 * measurement while it is set. AntennaDistance and MaxDistance stay in metres whatever unit is
 * shown, and the plot routines hold GLOBAL_AppLock while they fill the trace.
 */
#include "measure/distance/RLossVsDistance_Form.h"

#include "core/Global.h"
#include "foundation/DToolBox.h"
#include "measure/distance/Cable.h"
#include "measure/distance/ConfigRLossvsDistance_Form.h"
#include "files/LoadSaveSetting.h"
#include "files/ManageState_Form.h"
#include "foundation/Buzzer.h"
#include "foundation/Generator.h"
#include "foundation/IniFile.h"
#include "foundation/Receiver.h"
#include "foundation/SetupLoad.h"
#include "instrument/IconBar.h"
#include "measure/distance/DTP_CalFile.h"
#include "measure/distance/DistanceFormTools.h"
#include "measure/distance/DistanceVectors.h"
#include "measure/distance/DistanceSweepSlot.h"
#include "measure/distance/FreqToTime_V3.h"
#include "measure/distance/RLossVsDistanceGraph.h"
#include "measure/distance/ReflectionSweep.h"
#include "measure/pim/ConfigScale3Range_Form.h"
#include "measure/pim/PIMvsTimeConfig_Form.h"
#include "platform/DevicePath.h"
#include "reportui/Report_Form.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/FormTools.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/MessageWithCancelButton_Form.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace {

// Written and read under this one name; changing it would leave the values of existing set-up
// files unread.
const char* const kRLossSection = "RLossVsDistance";
const char* const kRLossSetupFolder = "/pim/setups";
// Shared by the calibration and the measurement sweeps, so that both are taken with the same
// number of samples.
constexpr long kRLossSweepSamples = 64;

}  // namespace

// ---- Free routines ------------------------------------------------------------------

double DTF_UNITS_meters_to_feet(double x)
{
    return x * DTOOL_FeetPerMetre;
}

double DTF_UNITS_feet_to_meters(double x)
{
    return x * DTOOL_MetresPerFoot;
}

// Phases are subtracted without wrapping, so 3.0 and -3.0 give 6.0 rather than an angle within one
// turn. A zero magnitude in b gives an infinity or NaN. Entry k depends on entry k of the inputs
// alone, so out may be the same array as a or b.
int RLOSS_DVector_MagAngCorrectData(int n, const float (*a)[2], const float (*b)[2], float (*out)[2])
{
    for (int k = 0; k < n; ++k) {
        out[k][0] = a[k][0] / b[k][0];
        out[k][1] = a[k][1] - b[k][1];
    }
    return 0;
}

int RLOSS_DVector_CopyComplexVector(int n, float (*to)[2], const float (*from)[2])
{
    return DVector_CopyComplexVector(n, to, from);
}

int RLOSS_DVector_LimitMagComplexVector(int n, float (*points)[2], double low, double high)
{
    return DVector_LimitMagComplexVector(n, points, low, high);
}

// ---- Construction and showing --------------------------------------------------------

RLossVsDistance_Form::RLossVsDistance_Form(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : frm_RLossVsDistance(parent, name, flags | Qt::Window | Qt::FramelessWindowHint)
{
    rbtn_DTF->hide();
    rbtn_RLoss->hide();
    btn_Cal->hide();
    FORM_BlankCursor(this, true);
    btn_StartPlot->show();
    btn_StopPlot->hide();
    TestTimeDialog = new PIMvsTimeConfig_Form(this, "PIMvsTimeConfig");
    ScaleDialog = new ConfigScale3Range_Form(this, "ConfigPimSCale", true);
    Graph = new RLossVsDistanceGraph(this, "Return Loss vs Distance Graph");
    Graph->setGeometry(5, 5, 625, 420);
    connect(Graph, &RLossVsDistanceGraph::ConfigXAxis, this, &RLossVsDistance_Form::ConfigPlot);
    connect(Graph, &RLossVsDistanceGraph::ConfigPIMAxis, this, &RLossVsDistance_Form::ConfigPIM);
    rbtn_DTF->setChecked(true);
    rbtn_RLoss->setChecked(false);
    Timer = new QTimer(this);
    connect(Timer, &QTimer::timeout, this, &RLossVsDistance_Form::UpdateTick);
    // Has to come after Graph is created, because UpdateScreen() dereferences it and the member
    // has no initial value. HaveResult is still false here, so an empty graph is drawn.
    UpdateScreen();
}

RLossVsDistance_Form::~RLossVsDistance_Form()
{
    // The status bar is shared: it leaves with the screen, it is not deleted.
    if (Gp_IconBar && Gp_IconBar->parent() == this)
        Gp_IconBar->Release();
}

// Both sweeps pass through this test by way of openSweep(). It keeps the point loops inside
// CalTrace.Points and keeps RxFreqStep off zero, by which Start__() divides to get its time
// window. With the members' initial zeros it is false, so a form that was given no plan refuses to
// sweep.
bool RLossVsDistance_Form::planUsable() const
{
    // The model table's receive range, and the points the set-up dialog
    // chose within the calibration's capacity.
    return RxBandMaxFreq > RxBandMinFreq && RxFreqStep > 0.0 && NumberOfFreqPoints >= 1 &&
           NumberOfFreqPoints <= VNA_CalTracePoints && CableVelocity > 0.0;
}

// Unit 0 is feet: 30.48 m comes out as about 100. The result is for showing, and must not be
// stored back in a member that holds metres.
double RLossVsDistance_Form::displayDistance(double metres) const
{
    return DistanceUnits == 0 ? metres * DTOOL_FeetPerMetre : metres;
}

void RLossVsDistance_Form::buzzerOff()
{
    if (Gp_Buzzer)
        Gp_Buzzer->TurnOff();
}

void RLossVsDistance_Form::show()
{
    printf("entering RLossVsDistance_Form::show() [488]\n");
    // Clearing the flag is enough to drop an old result: the arrays keep their data, but
    // UpdateScreen() no longer draws them. A zero ProgressTotal likewise makes paintEvent() leave
    // out the bar.
    HaveResult = false;
    ProgressTotal = 0;
    if (Gp_IconBar) {
        Gp_IconBar->setParent(this);
        Gp_IconBar->setGeometry(640, 5, 155, 20);
        Gp_IconBar->show();
        Gp_IconBar->Run();
    }
    QWidget::show();
    Running = 0;
    ShowButtons();
    SetOnIndicator(0);
    buzzerOff();
    DFT_ShowingReceiveRange(&StartRxFreq, &EndRxFreq);
    UpdateScreen();
}

void RLossVsDistance_Form::Exit()
{
    // The bar is let go only while this form is still its parent; if another screen has taken it
    // over in the meantime, it must stay there.
    if (Gp_IconBar && Gp_IconBar->parent() == this)
        Gp_IconBar->Release();
    buzzerOff();
    close();
}

void RLossVsDistance_Form::OpenReportMenu()
{
    buzzerOff();
    if (Gp_ReportForm)
        Gp_ReportForm->show();
}

void RLossVsDistance_Form::LoadSaveSetting()
{
    // The callback goes through this form's own show(), so the screen comes back without a result
    // and with its buttons set anew.
    STATE_LoadSaveSetting({}, true, [this] { show(); });
}

void RLossVsDistance_Form::Local()
{
    Remote = 0;
    ShowButtons();
}

void RLossVsDistance_Form::ToRemote()
{
    Remote = 1;
    ShowButtons();
}

void RLossVsDistance_Form::DistToFault_Clicked()
{
    chooseDisplay(rbtn_DTF, rbtn_RLoss, 3);
}

void RLossVsDistance_Form::RLoss_Cliked()
{
    chooseDisplay(rbtn_RLoss, rbtn_DTF, 1);
}

// A click that leaves the chosen button unchecked changes nothing. The frequency and the distance
// data both come from the same Start__() run, so switching the mode redraws from memory and needs
// no new sweep.
void RLossVsDistance_Form::chooseDisplay(QRadioButton* chosen, QRadioButton* other, int mode)
{
    if (!chosen->isChecked())
        return;
    other->setChecked(false);
    DisplayMode = mode;
    UpdateScreen();
}

// ---- Drawing ------------------------------------------------------------------------

void RLossVsDistance_Form::UpdateScreen()
{
    {
        // The lock is kept to short blocks and given up before the plot routines are called, since
        // they take it themselves.
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        Graph->Trace->Limit1 = -10.0;
        Graph->Trace->Limit2 = -15.0;
        Graph->Trace->YUnits = "dB";
        Graph->SetYScale(1, YMin, YMax);
    }
    // With a result, a DisplayMode other than 1 or 3 draws nothing new and the graph is left as it
    // was.
    if (HaveResult) {
        if (DisplayMode == 1)
            PlotRLossVsFreq(NumberOfFreqPoints, SweepFreqs, CorrectedData);
        else if (DisplayMode == 3)
            PlotRLossVsDistance(NumberOfTimePoints, DistanceData);
        return;
    }
    Graph->Clear();
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        Graph->AntennaDistance = displayDistance(AntennaDistance);
        Graph->SetXScale(0.0, displayDistance(MaxDistance));
    }
    Graph->Paint("", 1, 0, 1);
}

void RLossVsDistance_Form::ShowButtons()
{
    auto set = [](std::initializer_list<QWidget*> widgets, bool visible) {
        for (QWidget* w : widgets)
            w->setVisible(visible);
    };
    // Remote is tested before Running. Remote control at rest leaves Local as the one visible
    // button of this group; remote control during a run changes nothing, so the buttons stay as
    // they were.
    if (Remote == 1) {
        if (!Running) {
            set({btn_Local}, true);
            set({btn_StartPlot, btn_StopPlot, btn_ReportPlot, btn_LoadState, btn_Exit}, false);
        }
        return;
    }
    // Until a run has a result, only Stop is offered from this group. Once there is one, the
    // buttons are left as they stand.
    if (Running) {
        if (!HaveResult) {
            set({btn_StopPlot}, true);
            set({btn_StartPlot, btn_ReportPlot, btn_LoadState, btn_Exit, btn_Local}, false);
        }
        return;
    }
    set({btn_StartPlot, btn_LoadState, btn_Exit}, true);
    set({btn_StopPlot, btn_Local}, false);
    if (!HaveResult)
        btn_ReportPlot->hide();
}

void RLossVsDistance_Form::SetOnIndicator(int type)
{
    DFT_SetOnIndicator(PIC_RF_On, type);
}

void RLossVsDistance_Form::UpdateProgress(int k, int n)
{
    ProgressDone = k;
    ProgressTotal = n;
    // repaint() draws at once instead of waiting for the event loop, so the bar can move while a
    // sweep keeps the GUI thread busy. The rectangle must match the one paintEvent() fills.
    repaint(5, 430, 620, 5);
}

void RLossVsDistance_Form::paintEvent(QPaintEvent* event)
{
    frm_RLossVsDistance::paintEvent(event);
    if (ProgressTotal <= 0)
        return;
    QPainter p(this);
    // Multiplied before dividing, as integer division first would give 0 until the last point.
    // With 25 of 100 points done this is 155 pixels of white, and the remaining 465 are black.
    const int done = ProgressDone * 620 / ProgressTotal;
    p.fillRect(5, 430, done, 5, Qt::white);
    p.fillRect(5 + done, 430, 620 - done, 5, Qt::black);
}

// The output is in the unit selected at the time of the call. After a change of unit, antenna
// distance or velocity, DistanceData is out of date until this is run again on TimeData.
void RLossVsDistance_Form::ConvertTimeToDistance(int n, const float (*in)[2], float (*out)[2])
{
    DIST_TimeToDistance(n, in, out, DistanceUnits, AntennaDistance, CableVelocity);
}

void RLossVsDistance_Form::PlotRLossVsDistance(int n, const float (*points)[2])
{
    Graph->Clear();
    if (n <= 0)
        return;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        for (int k = 0; k < n; ++k) {
            const float d = points[k][0];
            const float twoD = d + d;
            // The signal crosses the cable twice, so the loss is taken over double the distance.
            // CableLoss is per 100 ft, which is 30.48 m, hence the two divisors. At 50 ft with a
            // loss of 4, twoD is 100 and c is 4 dB, which lifts a reading of -30 dB to -26 dB.
            const double c = DistanceUnits == 0 ? twoD * CableLoss / 100.0 : twoD * CableLoss / 30.48;
            double v = points[k][1] + c;
            // Values are held to half a dB beyond the axis. With the initial scale of -40 to 0, a
            // point at -70 is drawn at -40.5, just outside the plot, and not far below it.
            if (v > YMax + 0.5)
                v = YMax + 0.5;
            if (v < YMin - 0.5)
                v = YMin - 0.5;
            Graph->Trace->append(new DPoint(d, v));
        }
        const double last = points[n - 1][0];
        // Kept in metres even when the points are in feet, so that the empty graph can later show
        // the same span in either unit.
        MaxDistance = DistanceUnits == 0 ? last * DTOOL_MetresPerFoot : last;
        Graph->SetXScale(0.0, last);
    }
    Graph->SetDistanceUnits(DistanceUnits);
    Graph->Paint("", 1, 0, 1);
}

void RLossVsDistance_Form::PlotRLossVsFreq(int n, const double* frequencies, const float (*points)[2])
{
    Graph->Clear();
    if (n <= 0)
        return;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        for (int k = 0; k < n; ++k) {
            // Turns a linear magnitude into dB: 0.1 gives -20. A zero magnitude gives minus
            // infinity, which the lower limit below turns into YMin - 0.5.
            double v = 20.0f * std::log10(std::fabs(points[k][0]));
            if (v > YMax + 0.5)
                v = YMax + 0.5;
            if (v < YMin - 0.5)
                v = YMin - 0.5;
            Graph->Trace->append(new DPoint(frequencies[k], v));
            printf("%s[%d]: RLoss = %f\n", "PlotRLossVsFreq", k, v);
        }
        Graph->SetXScale(frequencies[0], frequencies[n - 1]);
    }
    Graph->Paint("", 1, 0, 1);
}

void RLossVsDistance_Form::redrawDistance()
{
    if (HaveResult) {
        // Distances are worked out again from the stored time data, so a new unit or antenna
        // position shows without another sweep.
        ConvertTimeToDistance(NumberOfTimePoints, TimeData, DistanceData);
        Graph->Clear();
        Graph->AntennaDistance = displayDistance(AntennaDistance);
        PlotRLossVsDistance(NumberOfTimePoints, DistanceData);
        return;
    }
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        Graph->AntennaDistance = displayDistance(AntennaDistance);
        Graph->SetXScale(0.0, displayDistance(MaxDistance));
    }
    Graph->Paint("", 1, 0, 1);
}

void RLossVsDistance_Form::ConfigPlot()
{
    printf("In %s[Line %d]\n", "RLossVsDistance_Form::ConfigPlot", __LINE__);
    // Only the display changes here. AntennaDistance and MaxDistance are in metres and need no
    // conversion when the unit is toggled.
    DistanceUnits = DistanceUnits == 0 ? 1 : 0;
    Graph->SetDistanceUnits(DistanceUnits);
    redrawDistance();
}

void RLossVsDistance_Form::SetF1()
{
    buzzerOff();
    KeyPad* pad = Gp_NumericKeyPad;
    if (!pad)
        return;
    pad->setUnits(DistanceUnits == 0 ? "feet" : "meters");
    pad->setValue(displayDistance(AntennaDistance));
    pad->setCap("Set Antenna Distance");
    // These limits apply to the number as typed, in the unit shown: 1000 means 1000 ft or 1000 m.
    pad->SetLimits(0.0, 1000.0);
    pad->SetPrompt("Antenna Distance");
    if (pad->exec() != 1)
        return;
    // The fraction is cut off in the display unit, before the change to metres. An entry of 12.7
    // ft becomes 12 ft and is stored as 3.6576 m.
    const double whole = std::trunc(pad->getValue());
    AntennaDistance = DistanceUnits == 0 ? whole * DTOOL_MetresPerFoot : whole;
    redrawDistance();
}

// ---- Sweeps -------------------------------------------------------------------------

int RLossVsDistance_Form::GetFreqReadingsMagRad(float (*points)[2], long sampleCount, bool showProgress)
{
    // Guards the fixed arrays that receive the readings and SweepFreqs. A count of zero passes
    // here, but planUsable() has already refused it for sweeps that begin with openSweep().
    if (NumberOfFreqPoints < 0 || NumberOfFreqPoints > RLOSS_MaxPoints)
        return -1;  // more than the sweep buffers hold
    // Stays null when no progress is wanted, and REFL_RunSweep() is then handed a null box.
    // Otherwise the box is deleted on return, whichever way the sweep ends.
    std::unique_ptr<MessageWithCancelButton_Form> box;
    if (showProgress) {
        box.reset(REFL_NewProgressBox(this, "Taking Data", NumberOfFreqPoints));
        box->show();
    }
    REFL_SweepPlan plan;
    plan.tone = DTF_Tone;
    plan.startMHz = RxBandMinFreq;
    plan.stepMHz = RxFreqStep;
    plan.points = NumberOfFreqPoints;
    plan.negatePhase = true;
    plan.samples = sampleCount;
    // The lambda holds copies of the pointers and settings, so it does not depend on this form's
    // members when it runs. The order of the two level calls matters when DTF_Tone is 1:
    // DTF_TxPower must come last to replace the 40.0.
    plan.opening = [generator = Gp_Generator, receiver = Gp_Receiver, tone = DTF_Tone, power = DTF_TxPower,
                    sampleCount] {
        generator->SetTxLevel(1, 40.0);
        generator->SetTxLevel(tone, power);
        generator->TurnOff();
        receiver->SetNumberOfSamples(sampleCount);
    };
    return REFL_RunSweep(plan, points, SweepFreqs, box.get(),
                         [this](int k) { UpdateProgress(k, NumberOfFreqPoints); });
}

bool RLossVsDistance_Form::openSweep(std::optional<DistanceSweepClaim>& claim)
{
    if (!REFL_ClaimSweep(planUsable(), claim))
        return false;
    // UpdateScreen() sets limits and scale but may also plot the previous result, so the graph is
    // cleared after it.
    UpdateScreen();
    Graph->Clear();
    return true;
}

void RLossVsDistance_Form::Calibrate()
{
    if (!REFL_CheckNotTooHot())
        return;
    std::optional<DistanceSweepClaim> slot;
    if (!openSweep(slot))
        return;
    Graph->Clear();
    HaveResult = false;
    UpdateScreen();
    // The whole arrays are cleared, not just the points of this plan, so no flags remain from an
    // earlier sweep with more points.
    BP_ClearBadPointList(CalBadPoints, RLOSS_MaxPoints);
    BP_ClearBadPointList(MeasBadPoints, RLOSS_MaxPoints);

    const int n = NumberOfFreqPoints;
    // Each row names the prompt, the field of the calibration point that takes the reading, and
    // the sweep buffer. The open standard goes into OpenStdData because it is the reference for
    // the bad point search, here and in every later measurement; the other two may share scratch_,
    // as they are used up before the next sweep. Open must stay first, since the short and load
    // searches compare against it.
    const struct {
        const char* prompt;
        std::complex<double> S11_3TermCalPoint::*reading;
        float (*target)[2];
        bool searchBadPoints;
    } standards[] = {
        {"Connect Open Std.", &S11_3TermCalPoint::S11o, OpenStdData, false},
        {"Connect Short Std.", &S11_3TermCalPoint::S11s, scratch_, true},
        {"Connect Load Std.", &S11_3TermCalPoint::S11l, scratch_, true},
    };
    for (const auto& standard : standards) {
        MSGBOX_Show(MsgBox::Warning, "Calibrating", standard.prompt);
        if (GetFreqReadingsMagRad(standard.target, kRLossSweepSamples, true) != 0) {
            // Any nonzero result, a cancel included, ends up here. Some readings in CalTrace may
            // already be new while others are old, so the set must not be used for a correction.
            NeedsCalibration = true;
            return;
        }
        for (int k = 0; k < n; ++k)
            CalTrace.Points[k].*standard.reading = VNA_MagRad_To_Complex(standard.target[k][0], standard.target[k][1]);
        if (standard.searchBadPoints) {
            // Flags add up over the short and the load sweep: a point that is bad in either one
            // stays marked in CalBadPoints.
            BP_FindMoreBadPoints(OpenStdData, standard.target, n, CalBadPoints);
            BP_PrintBadPoints(CalBadPoints, n);
        }
    }
    bool finite = true;
    // The loop goes on after a point that fails, so the terms of all points are printed. One
    // failing point is enough to reject the calibration.
    for (int k = 0; k < n; ++k) {
        if (CalTrace.Points[k].Calculate3TermCorrectionFactors() != 0)
            finite = false;
        CalTrace.Points[k].Print();
    }
    if (!finite)
        printf("RLossVsDistance_Form::Calibrate(): correction terms not finite, not calibrated\n");
    NeedsCalibration = !finite;
}

void RLossVsDistance_Form::btn_RefreshClicked()
{
    // Measures again with the present plan and without a progress box. The 64 has no effect, as
    // Start__() ignores its first argument and uses kRLossSweepSamples.
    Start__(64, false, true);
}

void RLossVsDistance_Form::Start__(int, bool showProgress, bool)
{
    if (NeedsCalibration) {
        MSGBOX_Show(MsgBox::Warning, "Needs Calibration", "Unit not calibrated! Please Calibrate.");
        return;
    }
    // Held in a local, so the claim lasts through the sweep and the calculation and ends with
    // every return from this method.
    std::optional<DistanceSweepClaim> slot;
    if (!openSweep(slot))
        return;
    const int n = NumberOfFreqPoints;
    float (*measured)[2] = scratch_;
    if (GetFreqReadingsMagRad(measured, kRLossSweepSamples, showProgress) != 0) {
        NeedsCalibration = true;
        return;
    }
    // The search starts from a copy of the calibration's flags, because a point that was bad then
    // has unreliable correction terms. CalBadPoints itself stays unchanged for the next
    // measurement.
    BP_CopyBadPoints(MeasBadPoints, CalBadPoints, RLOSS_MaxPoints);
    BP_FindMoreBadPoints(OpenStdData, measured, n, MeasBadPoints);
    BP_PrintBadPoints(MeasBadPoints, n);

    for (int k = 0; k < n; ++k) {
        std::complex<double> corrected;
        if (CalTrace.Points[k].CorrectS11_3Term(VNA_MagRad_To_Complex(measured[k][0], measured[k][1]), &corrected) !=
            0) {
            // Terms that give no finite reflection are no calibration.
            NeedsCalibration = true;
            MSGBOX_Show(MsgBox::Warning, "Needs Calibration", "Unit not calibrated! Please Calibrate.");
            return;
        }
        double magnitude = 0.0, phase = 0.0;
        VNA_Complex_To_MagRad(corrected, &magnitude, &phase);
        CorrectedData[k][0] = static_cast<float>(magnitude);
        CorrectedData[k][1] = static_cast<float>(phase);
    }
    // The flags come from the raw sweep, but the repair is made on the corrected values. It has to
    // precede the conversion, since one wrong frequency point affects the whole time trace.
    BP_FixData(CorrectedData, MeasBadPoints, n);

    _F2T_FreqToTimeConfig_ config{};
    config.NumberOfFreqPoints = n;
    // Steps are kept in MHz and the conversion wants Hz, so that times come out in seconds: 0.5
    // MHz becomes 500000.
    config.FreqStep = RxFreqStep * 1000000.0;
    config.Window = F2T_WindowTriangle;
    config.NumberOfTimePoints = NumberOfTimePoints;
    config.CalcUpTo = 1.0;
    // The window reaches the distance the set-up dialog shows as the maximum.
    config.StartTime = 0.0;
    // A smaller frequency step reaches further: with 500000 Hz the window ends at 1 microsecond,
    // with 250000 Hz at 2 microseconds.
    config.EndTime = 1.0 / (2.0 * config.FreqStep);
    config.FreqPoints = CorrectedData;
    config.TimePoints = TimeData;
    F2T_DoConversion(&config);
    // Keeps the dB values between -50 and 0, before the cable loss is added back in
    // PlotRLossVsDistance().
    RLOSS_DVector_LimitMagComplexVector(NumberOfTimePoints, TimeData, -50.0, -0.0);

    ConvertTimeToDistance(NumberOfTimePoints, TimeData, DistanceData);
    // Set only after all three arrays are filled, and before UpdateScreen(), which would otherwise
    // draw an empty graph.
    HaveResult = true;
    UpdateScreen();
    ShowButtons();
}

void RLossVsDistance_Form::Start()
{
    printf("RLossVsDistance_Form::Start()[832]\n");
    int result;
    {
        // The inner block destroys the dialog before a calibration or measurement begins.
        ConfigRLossvsDistance_Form dialog(this, "ConfigRLossvsDistance");
        dialog.RxBandMinFreq = RxBandMinFreq;
        dialog.RxBandMaxFreq = RxBandMaxFreq;
        dialog.MinRxFreqStep = MinRxFreqStep;
        dialog.RxFreqStepIncrement = RxFreqStepIncrement;
        // The start offered is the low edge of the band, which is also where
        // GetFreqReadingsMagRad() begins its sweep.
        dialog.StartRxFreq = RxBandMinFreq;
        dialog.StopRxFreq = EndRxFreq;
        dialog.RxFreqStep = RxFreqStep;
        dialog.CablePartNumber = CablePartNumber;
        dialog.CableRelVelocity = CableVelocity;
        dialog.CableLoss = CableLoss;
        dialog.NeedsCalibration = NeedsCalibration;
        result = dialog.exec();
        // Result 1 leads to a calibration and 2 to a measurement. With any other result the
        // members keep their earlier values and nothing is swept.
        if (result == 1 || result == 2) {
            StartRxFreq = dialog.StartRxFreq;
            EndRxFreq = dialog.StopRxFreq;
            RxFreqStep = dialog.RxFreqStep;
            CablePartNumber = dialog.CablePartNumber;
            CableVelocity = dialog.CableRelVelocity;
            CableLoss = dialog.CableLoss;
            NumberOfFreqPoints = dialog.NumberOfPoints;
        }
    }
    if (result == 1)
        Calibrate();
    else if (result == 2)
        Start__(1, true, true);
}

// ---- Set-up section -----------------------------------------------------------------

namespace {

// Reads a real only when it is finite and keeps to the test.
template <typename Test>
void readSetupDouble(const char* key, double* member, Test ok)
{
    // Has no initial value; the && order makes sure it is looked at only after a successful read.
    // A refused value leaves the member alone: a velocity of 1.2 fails its test, and an earlier
    // 0.88 stays.
    double v;
    if (INI_GetDouble(kRLossSection, key, &v) == 0 && std::isfinite(v) && ok(v))
        *member = v;
}

// Lets negative numbers through, which StartRxFreq needs: its -1 for "not yet chosen" has to
// survive saving and loading.
bool anyValue(double) { return true; }
bool positive(double v) { return v > 0.0; }
bool velocity(double v) { return v > 0.0 && v <= 1.0; }

}  // namespace

void RLossVsDistance_Form::writeSetUpKeys(bool withPoints)
{
    // Must come first, because the key writers below take no section name of their own.
    INI_WriteSection(kRLossSection);
    INI_WriteKeyValueInt("Metric", DistanceUnits);
    INI_WriteKeyValueDouble("RxFreqStep", RxFreqStep);
    INI_WriteKeyValueDouble("StartRxFreq", StartRxFreq);
    INI_WriteKeyValueDouble("EndRxFreq", EndRxFreq);
    if (withPoints)
        INI_WriteKeyValueInt("NumberOfFreqPoints", NumberOfFreqPoints);
    INI_WriteKeyValue(CABLE_PartNumberKey, CablePartNumber.toUtf8().constData());
    INI_WriteKeyValueDouble("CableRelVelocity", CableVelocity);
    INI_WriteKeyValueDouble("AntennaDistance", AntennaDistance);
}

void RLossVsDistance_Form::readSetUpKeys(bool withPoints)
{
    int metric;
    // Other numbers are ignored, as the code elsewhere tells only 0 from the rest and would show
    // them as metres.
    if (INI_GetInt(kRLossSection, "Metric", &metric) == 0 && (metric == 0 || metric == 1))
        DistanceUnits = metric;
    readSetupDouble("RxFreqStep", &RxFreqStep, positive);
    readSetupDouble("StartRxFreq", &StartRxFreq, anyValue);
    readSetupDouble("EndRxFreq", &EndRxFreq, anyValue);
    int points;
    // The upper limit is the length of the sweep arrays. Zero, negative or larger counts leave the
    // present number in place.
    if (withPoints && INI_GetInt(kRLossSection, "NumberOfFreqPoints", &points) == 0 && points >= 1 &&
        points <= RLOSS_MaxPoints)
        NumberOfFreqPoints = points;
    readSetupDouble("CableRelVelocity", &CableVelocity, velocity);
    std::string text;
    if (SETUP_LoadText("RLossVsDistance_Form", kRLossSection, CABLE_PartNumberKey, &text) == SETUP_TAKEN)
        CablePartNumber = QString::fromStdString(text);
    readSetupDouble("AntennaDistance", &AntennaDistance, anyValue);
}

int RLossVsDistance_Form::SaveSetUpData()
{
    writeSetUpKeys(false);
    return 0;
}

int RLossVsDistance_Form::LoadSetUpData()
{
    readSetUpKeys(false);
    Graph->SetDistanceUnits(DistanceUnits);
    Graph->Clear();
    UpdateScreen();
    return 0;
}

int RLossVsDistance_Form::SaveSetUpAndCalData(const char* name)
{
    writeSetUpKeys(true);
    // Building a string from a null pointer is undefined, hence the empty substitute, which is
    // never written since a null name returns below. A name of "site1" gives "site1.DTPCal".
    const std::string calFile = std::string(name ? name : "") + ".DTPCal";
    if (NeedsCalibration || !name) {
        INI_WriteKeyValueInt("CalDataAvailable", 0);
        INI_WriteKeyValueInt("Calibrated", 0);
        INI_WriteKeyValue("CalDataFileName", "NONE");
        return 0;
    }
    INI_WriteKeyValueInt("CalDataAvailable", 1);
    INI_WriteKeyValueInt("Calibrated", 1);
    // A name too long for one line of the set-up file names no file.
    if (INI_WriteKeyValue("CalDataFileName", calFile.c_str()) != 0)
        return -1;
    // Reached only when the file name was stored. The count is capped at the length of
    // CalFileData, so no more than 1000 points are read from it.
    DTP_JSON_MakeAndSaveCalData(
        {CalFileData, std::min(NumberOfFreqPoints, RLOSS_MaxPoints), StartRxFreq, EndRxFreq, RxFreqStep},
        calFile.c_str());
    return 0;
}

int RLossVsDistance_Form::LoadSetUpAndCalData(const char*)
{
    readSetUpKeys(true);
    char text[260];
    // Both start at 0, so a missing CalDataAvailable key counts as no calibration data.
    int available = 0, calibrated = 0;
    INI_GetInt(kRLossSection, "CalDataAvailable", &available);
    const bool haveCalibrated = INI_GetInt(kRLossSection, "Calibrated", &calibrated) == 0;
    Graph->SetDistanceUnits(DistanceUnits);
    // When the Calibrated key is missing, NeedsCalibration keeps the value it had before loading.
    if (haveCalibrated)
        NeedsCalibration = calibrated == 0;
    if (available != 0) {
        // Only a file of the set-up folder is read.
        std::string resolved;
        bool read = false;
        // The tests run in order: text is filled only if the key was read, and resolved is used
        // only if the path was accepted.
        if (INI_GetValue(kRLossSection, "CalDataFileName", text, sizeof text) == 0 &&
            platform::resolveClientPath(text, kRLossSetupFolder, resolved)) {
            _DTP_JSON_CAL_INFO_ info{};
            info.points = CalFileData;
            info.count = RLOSS_MaxPoints;
            _DJSON_FILE_INFO_ fileInfo{};
            read = DTP_JSON_LoadAndDecodeCalData(&info, &fileInfo, resolved.c_str()) == 0;
        }
        // Comes after the Calibrated key on purpose: a missing name, a refused path or an
        // unreadable file overrides a stored 1, and a new calibration is required.
        if (!read) {
            printf("RLossVsDistance_Form::LoadSetUpAndCalData(): no calibration data read\n");
            NeedsCalibration = true;
        }
    }
    Graph->Clear();
    UpdateScreen();
    return 0;
}
