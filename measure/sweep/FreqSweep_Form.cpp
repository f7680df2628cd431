#include "measure/sweep/FreqSweep_Form.h"

#include "core/Global.h"
#include "files/LoadSaveSetting.h"
#include "files/ManageState_Form.h"
#include "foundation/Buzzer.h"
#include "foundation/Client.h"
#include "foundation/DToolBox.h"
#include "foundation/Generator.h"
#include "foundation/IniFile.h"
#include "foundation/SetupLoad.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "instrument/HardwareFault.h"
#include "instrument/IconBar.h"
#include "instrument/MeasurementBusy.h"
#include "measure/pim/ConfigScale3Range_Form.h"
#include "measure/pim/PIMvsTimeConfig_Form.h"
#include "measure/sweep/ConfigFreqRange_Form.h"
#include "measure/sweep/FreqSweepGraph.h"
#include "reports/SQLREP_QT_Interface.h"
#include "reports/SQLRepRecords.h"
#include "reports/SQLReport.h"
#include "reportui/RecordFlow.h"
#include "reportui/ReportManeger_Form.h"
#include "reportui/ReportUi.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

const char* const kSection = "FreqSweepTest";
constexpr long kSweepSamples = 4;

}  // namespace

FreqSweep_Form::FreqSweep_Form(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : frm_FreqSweep(parent, name, flags)
{
    Running = false;
    btn_StartPlot->show();
    btn_StopPlot->hide();

    TestTimeDialog = new PIMvsTimeConfig_Form(this, "PIMvsTimeConfig");
    ScaleDialog = new ConfigScale3Range_Form(this, "ConfigPimSCale", true);
    Graph = new FreqSweepGraph(this, "Graph1");
    Graph->setGeometry(5, 45, 625, 500);
    connect(Graph, &FreqSweepGraph::ConfigXAxis, this, &FreqSweep_Form::ConfigPlot);
    connect(Graph, &FreqSweepGraph::ConfigPIMAxis, this, &FreqSweep_Form::ConfigPIM);
    Sweep = new RxInterferenceSweep(Gp_Generator, Gp_Receiver, this);
    Sweep->OnReading = [this](const InterferenceReading&) { ReadPoint(); };
    // The held sweep is measured with its plan; a start now would copy this
    // one: any difference withdraws it in every view.
    Sweep->MeasuredWith = [this] { return plan().MeasuredText(); };
    Sweep->OnResultReplaced = [this] { sweepReplaced(); };
    Sweep->OnResultWithdrawn = [this] { sweepWithdrawn(); };
    Sweep->OnResultKept = [this] { viewChanged(); };
    // The sweep switches no tone on: its end is told at once (a failure's box
    // too), while its precautionary switch-off still goes out.
    Sweep->OnEnded = [this](RxInterferenceSweep::End how) { sweepEnded(int(how)); };
    // A sweep that ended before its first reading (the switch-off before it
    // could not be confirmed) was told by no step: the screen goes idle.
    Sweep->OnFinished = [this](RxInterferenceSweep::End how) { sweepEnded(int(how)); };
    // That switch-off's box, also over whatever screen shows by then.
    Sweep->OnOffUnconfirmed = [] { HWFAULT_ShowMayBeOn(HWFAULT_Caption, HWFAULT_NoReplyText); };
    // Asked to give the measurement slot up, the sweep stops as by its button.
    Sweep->SetSlotStop([this] { Stop(); });
    FORM_BlankCursor(this, true);

    if (Gp_Receiver)
        Initialize();
    FreqStep = 1.0;
    // Built at start-up, before the event loop: the generator off goes out
    // here, in the start-up's order (as a precaution: not while a
    // measurement holds the slot).
    MEAS_SendIdleOff(Gp_Generator);
    UpdateScreen();

    STATE_RegisterParticipant(
        SETUP_FREQ_SWEEP, [this] { return SaveSetUpData(); }, [this] { return LoadSetUpData(); });
}

FreqSweep_Form::~FreqSweep_Form()
{
    // The worker ends before the screen it reports to, and the jobs that use
    // the screen before it goes.
    Sweep->Stop();
    Sweep->Wait();
    HardwareQueue::Instance().WaitFor(lastTicket_);
    STATE_RegisterParticipant(SETUP_FREQ_SWEEP, {}, {});
    // The status bar is shared: it leaves with the screen, it is not deleted.
    if (Gp_IconBar && Gp_IconBar->parent() == this)
        Gp_IconBar->Release();
}

int FreqSweep_Form::Initialize()
{
    if (!Gp_Receiver)
        return 0;
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    const Receiver& rx = *Gp_Receiver;
    if (rx.NumberOfBands != 2) {
        F1 = F3 = rx.BandMinFreq[0];
        F2 = F4 = rx.BandMaxFreq[0];
        return 0;
    }
    const int low = rx.BandMinFreq[1] < rx.BandMinFreq[0] ? 1 : 0;
    F1 = rx.BandMinFreq[low];
    F2 = rx.BandMaxFreq[low];
    F3 = rx.BandMinFreq[1 - low];
    F4 = rx.BandMaxFreq[1 - low];
    return 0;
}

bool FreqSweep_Form::twoBands() const
{
    return Gp_Receiver && Gp_Receiver->NumberOfBands == 2;
}

double FreqSweep_Form::lastEdge() const
{
    return twoBands() ? F4 : F2;
}

void FreqSweep_Form::setFrequencyAxis()
{
    Graph->SetXScale(F1, lastEdge());
}

void FreqSweep_Form::post(std::function<void()> run, std::function<void()> done)
{
    lastTicket_ = HardwareQueue::Instance().Post(std::move(run), this, std::move(done));
}

void FreqSweep_Form::buzzerOff()
{
    if (Gp_Buzzer)
        Gp_Buzzer->TurnOff();
}

InterferencePlan FreqSweep_Form::plan() const
{
    InterferencePlan p;
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    p.F1 = F1;
    p.F2 = F2;
    p.F3 = F3;
    p.F4 = F4;
    p.Step = FreqStep;
    p.TwoBands = twoBands();
    p.Samples = kSweepSamples;
    if (const PimTestPoint* tp = Gp_LastPIMTestPoint)
        p.FailLimit = tp->MargIMLevel;
    return p;
}

// ---- Showing and leaving -------------------------------------------------------------

void FreqSweep_Form::show()
{
    enter();
}

void FreqSweep_Form::enter()
{
    Receiver* const rx = Gp_Receiver;
    Generator* const gen = Gp_Generator;
    // The screen comes up idle: a start still waiting for the sweep before
    // it is dropped (a job that waits for a run's end never follows a start
    // it could wait for).
    if (Sweep->StartQueued()) {
        Sweep->Stop();
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        Running = false;
    }
    // A sweep this screen stopped ends before the receiver is set up.
    const bool settle = !Running;
    post([this, rx, gen, settle, run = Sweep->LastRun()] {
        if (settle)
            Sweep->AwaitEnd(run);
        std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
        // Nothing while a measurement holds the slot: the sweep's start sends
        // its own set-up.
        if (!MEAS_IdleMaySend())
            return;
        if (rx)
            rx->SetNumberOfSamples(kSweepSamples);
        if (gen)
            gen->TurnOff();
    });
    btn_StartPlot->show();
    btn_StopPlot->hide();
    btn_ReportPlot->hide();
    buzzerOff();
    if (Gp_IconBar)
        Gp_IconBar->Attach(this, "RX Interference", "RxInterference");
    QWidget::show();
    setFrequencyAxis();
    Graph->Clear();
    UpdateScreen();
}

void FreqSweep_Form::Exit()
{
    Stop();
    if (Gp_IconBar && Gp_IconBar->parent() == this)
        Gp_IconBar->Release();
    buzzerOff();
    // After the sweep's end (its tones off), the receiver gets the settings'
    // count back: the one they hold now, a remote client's change included.
    Receiver* const rx = Gp_Receiver;
    post([this, rx, run = Sweep->LastRun()] {
        Sweep->AwaitEnd(run);
        std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
        if (rx && MEAS_IdleMaySend())
            rx->GiveSettingsSamplesBack(kSweepSamples);
    });
    close();
}

void FreqSweep_Form::UpdateScreen()
{
    // The plot is erased: its sweep goes from every view.
    Sweep->Withdraw();
    showUnits();
    Graph->Clear();
}

FreqSweep_Form::View FreqSweep_Form::viewNow() const
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    const PimTestPoint* tp = Gp_LastPIMTestPoint;
    return tp ? tp->LevelView() : View{};
}

