#include "measure/sweep/PIMSweep_Form.h"

#include "core/Global.h"
#include "files/LoadSaveSetting.h"
#include "foundation/Buzzer.h"
#include "foundation/Client.h"
#include "foundation/DToolBox.h"
#include "foundation/Generator.h"
#include "foundation/IMCalc.h"
#include "foundation/IniFile.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "instrument/Hardware.h"
#include "instrument/HardwareFault.h"
#include "instrument/MeasurementBusy.h"
#include "measure/pim/ConfigScale3Range_Form.h"
#include "measure/pim/PIMvsTimeConfig_Form.h"
#include "measure/pim/PIMvsTime_Form.h"
#include "measure/sweep/ConfigFreqRange_Form.h"
#include "measure/sweep/PIMSweep2_Form.h"
#include "measure/sweep/PIMSweepGraph.h"
#include "reports/Report_rpt.h"
#include "reports/TestElements_rpt.h"
#include "reportui/Report_Form.h"
#include "toolkit/CalInProgress_Form.h"
#include "toolkit/DLabel.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace {

bool modelIs(const char* name)
{
    return Gp_Hardware && Gp_Hardware->Model == name;
}

}  // namespace

PIMSweep_Form::PIMSweep_Form(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : frm_PIMSweep(parent, name, flags)
{
    Step = modelIs("PCS/AWS") ? 1.0 : 0.2;
    PeakMessage = new DLabel(this, "PeakMessageLable");
    PeakMessage->setGeometry(275, 435, 331, 41);
    PeakMessage->setFont(FORM_Font(QStringLiteral("helvetica"), 14, true));
    PeakMessage->setAlignment(Qt::AlignCenter);
    PeakMessage->setAutoFillBackground(true);
    PIMSWEEP_ClearPeak(PeakMessage);
    connect(PeakMessage, &DLabel::clicked, this, &PIMSweep_Form::PeakMessage_Clicked);
    lbl_PeakPoint->hide();

    TestTimeDialog = new PIMvsTimeConfig_Form(this, "PIMvsTimeConfig");
    ScaleDialog = new ConfigScale3Range_Form(this, "ConfigPimSCale", true);
    SweepGraph = new PIMSweepGraph(this, "PIMSweepGraph");
    SweepGraph->setGeometry(5, 5, 625, 420);
    connect(SweepGraph, &PIMSweepGraph::ConfigXAxis, this, &PIMSweep_Form::ConfigXAxis);
    connect(SweepGraph, &PIMSweepGraph::ConfigPIMAxis, this, &PIMSweep_Form::ConfigPIM);
    ReadTimer = new QTimer(this);
    ReadTimer->setSingleShot(true);
    connect(ReadTimer, &QTimer::timeout, this, &PIMSweep_Form::ReadPoint);
    IntervalTimer = new QTimer(this);
    connect(IntervalTimer, &QTimer::timeout, this, &PIMSweep_Form::TimeIntervalUp);
    FORM_BlankCursor(this, true);

    if (const Receiver* rx = Gp_Receiver) {
        WindowStart = rx->BandMinFreq[0] - 1e-9;
        WindowEnd = (rx->NumberOfBands == 2 ? rx->BandMaxFreq[1] : rx->BandMaxFreq[0]) + 1e-9;
    }
    if (const Generator* gen = Gp_Generator) {
        ToneMin = gen->BandMinFreq[0] - 1e-8;
        ToneMax = gen->BandMaxFreq[0] + 1e-8;
    }
    SweepGraph->SetXScale(WindowStart, WindowEnd);
    walk_ = screenWalk();
    Engine = new OldSweepRun(this);
    // Asked to give the measurement slot up, the run stops as by its button.
    Engine->SetSlotStop([this] { Stop(); });
    // The held result is measured with its sweep's copy; a start now would
    // make this one: any difference withdraws it in every view.
    Engine->MeasuredWith = [this] { return runSettings().MeasuredText(); };
    // The sweep's first reading replaces the last result on the graph.
    Engine->OnResultReplaced = [this] { eraseResult(); };
    Engine->OnResultWithdrawn = [this] {
        // A run under way that has read draws its own points.
        if (!(Running && Engine->LastRunRead()))
            eraseResult();
    };
    Engine->OnResultKept = [this] { viewChanged(); };
    // A step's end: its results and its box at once, while the tones go
    // off; the transmitter shows off once they are.
    Engine->OnEnded = [this](OldSweepEnd how) {
        if (!Running)
            return;  // stopped meanwhile
        finishRun();
        if (how == OldSweepEnd::Failed)
            MSGBOX_Tell(MsgBox::Warning, HWFAULT_Caption, HWFAULT_NoReplyText);
    };
    Engine->OnOffUnconfirmed = [] { HWFAULT_ShowMayBeOn(HWFAULT_Caption, HWFAULT_NoReplyText); };
    Engine->OnFinished = [this](OldSweepEnd) { showIdle(); };
    generatorOff();
    UpdateScreen();
}

PIMSweep_Form::~PIMSweep_Form()
{
    // The run ends at its next step, switch-off and all, before the members
    // it uses go; the switch-off job handed in without a run has run too.
    Engine->Stop();
    HardwareQueue::Instance().WaitFor(lastTicket_);
    Engine->Wait();
}

OldSweepRun::OldSweepRun(QObject* parent)
    : MeasurementEngine(OldSweepEnd::Stopped, MeasurementKind::PimSweep, parent, StepRunner::Delivery::Queued)
{
}

OldSweepRun::~OldSweepRun()
{
    runner_.Stop();
    runner_.Wait();  // the steps use this run's members
}

bool OldSweepRun::Start(std::function<bool()> steps, Generator* generator, const std::function<void()>& prepare,
                        const OldSweepSettings* settings)
{
    return start(
        [&] {
            steps_ = std::move(steps);
            prepare();
            if (!settings)
                return;
            // Its first reading makes its points the result, measured with
            // this copy.
            auto sweep = std::make_shared<Readings>();
            sweep->settings = *settings;
            {
                std::lock_guard<std::mutex> lock(data_);
                sweep_ = sweep;
            }
            measuresWith(sweep, settings->MeasuredText());
        },
        MeasurementOff{generator, GEN_Tones, true});
}

void OldSweepRun::Read(const OldSweepPoint& point, double f1MHz, double f2MHz)
{
    std::lock_guard<std::mutex> lock(data_);
    if (!sweep_)
        return;
    sweep_->points.push_back(point);
    sweep_->peak.Offer(point.Level, point.IMFreq, f1MHz, f2MHz);
    tookFirstReading();
}

void OldSweepRun::Completed()
{
    std::lock_guard<std::mutex> lock(data_);
    if (sweep_)
        sweep_->complete = true;
}

std::vector<OldSweepPoint> OldSweepRun::Points() const
{
    std::lock_guard<std::mutex> lock(data_);
    const std::shared_ptr<Readings> held = heldReadings<Readings>();
    return held ? held->points : std::vector<OldSweepPoint>{};
}

PIMSweepPeak OldSweepRun::Peak() const
{
    std::lock_guard<std::mutex> lock(data_);
    const std::shared_ptr<Readings> held = heldReadings<Readings>();
    return held ? held->peak : PIMSweepPeak{};
}

OldSweepSettings OldSweepRun::Settings() const
{
    std::lock_guard<std::mutex> lock(data_);
    const std::shared_ptr<Readings> held = heldReadings<Readings>();
    return held ? held->settings : OldSweepSettings{};
}

bool OldSweepRun::Complete() const
{
    std::lock_guard<std::mutex> lock(data_);
    const std::shared_ptr<Readings> held = heldReadings<Readings>();
    return held && held->complete && !held->points.empty();
}

OldSweepSettings OldSweepRun::LastSettings() const
{
    std::lock_guard<std::mutex> lock(data_);
    return sweep_ ? sweep_->settings : OldSweepSettings{};
}

std::string OldSweepSettings::MeasuredText() const
{
    char text[300];
    std::snprintf(text, sizeof text,
                  "window %.6f %.6f step %.6f tones %.6f %.6f IM %d P %.6f tolerance %.6f samples %ld", WindowStart,
                  WindowEnd, Step, ToneMin, ToneMax, IM, Power, Tolerance, Samples);
    return text;
}

void PIMSweep_Form::show()
{
    // Showing the screen again ends a run still under way.
    Running = false;
    if (generatorOff())
        SetOnIndicator(1);
    else
        showIdle();
    hideRecord();
    ShowNeedCal = true;
    QWidget::show();
    SweepGraph->Clear();
    UpdateScreen();
}

void PIMSweep_Form::UpdateScreen()
{
    if (!Gp_LastPIMTestPoint)
        return;
    showTexts();
    showUnits();
    SweepGraph->Clear();
}

void PIMSweep_Form::showTexts()
{
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!tp)
        return;
    btn_P->setText("P: " + QString::number(tp->TargetTxPower, 'f', 1) + (ShowNeedCal && tp->GetNeedCal() ? "*dBm" : " dBm"));
    btn_IM->setText("IM:" + QString::number(tp->IM));
}