void FreqSweep_Form::showUnits()
{
    const PimTestPoint* tp = Gp_LastPIMTestPoint;
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    if (tp) {
        Graph->DisplayUnits = tp->Units;
        const double p = DTOOL_RoundToFloat(tp->TargetTxPower);
        const bool dBc = tp->Units == 0;
        const double offset = dBc ? p : 0.0;
        for (D3RangeTrace* t : {Graph->Band1Trace, Graph->Band2Trace}) {
            t->Limit2 = tp->PassIMLevel - offset;
            t->Limit1 = tp->MargIMLevel - offset;
            t->YUnits = dBc ? "dBc" : "dBm";
        }
        Graph->SetYScale(1, -150.0 - offset, -60.0 - offset);
        lbl_dBcNote->setText(dBc ? "Note: dBc values are relative to two " +
                                       QString::number(tp->TargetTxPower, 'f', 1) + " dBm tones"
                                 : QString());
        drawnIn_ = tp->LevelView();
    }
    Graph->YDivisions = 9;
}

double FreqSweep_Form::plotted(const InterferenceReading& r) const
{
    // dBc against the tones' power as stored, not rounded.
    return drawnIn_.units == 0 ? r.Level - drawnIn_.power : r.Level;
}

void FreqSweep_Form::drawHeld()
{
    showUnits();
    const std::vector<InterferenceReading> readings = Sweep->Readings();
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        Graph->Band1Trace->clear();
        Graph->Band2Trace->clear();
        for (const InterferenceReading& r : readings) {
            if (r.Peak) {
                Graph->Band1Trace->ShowSpecialPoints = r.Band == 2 ? 0 : 1;
                Graph->Band2Trace->ShowSpecialPoints = r.Band == 2 ? 1 : 0;
            }
            (r.Band == 2 ? Graph->Band2Trace : Graph->Band1Trace)->append(new DPoint(r.Freq, plotted(r)));
        }
    }
    Graph->Paint("", 1, 0, 1);
}