PIMSweep_Form::View PIMSweep_Form::viewNow() const
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    const PimTestPoint* tp = Gp_LastPIMTestPoint;
    return tp ? tp->LevelView() : View{};
}

void PIMSweep_Form::showUnits()
{
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!tp)
        return;
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    SweepGraph->SetPIMUnits(tp->Units, tp->PassIMLevel, tp->MargIMLevel, DTOOL_RoundToFloat(tp->TargetTxPower),
                            -130.0, -70.0);
    drawnIn_ = tp->LevelView();
}

void PIMSweep_Form::drawHeld()
{
    showUnits();
    const std::vector<OldSweepPoint> points = Engine->Points();
    const double power = Engine->Settings().Power;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        for (int t = 1; t <= PIMSweepEngine::kTraces; ++t)
            SweepGraph->TraceOf(t)->clear();
        for (const OldSweepPoint& p : points)
            if (D3RangeTrace* trace = SweepGraph->TraceOf(p.Trace))
                trace->append(new DPoint(p.IMFreq, drawnIn_.units == 0 ? p.Level - power : p.Level));
    }
    SweepGraph->Paint("", 1, 0, 1);
}

void PIMSweep_Form::viewChanged()
{
    if (!Engine->HasResult() || (Running && Engine->LastRunRead()) || viewNow() == drawnIn_)
        return;
    drawHeld();
    if (!btn_ReportPlot->isHidden())
        showPeak();
}

void PIMSweep_Form::SetOnIndicator(int mode)
{
    showRfOn(mode);
}

// ---- The walk ---------------------------------------------------------------------

PIMSweep_Form::Walk PIMSweep_Form::screenWalk() const
{
    const PimTestPoint* tp = Gp_LastPIMTestPoint;
    return {WindowStart, WindowEnd, Step,     ToneMin,  ToneMax,          CurrentSweep,
            FixedFreq,   SteppedFreq, IMFreq, LastBand, tp ? tp->IM : 3};
}

OldSweepSettings PIMSweep_Form::runSettings() const
{
    OldSweepSettings s;
    s.WindowStart = WindowStart;
    s.WindowEnd = WindowEnd;
    s.Step = Step;
    s.ToneMin = ToneMin;
    s.ToneMax = ToneMax;
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    if (const PimTestPoint* tp = Gp_LastPIMTestPoint) {
        s.IM = tp->IM;
        s.Power = tp->TargetTxPower;
        s.Tolerance = tp->LevelTolerance;
        s.Units = tp->Units;
    }
    // The points are read with the settings' count (a lost one is sent first).
    s.Samples = Gp_Receiver ? Gp_Receiver->SettingsSamples() : 0L;
    return s;
}

void PIMSweep_Form::setScreenWalk(const Walk& w)
{
    CurrentSweep = w.CurrentSweep;
    FixedFreq = w.FixedFreq;
    SteppedFreq = w.SteppedFreq;
    IMFreq = w.IMFreq;
    LastBand = w.LastBand;
}