void FreqSweep_Form::viewChanged()
{
    // A sweep under way that has read draws its readings as they come, and
    // its end draws them again when the view changed meanwhile. Without a
    // result the plot shows what it shows (nothing, or the readings of a
    // sweep whose result was withdrawn) until it is next erased.
    if (!Sweep->HasResult() || (Running && Sweep->LastRunRead()) || viewNow() == drawnIn_)
        return;
    drawHeld();
}

// ---- The sweep --------------------------------------------------------------------------

void FreqSweep_Form::Start()
{
    // Another measurement's run changes nothing here.
    if (Sweep->SlotTaken()) {
        MEASBUSY_ShowBox();
        return;
    }
    btn_StartPlot->hide();
    btn_StopPlot->show();
    btn_ReportPlot->hide();
    // The plot's sweep stays until the new one's first reading
    // (sweepReplaced).
    buzzerOff();
    // A sweep under way is started again.
    if (Sweep->Running())
        Sweep->Stop();
    // A sweep that is ending (Stop asked, its last request under way) ends
    // first: one run at a time, the GUI thread waiting for none. Meanwhile
    // the screen counts as sweeping, and the ending sweep's readings and end
    // are not shown.
    switch (Sweep->QueueStart([this] { begin(); })) {
    case StepRunner::StartResult::Started:
        return;
    case StepRunner::StartResult::Queued: {
        drawn_ = 0;
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        Running = true;
        return;
    }
    case StepRunner::StartResult::Refused:
        btn_StartPlot->show();
        btn_StopPlot->hide();
        showOffer();
        MEASBUSY_ShowBox();
        return;
    }
}

void FreqSweep_Form::begin()
{
    drawn_ = 0;
    const InterferencePlan p = plan();
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        CurrentFreq = p.F1;
        Running = true;
    }
    // The engine switches the tones off, tunes to F1 and reads 500 ms later.
    Sweep->Start(p);
}

void FreqSweep_Form::sweepReplaced()
{
    // Emptied for the sweep's readings, given in the units of now.
    showUnits();
    erasePlot();
}

void FreqSweep_Form::sweepWithdrawn()
{
    // A sweep under way that has read draws its own.
    if (!(Running && Sweep->LastRunRead()))
        erasePlot();
}