int PIMSweep_Form::findPoint(Walk& w, bool first)
{
    const int order = w.Order;
    const double step = w.CurrentSweep == 0 ? w.Step : -w.Step;
    double f = w.SteppedFreq;
    if (!first)
        f += step;
    // The stepped tone stays within the tone range: the walk always ends.
    for (; f >= w.ToneMin && f <= w.ToneMax; f += step) {
        IMCalc calc;
        calc.F1 = w.CurrentSweep == 0 ? f : w.FixedFreq;
        calc.F2 = w.CurrentSweep == 0 ? w.FixedFreq : f;
        if (calc.CalculateIMs(0) != 0)
            continue;
        const double im = calc.Product(order);
        const bool inBand = Gp_Receiver && Gp_Receiver->FrequencyInRange(im) == 1;
        const bool inTones = Gp_Generator && Gp_Generator->FrequencyInRange(f) == 1;
        if (inBand && inTones && im >= w.WindowStart && im <= w.WindowEnd) {
            w.SteppedFreq = f;
            w.IMFreq = im;
            return 1;
        }
    }
    return 0;
}

int PIMSweep_Form::resetPoint(Walk& w, int sweep)
{
    w.CurrentSweep = sweep;
    if (sweep == 0) {
        w.FixedFreq = w.ToneMax;
        w.SteppedFreq = w.ToneMin;
    } else {
        w.FixedFreq = modelIs("PCS/AWS") ? 1935.0 : w.ToneMin;
        w.SteppedFreq = w.ToneMax;
    }
    return findPoint(w, true);
}

int PIMSweep_Form::ResetSweepPoint(int sweep)
{
    Walk w = screenWalk();
    const int found = resetPoint(w, sweep);
    setScreenWalk(w);
    return found;
}

int PIMSweep_Form::CalcNextSweepPoint()
{
    Walk w = screenWalk();
    const int found = findPoint(w, false);
    setScreenWalk(w);
    return found;
}

// ---- The run ----------------------------------------------------------------------

void PIMSweep_Form::Start()
{
    if (Engine->Running())
        return;
    // Another measurement's run changes nothing here; a run (this screen's
    // or another's) that still switches its tones off starts nothing either.
    if (Engine->SlotTaken()) {
        MEASBUSY_ShowBox();
        return;
    }
    if (MeasurementSlot::Held())
        return;
    // Nothing goes on without a point to measure.
    int found = ResetSweepPoint(0);
    if (!found)
        found = ResetSweepPoint(1);
    if (!found) {
        std::printf("PIMSweep_Form::Start(): no IM frequency in the sweep range\n");
        MSGBOX_Show(MsgBox::Warning, "Frequency Error", "No IM frequency in the sweep range.\nPlease adjust frequency.");
        return;
    }
    btn_StartPlot->hide();
    btn_ReportPlot->hide();
    btn_StopPlot->show();
    SetOnIndicator(1);
    // The last result stays on the graph, without Record and its peak, until
    // the run's first reading replaces it.
    PIMSWEEP_ClearPeak(PeakMessage);
    showTexts();
    if (!Gp_Generator || !Gp_Receiver)
        return;
    begun_ = false;
    Running = true;
    const OldSweepSettings settings = runSettings();
    if (!Engine->Start([this] { return runStep(); }, Gp_Generator, [this, &settings] { takeCopy(settings); },
                       &settings)) {
        // Another measurement took the slot first: the last result as it was.
        Running = false;
        showIdle();
        showOffer();
        MEASBUSY_ShowBox();
    }
}

void PIMSweep_Form::takeCopy(const OldSweepSettings& settings)
{
    // The run walks its own copy; the generator band of the last step is
    // carried from run to run.
    const int lastBand = walk_.LastBand;
    walk_ = screenWalk();
    walk_.LastBand = lastBand;
    walk_.Order = settings.IM;
    settings_ = settings;
}

bool PIMSweep_Form::startRun(std::function<bool()> steps)
{
    const OldSweepSettings settings = runSettings();
    return Engine->Start(std::move(steps), Gp_Generator, [this, &settings] { takeCopy(settings); });
}

bool PIMSweep_Form::generatorOff()
{
    if (Engine->Running()) {
        Engine->Stop();
        return true;
    }
    Generator* gen = Gp_Generator;
    if (!gen)
        return false;
    // As a precaution (not while another measurement holds the slot), or
    // confirmed after a switch-off that could not be; the screen shows how
    // it went.
    lastTicket_ = Engine->StopThenOff(gen, GEN_Tones, this, [this] {
        if (!Running && !Engine->Running())
            showIdle();
    });
    return false;
}

void PIMSweep_Form::Stop()
{
    ReadTimer->stop();
    const bool running = Running;
    Running = false;
    hideLevelBox();
    // A run under way ends at its next step or pause (a request under way is
    // finished first) and switches the tones off: RF ON and Stop stay until
    // that is confirmed. The GUI thread waits for neither.
    if (generatorOff())
        SetOnIndicator(1);
    else
        showIdle();
    // A run stopped before its first reading leaves the last result as it
    // was.
    if (running && !Engine->LastRunRead())
        showOffer();
    if (Gp_Buzzer)
        Gp_Buzzer->TurnOff();
}

void PIMSweep_Form::showIdle()
{
    // A switch-off that could not be confirmed keeps RF ON and Stop, which
    // tries it again.
    const bool offLeft = Engine->OffLeftOn();
    btn_StartPlot->setVisible(!offLeft);
    btn_StopPlot->setVisible(offLeft);
    SetOnIndicator(offLeft ? 1 : 0);
}

void PIMSweep_Form::finishRun()
{
    ReadTimer->stop();
    Running = false;
    hideLevelBox();
    // The tones are going off: RF ON stays, steady, until they are.
    SetOnIndicator(1);
    // Units or limits changed by a remote client while it drew its points.
    viewChanged();
    // A run that read is offered when it ran to its end; one that took no
    // reading leaves the last result as it was.
    showOffer();
}

void PIMSweep_Form::showOffer()
{
    if (!Engine->CheckSettings() || !Engine->Complete()) {
        btn_ReportPlot->hide();
        PIMSWEEP_ClearPeak(PeakMessage);
        return;
    }
    if (!(viewNow() == drawnIn_))
        drawHeld();
    btn_ReportPlot->show();
    showPeak();
}

void PIMSweep_Form::showPeak()
{
    const PIMSweepPeak peak = Engine->Peak();
    const double level = drawnIn_.units == 0 ? peak.Level - Engine->Settings().Power : peak.Level;
    PIMSWEEP_ShowPeak(PeakMessage, level, peak.IMFreq, peak.F1, peak.F2, drawnIn_.units, SweepGraph->Trace1->Limit2,
                      SweepGraph->Trace1->Limit1);
}

void PIMSweep_Form::hideRecord()
{
    Engine->Withdraw();
    btn_ReportPlot->hide();
    PIMSWEEP_ClearPeak(PeakMessage);
}

void PIMSweep_Form::eraseResult()
{
    btn_ReportPlot->hide();
    PIMSWEEP_ClearPeak(PeakMessage);
    showUnits();
    SweepGraph->Clear();
}

void PIMSweep_Form::ReadPoint()
{
    // The points are taken on the run's worker (runStep).
}

void PIMSweep_Form::plot(const OldSweepPoint& point)
{
    if (!Running)
        return;
    SetOnIndicator(3);
    const double power = Engine->LastSettings().Power;
    if (D3RangeTrace* trace = SweepGraph->TraceOf(point.Trace))
        trace->append(new DPoint(point.IMFreq, drawnIn_.units == 0 ? point.Level - power : point.Level));
    SweepGraph->Paint("", 1, 0, 1);
}

// ---- The run on the worker ----------------------------------------------------------

bool PIMSweep_Form::runStep()
{
    Generator* gen = Gp_Generator;
    Receiver* rx = Gp_Receiver;
    if (!gen || !rx)
        return false;
    Walk& w = walk_;
    if (!begun_) {
        begun_ = true;
        // The points are read with the settings' sample count: one that
        // could not be given back to the receiver is sent first, or the run
        // fails as at a failed reading, before the tones are levelled.
        if (rx->RestoreSettingsSamples() != 0)
            return Engine->End(OldSweepEnd::Failed);
        levelOnWorker();
        if (Engine->StopAsked())
            return false;
        const double f1 = w.CurrentSweep == 0 ? w.SteppedFreq : w.FixedFreq;
        const double f2 = w.CurrentSweep == 0 ? w.FixedFreq : w.SteppedFreq;
        std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
        // Each request only while no stop was given.
        if (MEAS_SendSetUp([this] { return Engine->StopGiven(); }, [&] { rx->SetFrequency(w.IMFreq); },
                           [&] { gen->SetFreq(2, f2); }, [&] { gen->SetFreq(1, f1); }) != SetUpEnd::Sent)
            return false;
        return Engine->SwitchOn(gen, {GEN_Tone1, GEN_Tone2}) != MEAS_SwitchOnStopped;
    }
    if (!Engine->Pause(500))
        return false;  // stopped: the run's end switches the tones off
    return measurePoint();
}