void FreqSweep_Form::erasePlot()
{
    btn_ReportPlot->hide();
    Graph->Clear();
}

bool FreqSweep_Form::recordable()
{
    return !Running && Sweep->CheckSettings() && Sweep->Complete() && !MEAS_TxMayBeOn();
}

void FreqSweep_Form::showOffer()
{
    btn_ReportPlot->setVisible(recordable());
}

void FreqSweep_Form::ReadPoint()
{
    // The engine's readings are the sweep's own once it has read.
    if (!Running || Sweep->StartQueued() || !Sweep->LastRunRead())
        return;
    const std::vector<InterferenceReading> readings = Sweep->Readings();
    if (drawn_ >= readings.size())
        return;
    for (; drawn_ < readings.size(); ++drawn_) {
        const InterferenceReading& r = readings[drawn_];
        // The buzzer sounds from reading to reading while they stay above the limit.
        if (Gp_Buzzer)
            Gp_Buzzer->SoundWhile(r.Alarm);
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        CurrentFreq = r.Freq;
        if (r.Peak) {
            Graph->Band1Trace->ShowSpecialPoints = r.Band == 2 ? 0 : 1;
            Graph->Band2Trace->ShowSpecialPoints = r.Band == 2 ? 1 : 0;
        }
        // In the units the plot is drawn in (the sweep's first reading erased
        // it for its readings).
        Level = plotted(r);
        (r.Band == 2 ? Graph->Band2Trace : Graph->Band1Trace)->append(new DPoint(CurrentFreq, Level));
    }
    Graph->Paint("", 1, 0, 1);
}

void FreqSweep_Form::sweepEnded(int how)
{
    const auto end = RxInterferenceSweep::End(how);
    // One that a waiting start follows is not told. A run that Stop
    // already ended has left the screen idle; when it took no reading the
    // plot's sweep is offered again at its end.
    if (Sweep->StartQueued())
        return;
    if (!Running) {
        if (!Sweep->LastRunRead())
            showOffer();
        return;
    }
    // Readings still queued behind the end are drawn first.
    ReadPoint();
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        Running = false;
    }
    btn_StartPlot->show();
    btn_StopPlot->hide();
    buzzerOff();
    // Units, limits or power changed by a remote client while it drew its
    // readings.
    viewChanged();
    // Ended before its first reading, the plot's sweep stays, offered as
    // before; one that read is offered when it ran to its end.
    showOffer();
    if (end == RxInterferenceSweep::End::Failed)
        MSGBOX_Tell(MsgBox::Warning, HWFAULT_Caption, HWFAULT_NoReplyText);
}

void FreqSweep_Form::Stop()
{
    btn_StartPlot->show();
    btn_StopPlot->hide();
    // A start that waits is dropped. A sweep that has not ended switches the
    // tones off at its end; after it, they go off here (behind that end).
    const bool running = Running && Sweep->Running();
    Sweep->Stop();
    if (running) {
        // The engine switches the tones off at its next step.
    } else if (Generator* const gen = Gp_Generator) {
        lastTicket_ = MEAS_IdleOff(gen);
    }
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        Running = false;
    }
    // A start dropped before its sweep ran leaves the plot's sweep; one
    // under way that ends before its first reading does so at its end.
    if (!running)
        showOffer();
    buzzerOff();
}

// ---- Settings -----------------------------------------------------------------------------

void FreqSweep_Form::ConfigPlot()
{
    // A running sweep ends first: the plot is about to be erased.
    if (Running)
        Stop();
    buzzerOff();
    ConfigFreqRange_Form dialog(this, "Config Freq Form");
    dialog.StartFreq = F1;
    dialog.EndFreq = lastEdge();
    dialog.FreqStep = FreqStep;
    dialog.Update();
    if (dialog.exec() != 1)
        return;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        F1 = dialog.StartFreq;
        (twoBands() ? F4 : F2) = dialog.EndFreq;
        FreqStep = dialog.FreqStep;
    }
    setFrequencyAxis();
    Graph->Clear();
    btn_ReportPlot->hide();
    UpdateScreen();
}