bool PIMSweep_Form::measurePoint()
{
    Walk& w = walk_;
    Generator* gen = Gp_Generator;
    Receiver* rx = Gp_Receiver;
    const double power = settings_.Power;
    const double tolerance = settings_.Tolerance;
    double reading = 0.0;
    bool failed;
    {
        std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
        double f1 = 0.0, f2 = 0.0, fRx = 0.0;
        gen->GetFrequency(1, &f1);
        gen->GetFrequency(2, &f2);
        rx->GetFrequency(&fRx);
        std::printf("\n\nF1=%0.1f, F2=%0.1f, fRx=%0.1f\n", f1, f2, fRx);
        failed = rx->GetRSSI(&reading) != 0 || !std::isfinite(reading);
    }
    // The run's end switches the tones off; the box comes at once.
    if (failed)
        return Engine->End(OldSweepEnd::Failed);
    if (Engine->StopAsked())
        return false;
    reading = std::clamp(reading, -130.0, -70.0);
    const double f1 = w.CurrentSweep == 0 ? w.SteppedFreq : w.FixedFreq;
    const double f2 = w.CurrentSweep == 0 ? w.FixedFreq : w.SteppedFreq;
    int trace = w.CurrentSweep == 0 ? 1 : 3;
    if (rx->NumberOfBands == 2 && rx->GetFreqBandOfFreq(w.IMFreq) != 0)
        ++trace;
    const OldSweepPoint point{trace, w.IMFreq, reading};
    // The run's first point makes its points the held result.
    Engine->Read(point, f1, f2);
    Engine->Post([this, point] { plot(point); });

    if (!findPoint(w, false)) {
        if (w.CurrentSweep == 1 || !resetPoint(w, 1)) {
            // The last point: the run's end switches the tones off.
            Engine->Completed();
            Engine->Post([this, walk = w] {
                if (Running)
                    setScreenWalk(walk);
            });
            return Engine->End(OldSweepEnd::Complete);
        }
        levelOnWorker();
    }
    const double target = power + 3.0;
    const int steppedTone = w.CurrentSweep == 0 ? 1 : 2;
    {
        std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
        double out = 0.0;
        gen->DoRelevelPowerBoth(target, tolerance, &out);
        rx->SetFrequency(w.IMFreq);
        gen->SetFreq(steppedTone, w.SteppedFreq);
    }
    // The stepped tone settles for 50 ms before it is relevelled; a Stop in
    // between ends the run there.
    if (!Engine->Pause(50))
        return false;
    const int band = gen->GetFreqBandOfFreq(w.SteppedFreq);
    if (band == w.LastBand) {
        std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
        double relevelled = 0.0;
        gen->DoRelevelPower(steppedTone, target, tolerance, &relevelled);
    } else {
        levelOnWorker();
    }
    w.LastBand = band;
    // The screen's walk follows the run's.
    Engine->Post([this, walk = w] {
        if (Running)
            setScreenWalk(walk);
    });
    return true;
}

void PIMSweep_Form::showLevelBox(const QString& message)
{
    if (!levelBox_)
        levelBox_ = new CalInProgress_Form(this, "CalInProgress", true);
    levelBox_->SetMessage(message);
    levelBox_->show();
}

void PIMSweep_Form::hideLevelBox()
{
    if (levelBox_)
        levelBox_->hide();
}

void PIMSweep_Form::levelOnWorker()
{
    Generator* gen = Gp_Generator;
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!gen || !tp)
        return;
    double f1 = 0.0, f2 = 0.0;
    if (modelIs("850MHz") || modelIs("900MHz")) {
        f1 = f2 = (walk_.ToneMin + walk_.ToneMax) / 2.0;
    } else if (modelIs("PCS/AWS")) {
        f1 = 1935.0;
        f2 = 2160.0;
    }
    bool needCal;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        needCal = tp->GetNeedCal();
    }
    const double dBm = settings_.Power;
    const auto stopped = [this] { return Engine->StopGiven(); };
    {
        std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
        if (MEAS_SendSetUp(stopped, [&] { gen->SetFreq(1, f1); }, [&] { gen->SetFreq(2, f2); }) != SetUpEnd::Sent)
            return;
    }
    if (!needCal) {
        quickCalOnWorker();
        return;
    }
    for (int tone = 1; tone <= 2; ++tone) {
        const QString message =
            QString("Calibrating F%1 Power Level To ").arg(tone) + QString::number(dBm, 'f', 1) + " dBm";
        Engine->Post([this, message] { showLevelBox(message); });
        double achieved = 0.0;
        bool stopped = false;
        {
            std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
            stopped = Engine->StopGiven();
            if (!stopped)
                gen->DoLevelPower(tone, dBm, &achieved, true);
        }
        Engine->Post([this] { hideLevelBox(); });
        // Stopped before it: not levelled.
        if (stopped)
            return;
    }
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        tp->NeedCal = false;
    }
    // The power text loses its mark; the graph keeps what it shows.
    Engine->Post([this] {
        ShowNeedCal = false;
        showTexts();
    });
}

void PIMSweep_Form::quickCalOnWorker()
{
    Generator* gen = Gp_Generator;
    if (!gen || !Gp_LastPIMTestPoint || gen->NoCalTx)
        return;
    const double dBm = settings_.Power;
    const double tolerance = settings_.Tolerance;
    Engine->Post([this] { showLevelBox("Quick Cal"); });
    for (int tone = 1; tone <= 2; ++tone) {
        {
            std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
            if (Engine->SwitchOn(gen, {GEN_ToneSwitch(tone)}) == MEAS_SwitchOnStopped)
                break;
            gen->SetOff(3 - tone);
        }
        // The tone settles alone; no lock is held meanwhile.
        if (!Engine->Pause(200))
            break;
        double out = 0.0;
        std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
        gen->DoRelevelPower(tone, dBm, tolerance, &out);
    }
    Engine->Post([this] { hideLevelBox(); });
}

int PIMSweep_Form::Calibrate()
{
    // On the worker, as within a run; not while one is under way.
    startRun([this] {
        levelOnWorker();
        return false;
    });
    return 0;
}

int PIMSweep_Form::QuickCal()
{
    startRun([this] {
        quickCalOnWorker();
        return false;
    });
    return 0;
}

// ---- Settings ---------------------------------------------------------------------

void PIMSweep_Form::SetP()
{
    Stop();
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    double value = 0.0;
    if (tp && PIMSWEEP_AskPower(tp->TargetTxPower, 33.0, 46.0, &value) == 1 && value != tp->TargetTxPower)
        tp->SetTxPower(value);
    hideRecord();
    UpdateScreen();
}

void PIMSweep_Form::SetIM()
{
    Stop();
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!tp)
        return;
    const int order = PIMSWEEP_AskOrder(tp->IM);
    if (order != 0 && order != tp->IM)
        tp->SetIM(order, tp->IM_Side);
    const int reset0 = ResetSweepPoint(0), reset1 = ResetSweepPoint(1);
    std::printf("PIMSweep_Form::SetIM(): TempReset0 = %d, TempReset1 = %d, TempCalcNextP = %d\n", reset0, reset1,
                CalcNextSweepPoint());
    hideRecord();
    UpdateScreen();
}

void PIMSweep_Form::ConfigXAxis()
{
    Stop();
    ConfigFreqRange_Form dialog(this, "Config Freq Form");
    dialog.StartFreq = WindowStart;
    dialog.EndFreq = WindowEnd;
    dialog.FreqStep = Step;
    dialog.Update();
    if (dialog.exec() != 1)
        return;
    WindowStart = dialog.StartFreq;
    WindowEnd = dialog.EndFreq;
    Step = dialog.FreqStep;
    hideRecord();
    SweepGraph->SetXScale(WindowStart, WindowEnd);
    UpdateScreen();
}