void FreqSweep_Form::ConfigPIM()
{
    Stop();
    buzzerOff();
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!tp)
        return;
    // This screen always sweeps with 4 samples ("Extended").
    if (ScaleDialog->RunForTestPoint(tp, true) == 0)
        return;
    btn_ReportPlot->hide();
    UpdateScreen();
    Graph->Clear();
}

// ---- Report -------------------------------------------------------------------------------

void FreqSweep_Form::RecoredReading()
{
    buzzerOff();
    const PimTestPoint* tp = Gp_LastPIMTestPoint;
    // Only the held sweep that ran to its end is recorded, with the plan it
    // ran, and not while a sweep is under way.
    if (!tp || Running || !recordable())
        return;
    const InterferencePlan swept = Sweep->Plan();
    const double peak = Sweep->PeakLevel();
    const double peakFreq = Sweep->PeakFreq();
    RPTUI_RecordReading(Graph, [&](const std::string& label, const std::string& comment, const std::string& graphFile) {
        _RSSIvsFreq_ record{};
        RPT_CopyField(record.TestPoint, sizeof record.TestPoint, QString::fromStdString(label));
        RPT_CopyField(record.Comment, sizeof record.Comment, QString::fromStdString(comment));
        RPT_CopyField(record.GraphFileName, sizeof record.GraphFileName, QString::fromStdString(graphFile));
        record.FStart = swept.F1;
        record.FEnd = swept.TwoBands ? swept.F4 : swept.F2;
        record.FStep = swept.Step;
        record.MaxRSSIPass = tp->PassIMLevel;
        record.MaxRSSIMarg = tp->MargIMLevel;
        record.MaxRSSI = peak;
        record.MaxRSSIFreq = peakFreq;
        record.PassFail = tp->ClassifyReading(peak);
        record.PowerLevel = tp->TargetTxPower;
        return SQLREP_Add_RSSIvsFreq(&record);
    });
}

void FreqSweep_Form::OpenReportMenu()
{
    // A running sweep ends before the report manager comes up.
    if (Running)
        Stop();
    buzzerOff();
    ReportManeger_Form manager(this, "Report Maneger", 1);
    manager.exec();
}

// ---- Set-up files ---------------------------------------------------------------------------

void FreqSweep_Form::LoadSaveSetting()
{
    // Stop switches the tones off. Loaded edges, step, units and limits take
    // effect; the sample count saved on entry from the menu stays the one to
    // give back.
    STATE_LoadSaveSetting(
        [this] {
            Stop();
            buzzerOff();
        },
        false, [this] { enter(); });
}

int FreqSweep_Form::SaveSetUpData()
{
    INI_WriteSection(kSection);
    INI_WriteKeyValueDouble("F1", F1);
    INI_WriteKeyValueDouble("F2", F2);
    INI_WriteKeyValueDouble("F3", F3);
    INI_WriteKeyValueDouble("F4", F4);
    INI_WriteKeyValueDouble("FreqStep", FreqStep);
    return 0;
}

int FreqSweep_Form::LoadSetUpData()
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    // The sweep's range as the range dialog takes it, its start F1 and its
    // end both inside the receive bands, or neither is taken. The edges
    // between the two bands have no setter but the band table's and load as
    // they stand, when the section can hold them again.
    const bool two = twoBands();
    SETUP_LoadRange("FreqSweep_Form", kSection, "F1", two ? "F4" : "F2",
                    [](double start, double end) {
                        return ConfigFreqRange_Form::FreqAllowed(start) && ConfigFreqRange_Form::FreqAllowed(end);
                    },
                    &F1, two ? &F4 : &F2);
    const auto asTheyStand = [](double) { return true; };
    if (two)
        SETUP_LoadReal("FreqSweep_Form", kSection, "F2", asTheyStand, &F2);
    SETUP_LoadReal("FreqSweep_Form", kSection, "F3", asTheyStand, &F3);
    if (!two)
        SETUP_LoadReal("FreqSweep_Form", kSection, "F4", asTheyStand, &F4);
    double step = FreqStep;
    INI_GetDouble(kSection, "FreqStep", &step);
    // A step the keypad would refuse (one that is not positive would never
    // reach the end of the band).
    if (ConfigFreqRange_Form::StepAllowed(step))
        FreqStep = step;
    else
        printf("FreqSweep_Form::LoadSetUpData(): FreqStep %f refused, %f kept\n", step, FreqStep);
    return 0;
}