void PIMSweep_Form::ConfigPIM()
{
    Stop();
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!tp)
        return;
    // Without the buzzer: only the limits and the units come back.
    ConfigScale3Range_Form* d = ScaleDialog;
    d->PassLimit = tp->PassIMLevel;
    d->FailLimit = tp->MargIMLevel;
    d->DefaultPassLimit = -97.0;
    d->DefaultFailLimit = -77.0;
    d->DisplayUnits = tp->Units;
    d->TxPower = DTOOL_RoundToFloat(tp->TargetTxPower);
    d->Update();
    if (d->exec() == 0)
        return;
    if (d->PassLimit != tp->PassIMLevel || d->FailLimit != tp->MargIMLevel)
        tp->SetLimits(d->PassLimit, d->FailLimit);
    tp->Units = d->DisplayUnits;
    hideRecord();
    UpdateScreen();
}

void PIMSweep_Form::OpenReportMenu()
{
    // A running sweep ends before the report screen comes up.
    if (Running || Engine->Running())
        Stop();
    if (Gp_ReportForm)
        Gp_ReportForm->show();
}

void PIMSweep_Form::LoadSaveSetting()
{
    // Stop switches the tones off itself.
    STATE_LoadSaveSetting([this] { Stop(); }, false, [this] { show(); });
}

void PIMSweep_Form::Exit()
{
    Stop();
    close();
}

void PIMSweep_Form::PeakMessage_Clicked(QMouseEvent*)
{
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    // Only a measured run has a peak to continue at.
    if (!tp || btn_ReportPlot->isHidden())
        return;
    const PIMSweepPeak peak = Engine->Peak();
    tp->SetTones(peak.F1, peak.F2);
    tp->SetIM(tp->IM, peak.IMFreq > std::max(peak.F1, peak.F2) ? 1 : 0);
    if (Gp_PIMvsTime_Form)
        Gp_PIMvsTime_Form->show();
}

int PIMSweep_Form::SaveSetUpData(const char* path)
{
    int rc = INI_OpenWriteFile(path);
    if (rc != 0)
        return rc;
    INI_WriteSection("FreqSweepTest");
    INI_WriteKeyValueDouble("F1", ToneMin);
    INI_WriteKeyValueDouble("F2", ToneMax);
    INI_WriteKeyValueDouble("F3", ToneMax);
    INI_WriteKeyValueDouble("F4", ToneMax);
    INI_WriteKeyValueDouble("PIMMargLimit", SweepGraph->Trace1->Limit2);
    INI_WriteKeyValueDouble("PIMPassLimit", SweepGraph->Trace1->Limit1);
    INI_WriteKeyValueInt("dBcdBm", Gp_LastPIMTestPoint ? Gp_LastPIMTestPoint->Units : 0);
    return INI_CloseWriteFile();
}

// ---- Recording --------------------------------------------------------------------

void PIMSweep_Form::RecoredReading()
{
    Stop();
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!tp || !Gp_Report)
        return;
    // Only the held result that ran to its end with the settings now, with
    // the level measured and the settings it was measured with.
    if (!Engine->CheckSettings() || !Engine->Complete())
        return;
    std::string label, comment;
    if (PIMSWEEP_AskLabel(Gp_Report->NeedSiteInfo, Gp_Report->NeedSectorInfo, &label, &comment) == 0)
        return;
    const PIMSweepPeak peak = Engine->Peak();
    const OldSweepSettings measured = Engine->Settings();
    // The element takes its maximum in the units it is given.
    const int units = tp->Units;
    auto* element = new PIMSweep_rpt;
    element->Graph = SweepGraph;
    element->MaxIM = units == 0 ? peak.Level - measured.Power : peak.Level;
    element->MaxIMFrx = peak.IMFreq;
    element->MaxIMFtx1 = peak.F1;
    element->MaxIMFtx2 = peak.F2;
    element->MaxIMPass = tp->PassIMLevel;
    element->MaxIMMarg = tp->MargIMLevel;
    element->Fstart = measured.WindowStart;
    element->Fend = measured.WindowEnd;
    element->Fstep = measured.Step;
    element->IM = measured.IM;
    element->Pout = measured.Power;
    element->P = measured.Power;
    element->TestPoint = QString::fromStdString(label);
    element->Comment = QString::fromStdString(comment);
    element->Units = units;
    element->LoadInfoFromGraph();
    element->Graph = nullptr;
    Gp_Report->AddElement(element);
    Gp_Report->CreateAutoSaveReport();
}
