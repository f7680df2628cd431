#include "measure/pim/PIMvsTime_Form.h"

#include "core/ActiveWindow.h"
#include "core/Global.h"
#include "core/RemoteBridge.h"
#include "files/LoadSaveSetting.h"
#include "files/ManageState_Form.h"
#include "foundation/Buzzer.h"
#include "foundation/DJson.h"
#include "foundation/DMath.h"
#include "foundation/Client.h"
#include "foundation/DToolBox.h"
#include "foundation/Generator.h"
#include "foundation/HardwareQueue.h"
#include "foundation/IniFile.h"
#include "foundation/MeasurementSetup.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "foundation/Settings.h"
#include "foundation/SetupLoad.h"
#include "foundation/Status.h"
#include "instrument/HardwareFault.h"
#include "instrument/Hardware.h"
#include "instrument/IconBar.h"
#include "instrument/MeasurementBusy.h"
#include "instrument/Meter3RangeConfig.h"
#include "instrument/PowerIcons.h"
#include "measure/pim/ConfigScale3Range_Form.h"
#include "measure/pim/IMSelectHL_Form.h"
#include "measure/pim/IMSelect_Form.h"
#include "measure/pim/PIM_RLOSS_From.h"
#include "measure/pim/PIMvsTimeConfig_Form.h"
#include "measure/pim/PIMvsTimeGraph.h"
#include "reportui/ReportManeger_Form.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QLabel>
#include <QPushButton>

#include <cstdio>
#include <memory>
#include <mutex>

// What the set-up of show() sends and what the hardware reports back.
struct SetUpJob {
    double f1 = 0.0, f2 = 0.0, power = 0.0, im = 0.0;
    bool tune = false;  // the IM product lies in a receive band
    double gotF1 = 0.0, gotF2 = 0.0, gotIM = 0.0;
};

namespace {

const char* const kSection = "PIMvsTimeTest";

bool receiverMeasuresFwdRev()
{
    return Gp_Receiver && Gp_Receiver->HasFwdRevPower == 1;
}

bool hotForPower()
{
    return Gp_IconBar && Gp_IconBar->PATempIcon && Gp_IconBar->PATempIcon->HotPowerExceeded;
}

// The test point's IM frequency is read under the lock: a remote client
// changes it.
int imInRange(const PimTestPoint* tp)
{
    if (!tp || !Gp_Receiver)
        return 0;
    double im;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        im = tp->IMFrequency;
    }
    return Gp_Receiver->FrequencyInRange(im);
}

// The test point keeps the IM frequency the receiver reported back, unless
// the product changed while the request was under way. Under the lock.
void keepReceivedIM(double sent, double got)
{
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (tp && tp->IMFrequency == sent)
        tp->IMFrequency = got;
}

}  // namespace

std::function<void(QWidget*)> PIMvsTime_Form::OpenReportMenuHook;

PIMvsTime_Form::PIMvsTime_Form(QWidget* parent, const char* name, Qt::WindowFlags fl)
    : frm_PIMvsTime(parent, name, fl | Qt::Window | Qt::FramelessWindowHint)
{
    LiveScreenMode = false;
    btn_StartPlot->show();
    btn_StopPlot->hide();

    TestTimeDialog = new PIMvsTimeConfig_Form(this, "PIMvsTimeConfig");
    ScaleDialog = new ConfigScale3Range_Form(this, "ConfigPimSCale", true);
    Graph = new PIMvsTimeGraph(this, "graph1");
    Graph->setGeometry(5, 45, 625, 500);
    recordGraph_ = new PIMvsTimeGraph(nullptr, "RecordGraph");
    recordGraph_->resize(625, 500);
    connect(Graph, &PIMvsTimeGraph::ConfigXAxis, this, &PIMvsTime_Form::ConfigPlot);
    connect(Graph, &PIMvsTimeGraph::ConfigPIMAxis, this, &PIMvsTime_Form::ConfigPIM);
    connect(Graph, &PIMvsTimeGraph::ConfigRLossAxis, this, &PIMvsTime_Form::ConfigRLoss);
    engine_ = std::make_unique<PIMvsTimeEngine>(Gp_Generator, Gp_Receiver);
    engine_->AlarmCheck = [] {
        return STATUS_PAsTempShutDown_Alarm || hotForPower() || (Gp_Hardware && Gp_Hardware->TestForNoTxOnACPower() == 1);
    };
    engine_->OnPoint = [this](const PIMvsTimePoint& point) { enginePoint(point); };
    // The held test is measured with its run's copy of the settings; a
    // start now would copy these: any difference withdraws it in every view.
    engine_->MeasuredWith = [this] { return runSettings(false).MeasuredText(); };
    engine_->OnResultReplaced = [this] { testReplaced(); };
    engine_->OnResultWithdrawn = [this] { testWithdrawn(); };
    engine_->OnEnded = [this](PIMvsTimeEnd end) { engineEnd(end); };
    engine_->OnFinished = [this](PIMvsTimeEnd) { engineFinished(); };
    engine_->OnOffUnconfirmed = [] { HWFAULT_ShowMayBeOn(HWFAULT_Caption, HWFAULT_NoReplyText); };
    // Asked to give the measurement slot up, the test stops as by its button.
    engine_->SetSlotStop([this] { Stop(); });
    FORM_BlankCursor(this, true);

    DCTestTime = 30;
    TxOn = false;
    Running = 0;
    InRemote = 0;
    Mode = 0;
    CTestTime = 10;
    DCTestEvery = 1;
    DCAvg = 10;
    TxOffRun = 0;
    UpdateScreen();
}

PIMvsTime_Form::~PIMvsTime_Form()
{
    // The screen's own jobs use the devices the tests replace next.
    HardwareQueue::Instance().WaitFor(lastTicket_);
    // A running test ends with the screen: tones off, worker joined.
    if (engine_->Running())
        Engine().Stop();
    engine_.reset();
    // The status bar is shared: it leaves with the screen, it is not deleted.
    if (Gp_IconBar && Gp_IconBar->parent() == this)
        Gp_IconBar->Release();
    if (GLOBAL_RemoteHooks.pvtScreen == this)
        GLOBAL_RemoteHooks = RemoteHooks{};
    delete recordGraph_;
}

void PIMvsTime_Form::RegisterRemote()
{
    RemoteHooks& h = GLOBAL_RemoteHooks;
    h.pvtScreen = this;
    h.pvtRunning = [this] { return Running.load() == 1; };
    h.pvtShowRemote = [this] {
        show();
        ToRemote();
    };
    h.pvtSet = [this](int id, double v) { return RMT_Set(id, v); };
    h.pvtGet = [this](int id, double* out) { return RMT_Get(id, out); };
    h.pvtGetData = [this](int id, double* values, int* count) { return GetSCPI_DoubleData(id, values, count); };
    STATE_RegisterParticipant(SETUP_PIM_VS_TIME, [this] { return SaveSetUpData(); },
                              [this] { return LoadSetUpData(); });
}

void PIMvsTime_Form::buzzerOff()
{
    if (Gp_Buzzer)
        Gp_Buzzer->TurnOff();
}

PIMvsTimeEngine& PIMvsTime_Form::Engine()
{
    // The devices may be replaced after start-up (tests, the model table);
    // a run keeps those it started with.
    engine_->SetDevices(Gp_Generator, Gp_Receiver);
    return *engine_;
}

void PIMvsTime_Form::setTimeAxis()
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    Graph->SetXScale(0, CTestTime);
}

// ---- Hardware requests ---------------------------------------------------------------
//
// The screen's own requests go to the hardware queue, one job per group that
// belongs together, in the order the screen hands them in; what they read
// back comes to the test point and the buttons in the job's done, on the GUI
// thread. A run started after them reads only after them. While another
// measurement holds the slot they send nothing: the set-up counts as lost,
// and the next run sends it whole before its tones go on.

void PIMvsTime_Form::postHardware(std::function<void()> run, std::function<void()> done)
{
    // While the transmitter may still be on, nothing is retuned under it:
    // the set-up counts as lost, and the next run sends it once what may be
    // on is read back off.
    lastTicket_ = MEAS_PostIdle(
        [this, run = std::move(run)] {
            if (MEAS_TxMayBeOn()) {
                setUpLost_ = true;
                return;
            }
            run();
        },
        this, std::move(done), [this] { setUpLost_ = true; });
}

void PIMvsTime_Form::postACPowerLimit()
{
    // On line power above the limit the receiver leaves its low-noise mode;
    // a run started next reads only after that. A remote start's box does
    // not wait for the operator.
    const bool remote = startOrigin_ == MeasurementOrigin::Remote;
    if (Gp_Hardware)
        if (const HardwareQueue::Ticket ticket = Gp_Hardware->PostAC_PowerLimitAndReconfig(this, remote))
            lastTicket_ = ticket;
}

void PIMvsTime_Form::refreshSetUpTexts()
{
    if (!LiveScreenMode)
        showSetUpTexts(false);
}

namespace {

// The set-up the test point holds now, or none without a test point or a
// generator.
std::shared_ptr<SetUpJob> setUpOfTestPoint()
{
    const PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!tp || !Gp_Generator)
        return nullptr;
    auto job = std::make_shared<SetUpJob>();
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    job->f1 = job->gotF1 = tp->F1;
    job->f2 = job->gotF2 = tp->F2;
    job->power = tp->TargetTxPower;
    job->im = job->gotIM = tp->IMFrequency;
    job->tune = imInRange(tp) == 1;
    return job;
}

}  // namespace

void PIMvsTime_Form::sendSetUp(SetUpJob& job, const TxGate::Stopped& stopped)
{
    Generator* gen = Gp_Generator;
    Receiver* rx = Gp_Receiver;
    std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
    // The whole set-up goes out: none is left to send again. A stop before
    // one of its requests leaves the rest unsent, and lost.
    setUpLost_ = false;
    const SetUpEnd end = MEAS_SendSetUp(
        stopped, [&] { gen->SetFreq(1, job.f1); }, [&] { gen->GetFrequency(1, &job.gotF1); },
        [&] { gen->SetFreq(2, job.f2); }, [&] { gen->GetFrequency(2, &job.gotF2); },
        [&] { gen->SetTxLevel(1, job.power); }, [&] { gen->SetTxLevel(2, job.power); },
        [&] {
            if (job.tune)
                rx->SetFrequency(job.im);
        },
        [&] {
            if (job.tune)
                rx->GetFrequency(&job.gotIM);
        });
    if (end != SetUpEnd::Sent)
        setUpLost_ = true;
}

void PIMvsTime_Form::tookSetUp(const SetUpJob& job)
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        // The test point keeps the frequencies the generator took, unless a
        // keypad changed them meanwhile.
        PimTestPoint* tp = Gp_LastPIMTestPoint;
        if (tp && tp->F1 == job.f1 && tp->F2 == job.f2 && (job.gotF1 != job.f1 || job.gotF2 != job.f2))
            tp->SetTones(job.gotF1, job.gotF2);
        if (job.tune)
            keepReceivedIM(job.im, job.gotIM);
    }
    refreshSetUpTexts();
}

void PIMvsTime_Form::sendSetUpToHardware()
{
    const std::shared_ptr<SetUpJob> job = setUpOfTestPoint();
    if (!job)
        return;
    postHardware([this, job] { sendSetUp(*job); }, [this, job] { tookSetUp(*job); });
}

void PIMvsTime_Form::resendSetUp()
{
    // On the run's worker, once what may have been on is read back off.
    if (!setUpLost_)
        return;
    const std::shared_ptr<SetUpJob> job = setUpOfTestPoint();
    if (!job)
        return;
    // Nothing of it after a stop of the run (Stop, Exit, a remote abort).
    PIMvsTimeEngine* engine = engine_.get();
    sendSetUp(*job, [engine] { return engine->StopGiven(); });
    QMetaObject::invokeMethod(this, [this, job] { tookSetUp(*job); }, Qt::QueuedConnection);
}

void PIMvsTime_Form::sendTone(int tone, double MHz)
{
    Generator* gen = Gp_Generator;
    auto got = std::make_shared<double>(MHz);
    postHardware(
        [gen, tone, MHz, got] {
            std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
            gen->SetFreq(tone, MHz);
            gen->GetFrequency(tone, got.get());
        },
        [this, tone, MHz, got] {
            if (*got == MHz)
                return;
            {
                QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
                PimTestPoint* tp = Gp_LastPIMTestPoint;
                if (!tp || (tone == 1 ? tp->F1 : tp->F2) != MHz)
                    return;
                tp->SetTones(tone == 1 ? *got : tp->F1, tone == 2 ? *got : tp->F2);
            }
            refreshSetUpTexts();
        });
}

void PIMvsTime_Form::sendPower(double dBm, double before, bool beforeNeedCal)
{
    Generator* gen = Gp_Generator;
    auto refused = std::make_shared<bool>(false);
    postHardware(
        [gen, dBm, refused] {
            std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
            // Tone 2 is not asked once tone 1 refused the level.
            *refused = gen->SetTxLevel(1, dBm) != 0 || gen->SetTxLevel(2, dBm) != 0;
        },
        [this, dBm, before, beforeNeedCal, refused] {
            if (!*refused)
                return;
            // A level the generator refused is not kept.
            {
                QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
                PimTestPoint* tp = Gp_LastPIMTestPoint;
                if (!tp || tp->TargetTxPower != dBm)
                    return;
                tp->TargetTxPower = before;
                tp->NeedCal = beforeNeedCal;
            }
            refreshSetUpTexts();
        });
}

void PIMvsTime_Form::tuneReceiverToIM()
{
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    Receiver* rx = Gp_Receiver;
    double im = 0.0;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        if (!tp || !rx || imInRange(tp) != 1)
            return;
        im = tp->IMFrequency;
    }
    auto got = std::make_shared<double>(im);
    postHardware(
        [rx, im, got] {
            std::lock_guard<std::recursive_mutex> hardware(CLIENT_HardwareLock());
            rx->SetFrequency(im);
            rx->GetFrequency(got.get());
        },
        [this, im, got] {
            if (*got == im)
                return;
            {
                QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
                keepReceivedIM(im, *got);
            }
            refreshSetUpTexts();
        });
}

// ---- Showing and refreshing -------------------------------------------------------

void PIMvsTime_Form::show()
{
    showScreen(true);
}

void PIMvsTime_Form::showScreen(bool erase, bool sendSetUp)
{
    // Showing the screen again ends a test still running.
    if (engine_->Running())
        Engine().Stop();
    LiveScreenMode = false;
    btn_Exit->show();
    btn_Back->hide();
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        if (erase)
            HaveData = false;
        TxOn = false;
    }
    if (Gp_IconBar)
        Gp_IconBar->Attach(this, "PIM vs. Time", "PIMvsTime");
    QWidget::show();
    GLOBAL_SetActiveWindow(ActiveWindow::PIMvsTime);
    Running = 0;
    ShowButtons();
    showRfWhileEnding();
    buzzerOff();
    if (PimTestPoint* tp = Gp_LastPIMTestPoint) {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        Graph->PIMTrace->Limit2 = tp->PassIMLevel;
        Graph->PIMTrace->Limit1 = tp->MargIMLevel;
    }
    if (sendSetUp)
        sendSetUpToHardware();
    Mode = 0;
    if (!erase) {
        showSetUpTexts(false);
        ShowButtons();
        return;
    }
    setTimeAxis();
    Graph->Clear();
    UpdateScreen();
}

void PIMvsTime_Form::ShowButtons()
{
    const int index = InRemote.load() + (Running.load() == 1 ? 2 : 0) + (HaveData ? 4 : 0);
    auto set = [](std::initializer_list<QWidget*> shown, std::initializer_list<QWidget*> hidden) {
        for (QWidget* w : hidden)
            w->hide();
        for (QWidget* w : shown)
            w->show();
    };
    switch (index) {
    case 0:
        set({btn_StartPlot, btn_Report, btn_LoadState, btn_Exit}, {btn_StopPlot, btn_ReportPlot, btn_Local});
        break;
    case 1:
    case 3:
    case 5:
        set({btn_Local}, {btn_StartPlot, btn_StopPlot, btn_ReportPlot, btn_Report, btn_LoadState, btn_Exit});
        break;
    case 2:
        set({btn_StopPlot}, {btn_StartPlot, btn_ReportPlot, btn_Report, btn_LoadState, btn_Exit, btn_Local});
        break;
    case 4:
        set({btn_StartPlot, btn_ReportPlot, btn_Report, btn_LoadState, btn_Exit}, {btn_StopPlot, btn_Local});
        break;
    default:
        break;
    }
    // A switch-off that could not be confirmed: Stop tries it again, and no
    // Start is offered until the tones read off; nor is the finished test
    // offered for recording until then.
    if (!LiveScreenMode && (index == 0 || index == 4) && engine_->OffLeftOn()) {
        btn_StartPlot->hide();
        btn_ReportPlot->hide();
        btn_StopPlot->show();
    }
}

int PIMvsTime_Form::SetOnIndicator(int n)
{
    if (n == 0)
        PIC_RF_On->hide();
    else if (n == 3)
        PIC_RF_On->setVisible(PIC_RF_On->isHidden());
    else
        PIC_RF_On->show();
    return 0;
}

void PIMvsTime_Form::showSetUpTexts(bool plain)
{
    const PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!tp)
        return;
    // A copy taken under the lock: a remote client changes the test point.
    double power, f1, f2;
    int order;
    bool needCal;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        power = tp->TargetTxPower;
        needCal = tp->GetNeedCal() != 0;
        f1 = tp->F1;
        f2 = tp->F2;
        order = tp->IM;
    }
    if (TxOffRun && !plain)
        btn_P->setText("Tx Off");
    else
        btn_P->setText("P: " + QString::number(power, 'f', 1) + (!plain && needCal ? "*dBm" : " dBm"));
    btn_F1->setText("F1: " + QString::number(f1, 'f', 1) + " MHz");
    btn_F2->setText("F2: " + QString::number(f2, 'f', 1) + " MHz");
    btn_IM->setText("IM:" + QString::number(order));
    if (plain)
        return;

    const bool inBand = imInRange(tp) == 1;
    QPalette pal = btn_IM->palette();
    pal.setColor(QPalette::ButtonText, inBand ? QColor(0, 255, 0) : QColor(255, 0, 0));
    pal.setColor(QPalette::Highlight, inBand ? QColor(0, 0, 128) : QColor(255, 0, 0));
    pal.setColor(QPalette::Button, QColor(0, 0, 127));
    pal.setColor(QPalette::Light, QColor(0, 0, 190));
    pal.setColor(QPalette::Midlight, QColor(0, 0, 158));
    pal.setColor(QPalette::Dark, QColor(0, 0, 63));
    pal.setColor(QPalette::Mid, QColor(0, 0, 84));
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Shadow, Qt::black);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    btn_IM->setPalette(pal);
}

void PIMvsTime_Form::UpdateScreen()
{
    // The plot is erased: the test goes from every view.
    engine_->Withdraw();
    showErased();
}

void PIMvsTime_Form::showErased()
{
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    showSetUpTexts(false);
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        if (tp)
            Graph->SetPIMUnits(tp->Units, tp->PassIMLevel, tp->MargIMLevel, DTOOL_RoundToFloat(tp->TargetTxPower));
        Graph->SetRLossUnits(SavedSettings.VSWR_Units);
        Graph->YDivisions = 8;
        Graph->SetXScale(0, CTestTime);
        // The plot is erased: nothing is left to record.
        HaveData = false;
    }
    Graph->Clear();
    ShowButtons();
}

// ---- Set-up changes ---------------------------------------------------------------

bool PIMvsTime_Form::stopForSetting()
{
    // The live screen's history mode changes no setting here.
    if (LiveScreenMode)
        return false;
    Stop();
    buzzerOff();
    return true;
}

int PIMvsTime_Form::SetFreq(int tone)
{
    if (tone != 1 && tone != 2)
        return -1;
    Stop();
    buzzerOff();
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (tp && Gp_Generator) {
        double copy = tone == 1 ? tp->F1 : tp->F2;
        char accepted = 0;
        // The keypad only asks; the tone is sent from the hardware queue.
        Gp_Generator->OpenSetFreqMenu(tone, 0, &copy, &accepted);
        if (accepted) {
            {
                QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
                const double f1 = tone == 1 ? copy : tp->F1;
                const double f2 = tone == 2 ? copy : tp->F2;
                if (f1 != tp->F1 || f2 != tp->F2)
                    tp->SetTones(f1, f2);
            }
            sendTone(tone, copy);
        }
    }
    btn_ReportPlot->hide();
    UpdateScreen();
    // Every tone change is followed by the choice of the IM product.
    SetIM();
    return 0;
}

void PIMvsTime_Form::SetF1()
{
    if (!LiveScreenMode)
        SetFreq(1);
}

void PIMvsTime_Form::SetF2()
{
    if (!LiveScreenMode)
        SetFreq(2);
}

void PIMvsTime_Form::SetP()
{
    if (!stopForSetting())
        return;
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (tp && Gp_Generator) {
        double copy = tp->TargetTxPower;
        char accepted = 0;
        // The keypad only asks; the level is sent from the hardware queue.
        Gp_Generator->AskTxPower(&copy, &accepted);
        if (accepted) {
            printf("PIMvsTime_Form::SetP() : Power Changed to %.1f dBm\n", copy);
            double before = 0.0;
            bool beforeNeedCal = false;
            {
                QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
                before = tp->TargetTxPower;
                beforeNeedCal = tp->NeedCal;
                tp->SetTxPower(copy);
            }
            btn_ReportPlot->hide();
            sendPower(copy, before, beforeNeedCal);
        }
    }
    postACPowerLimit();
    UpdateScreen();
}

void PIMvsTime_Form::SetIMDualSiddedIM()
{
    IMSelectHL_Form dialog(this, "SelectIMHL");
    if (dialog.exec() == 1)
        tuneReceiverToIM();
    UpdateScreen();
}

void PIMvsTime_Form::SetIM()
{
    if (!stopForSetting())
        return;
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!tp)
        return;
    if (Gp_Hardware && Gp_Hardware->IM_EitherSide == 1) {
        SetIMDualSiddedIM();
        btn_ReportPlot->hide();
        UpdateScreen();
        return;
    }
    IMSelect_Form dialog(this, "SelectIM");
    dialog.ShowProducts(*tp);
    if (dialog.exec() != 1)
        return;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        dialog.ApplyChoice(*tp);
    }
    tuneReceiverToIM();
    btn_ReportPlot->hide();
    UpdateScreen();
}

void PIMvsTime_Form::ConfigPlot()
{
    if (LiveScreenMode)
        return;
    // A running test stops first; a finished one stays as it is, to be
    // recorded after a Cancel, until a new time is accepted.
    const bool finished = Running.load() == 0 && HaveData;
    if (!finished)
        Stop();
    buzzerOff();
    PIMvsTimeConfig_Form* d = TestTimeDialog;
    d->Mode = Mode;
    d->CTestTime = CTestTime;
    d->DCTestTime = DCTestTime;
    d->DCTestEvery = DCTestEvery;
    d->DCAvg = DCAvg;
    if (d->exec() == 0)
        return;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        Mode = d->Mode;
        CTestTime = d->CTestTime;
        DCTestTime = d->DCTestTime;
        DCTestEvery = d->DCTestEvery;
        DCAvg = d->DCAvg;
    }
    if (finished)
        Stop();
    {
        // A Stop that only tried a switch-off again left the test: it goes
        // with its plot.
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        HaveData = false;
    }
    btn_ReportPlot->hide();
    setTimeAxis();
    Graph->Clear();
}

void PIMvsTime_Form::ConfigPIM()
{
    if (!stopForSetting())
        return;
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (!tp)
        return;
    if (ScaleDialog->RunForTestPoint(tp, false) == 0)
        return;
    btn_ReportPlot->hide();
    UpdateScreen();
}

void PIMvsTime_Form::ConfigRLoss()
{
    if (LiveScreenMode)
        return;
    buzzerOff();
    Meter3RangeConfig dialog(this, "ConfigRLossScale", true);
    dialog.setWindowTitle("Set Return Loss Scale");
    dialog.exec();
    btn_ReportPlot->hide();
}

// ---- The test run -----------------------------------------------------------------

void PIMvsTime_Form::Start()
{
    // One run at a time, also while its set-up waits on the hardware queue;
    // another measurement's run changes nothing here.
    if (!LiveScreenMode && Running.load() == 1)
        return;
    if (!LiveScreenMode && engine_->SlotTaken()) {
        MEASBUSY_ShowBox();
        return;
    }
    if (Gp_Receiver)
        Gp_Receiver->VSWR_Alarm = false;
    postACPowerLimit();
    if (LiveScreenMode) {
        showLiveButtons(true);
        if (LiveScreen) {
            LiveScreen->btn_On_Clicked();
            // A refused On (out of band, too hot) leaves the transmitter off.
            if (!LiveScreen->TxOn)
                showLiveButtons(false);
        }
        return;
    }
    if (STATUS_PAsTempShutDown_Alarm) {
        MSGBOX_Tell(MsgBox::Warning, "PAs Too Hot",
                    "Unit is too hot !!! Tx shut down. Please wait for unit to cool down!!");
        return;
    }
    if (hotForPower()) {
        MSGBOX_Tell(MsgBox::Warning, "PAs Too Hot", "Unit is too hot !!!\n Above 50 deg C, Maximum Tx Power is 43dBm !!");
        return;
    }
    if (Gp_Hardware && Gp_Hardware->TestForNoTxOnACPower() == 1)
        return;
    // A product outside the receive bands would be measured at another frequency.
    if (imInRange(Gp_LastPIMTestPoint) != 1) {
        // A remote start is refused as a remote command is: the mailbox takes
        // the client's next command at once. The operator's own Start is
        // told in its turn, keeping its text until answered.
        const QString caption = "Frequency Error", text = "IM Frequency out of range.\nPlease adjust frequency.";
        if (startOrigin_ == MeasurementOrigin::Remote)
            MSGBOX_ShowNoWait(MsgBox::Warning, MsgNoWait::Refusal, caption, text);
        else
            MSGBOX_Tell(MsgBox::Warning, caption, text);
        return;
    }
    beginStart(false);
    SetOnIndicator(1);
    startEngine(false);
}

void PIMvsTime_Form::StartTxOff()
{
    if (engine_->SlotTaken()) {
        MEASBUSY_ShowBox();
        return;
    }
    beginStart(true);
    printf("Starting Timer\n");
    startEngine(true);
}

void PIMvsTime_Form::beginStart(bool txOff)
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        // The last test stays on the plot, not offered, until the run's
        // first reading replaces it: a start that does not read leaves it as
        // the engine holds it.
        HaveData = false;
        Running = 1;
    }
    TxOffRun = txOff ? 1 : 0;
    showSetUpTexts(false);
    ShowButtons();
}

void PIMvsTime_Form::testReplaced()
{
    if (LiveScreenMode || Running.load() != 1)
        return;
    // The run's first reading replaces the last test: the plot is erased
    // for its readings.
    showErased();
}

void PIMvsTime_Form::testWithdrawn()
{
    // A setting the test was measured with changed (a remote client, a
    // set-up load): the plot goes, unless a run draws its own on it or the
    // live screen's history is shown.
    if (LiveScreenMode || Running.load() == 1)
        return;
    btn_ReportPlot->hide();
    showErased();
}

void PIMvsTime_Form::showHeldTest()
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        TxOn = false;
        Running = 0;
        // The test the engine holds, unless a setting it was measured with
        // changed meanwhile, offered as it was before the start.
        HaveData = finishedTestHeld();
        TxOffRun = HaveData && engine_->Settings().TxOff ? 1 : 0;
    }
    showSetUpTexts(false);
    ShowButtons();
}

bool PIMvsTime_Form::finishedTestHeld() const
{
    return engine_->CheckSettings() && engine_->End() == PIMvsTimeEnd::Finished;
}

bool PIMvsTime_Form::startPending() const
{
    // A start taken, and its run (queued behind the last one's end, or
    // begun) has not read yet.
    if (Running.load() != 1)
        return false;
    return !(engine_->Running() && !engine_->StartQueued() && engine_->LastRunRead());
}

bool PIMvsTime_Form::resultWithheld() const
{
    // A remote start waits in the mailbox: the client that asked for it
    // reads only what it measures (once taken, it withdraws the last test).
    const RemoteMailbox& mailbox = GLOBAL_RemoteMailbox;
    if (mailbox.Holds(RMT_CMD_PVT_START) || mailbox.Holds(RMT_CMD_PVT_NOISE))
        return true;
    // The held test, as the engine holds it: withdrawn once a setting it
    // was measured with has changed, by whatever path.
    if (!LiveScreenMode && !engine_->CheckSettings())
        return true;
    return startPending() || MEAS_TxMayBeOn();
}

PIMvsTimeSettings PIMvsTime_Form::runSettings(bool txOff) const
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    const long samples = Gp_Receiver ? Gp_Receiver->SettingsSamples() : 0L;
    if (const PimTestPoint* tp = Gp_LastPIMTestPoint)
        return PIMvsTimeSettings::From(*tp, CTestTime, txOff, receiverMeasuresFwdRev(), SavedSettings.VSWR_Units,
                                       samples);
    PIMvsTimeSettings settings;
    settings.TestTime = CTestTime;
    settings.TxOff = txOff;
    settings.FwdRev = receiverMeasuresFwdRev();
    settings.VSWRUnits = SavedSettings.VSWR_Units;
    settings.Samples = samples;
    return settings;
}

void PIMvsTime_Form::startEngine(bool txOff)
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        TxOn = true;
    }
    const PIMvsTimeSettings settings = runSettings(txOff);
    // The engine switches the tones on (not for a transmitter-off run) and
    // takes its first reading 250 ms later, then one 200 ms after each; a
    // set-up lost since it last went out goes out again just before the run
    // begins (after the end of a run it waits for).
    if (Engine().Start(settings, startOrigin_, [this] { resendSetUp(); })) {
        // A remote start clears the data as it is taken: whatever becomes of
        // its run, the client reads only what that run measures.
        if (startOrigin_ == MeasurementOrigin::Remote)
            UpdateScreen();
        return;
    }
    // Another measurement took the slot first: the last test stays.
    showHeldTest();
    SetOnIndicator(engine_->OffLeftOn() ? 1 : 0);
    MEASBUSY_ShowBox();
}

void PIMvsTime_Form::Stop()
{
    if (LiveScreenMode) {
        // The indicator stays until the live screen's switch-off is confirmed.
        if (LiveScreen)
            LiveScreen->btn_Off_Clicked();
        showLiveButtons(false);
        return;
    }
    if (engine_->OffLeftOn()) {
        // The last switch-off could not be confirmed: it is tried again, and
        // RF ON and Stop stay until the tones read off. That is all a retry
        // does: the finished test stays, its plot, its minimum and maximum,
        // to be recorded once the tones read off.
        lastTicket_ = Engine().StopThenOff(Gp_Generator, GEN_Tones, this, [this] { showOffKnown(); });
        {
            QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
            TxOn = false;
        }
        buzzerOff();
        showRfWhileEnding();
        ShowButtons();
        return;
    }
    // The engine ends before its next reading and the tones go off.
    const bool waiting = engine_->StartQueued();
    Engine().Stop();
    showStopped(waiting);
}

void PIMvsTime_Form::showRfWhileEnding()
{
    // A transmitting run that is ending shows RF on, steady, until its end
    // has confirmed the switch-off (engineFinished); so does a switch-off
    // that could not be confirmed.
    SetOnIndicator((engine_->Running() && !TxOffRun) || engine_->OffLeftOn() ? 1 : 0);
}

void PIMvsTime_Form::showOffKnown()
{
    // Unless a new test has begun meanwhile: RF ON until the switch-off is
    // confirmed, with Stop to try it again.
    if (LiveScreenMode || Running.load() == 1 || engine_->Running())
        return;
    SetOnIndicator(engine_->OffLeftOn() ? 1 : 0);
    ShowButtons();
}

void PIMvsTime_Form::showStopped(bool startWaited)
{
    // A start that took no reading (its run waited for the last one's end,
    // switched off first or on, or was refused) leaves the last test as the
    // engine holds it; a run that read is erased with its plot.
    if (Running.load() == 1 && (startWaited || !engine_->LastRunRead())) {
        showRfWhileEnding();
        buzzerOff();
        showHeldTest();
        return;
    }
    showRfWhileEnding();
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        TxOn = false;
        Running = 0;
        HaveData = false;
    }
    buzzerOff();
    ShowButtons();
    TxOffRun = 0;
    UpdateScreen();
}

void PIMvsTime_Form::enginePoint(const PIMvsTimePoint& point)
{
    // A Stop or a setting change has erased the plot: nothing is added to it.
    if (!TxOn || Running.load() != 1)
        return;
    if (TxOffRun == 0)
        SetOnIndicator(3);
    // The buzzer sounds while the reading (dBm) is above the run's fail limit.
    if (Gp_Buzzer)
        Gp_Buzzer->SoundWhile(point.PIMdBm > engine_->Settings().FailLimit);
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        PIMReading = point.PIM;
        RLossReading = point.RLoss;
        Graph->PIMTrace->append(new DPoint(point.T, point.PIM));
        if (point.HasRight)
            Graph->RLossTrace->append(new DPoint(point.T, point.Right));
    }
    Graph->Paint("", 1, 0, 1);
}

void PIMvsTime_Form::engineEnd(PIMvsTimeEnd end)
{
    switch (end) {
    case PIMvsTimeEnd::Finished:
        // The test time ran out: the plot stays and may be recorded.
        showRfWhileEnding();
        buzzerOff();
        {
            QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
            Running = 0;
            HaveData = true;
        }
        ShowButtons();
        break;
    case PIMvsTimeEnd::Alarm:
        // The status bar shows its own box for these.
        Stop();
        break;
    case PIMvsTimeEnd::VSWRAlarm:
        Stop();
        // The alarm is cleared once the box is answered.
        MSGBOX_Tell(MsgBox::Warning, "VSWR Too High !!! ",
                    "VSWR is too high !!! Tx shut down.\nPlease Fix problem or lower Tx Power!!", [](int) {
                        if (Gp_Receiver)
                            Gp_Receiver->VSWR_Alarm = false;
                    });
        break;
    case PIMvsTimeEnd::Failed:
        // The box comes now; the engine's end switches the tones off.
        showStopped();
        setUpLost_ = true;
        MSGBOX_Tell(MsgBox::Warning, HWFAULT_Caption, HWFAULT_NoReplyText);
        break;
    default:
        break;
    }
}

void PIMvsTime_Form::engineFinished()
{
    // A run that ended before its first reading (the switch-off of what may
    // still be on could not be confirmed before it; its box says so) shows
    // its end, unless a newer start follows it: the last test as it was
    // when the run never began, as a stop does otherwise.
    if (!LiveScreenMode && Running.load() == 1 && !engine_->Running() && !engine_->StartQueued()) {
        if (engine_->LastRunRead())
            showStopped();
        else
            showHeldTest();
    }
    // The run's switch-off is confirmed (or the box says it may not be): the
    // transmitter shows off once the read-back said so.
    showOffKnown();
}

// ---- Leaving, set-up files, remote layout --------------------------------------------

void PIMvsTime_Form::Exit()
{
    // The test ends before the screen goes, and the tones are left off.
    Engine().Stop();
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        TxOn = false;
        Running = 0;
    }
    buzzerOff();
    if (Gp_IconBar && Gp_IconBar->parent() == this)
        Gp_IconBar->Release();
    close();
    GLOBAL_LeaveActiveWindow(ActiveWindow::PIMvsTime);
    // Leaving the history view leaves the live screen too: no reading chain
    // runs on behind another screen.
    if (LiveScreenMode && LiveScreen && LiveScreen->isVisible())
        LiveScreen->btn_Exit_Clicked();
}

// ---- The live screen's history view --------------------------------------------------

void PIMvsTime_Form::showLiveButtons(bool txOn)
{
    for (QWidget* w : {btn_ReportPlot, btn_Report, btn_LoadState, btn_Exit, btn_Local})
        w->hide();
    // Stop, which tries the live screen's switch-off again, while it could
    // not be confirmed.
    const bool stop = txOn || (LiveScreen && LiveScreen->OffLeftOn());
    btn_StartPlot->setVisible(!stop);
    btn_StopPlot->setVisible(stop);
    btn_Back->show();
    SetOnIndicator(txOn || liveRfShownOn() ? 1 : 0);
}

bool PIMvsTime_Form::liveRfShownOn() const
{
    return LiveScreen && LiveScreen->RfShownOn();
}

void PIMvsTime_Form::ShowPIMandRLossMode(PIM_RLOSS_From* live)
{
    LiveScreen = live;
    showLiveButtons(live && live->TxOn);
    showHaveData();
}

void PIMvsTime_Form::showHaveData()
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        LiveScreenMode = true;
        HaveData = true;
        TxOn = false;
    }
    if (Gp_IconBar)
        Gp_IconBar->Attach(this, "PIM and Return Loss", "PIM_RL_Graph");
    QWidget::show();
    raise();
    Running = 0;
    showSetUpTexts(true);
    Mode = 10;
    UpdateGraphGetMaxTimeFromIMData();
}

int PIMvsTime_Form::UpdateGraphGetMaxTimeFromIMData()
{
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        double first = 0.0, last = 0.0;
        Graph->PIMTrace->GetXRange(&first, &last);
        Graph->SetXScale(0, last);
    }
    Graph->Paint("", 1, 0, 1);
    return SetOnIndicator(LiveScreen && LiveScreen->TxOn ? 3 : liveRfShownOn() ? 1 : 0);
}

void PIMvsTime_Form::IndicateTxOff()
{
    for (QWidget* w : {btn_ReportPlot, btn_Report, btn_LoadState, btn_Local})
        w->hide();
    // Stop stays while the live screen's switch-off could not be confirmed.
    const bool offLeft = LiveScreen && LiveScreen->OffLeftOn();
    btn_StartPlot->setVisible(!offLeft);
    btn_StopPlot->setVisible(offLeft);
    btn_Exit->show();
    // Off once the live screen's switch-off is confirmed (it clears the
    // indicator then).
    SetOnIndicator(liveRfShownOn() ? 1 : 0);
}

void PIMvsTime_Form::LiveOffKnown()
{
    if (LiveScreenMode)
        showLiveButtons(LiveScreen && LiveScreen->TxOn);
}

void PIMvsTime_Form::btn_Back_Clicked()
{
    if (!LiveScreenMode || !LiveScreen) {
        Exit();
        return;
    }
    hide();
    LiveScreenMode = false;
    if (Gp_IconBar && Gp_IconBar->parent() == this)
        Gp_IconBar->Release();
    LiveScreen->UpdateScreen();
    LiveScreen->ShowIconBar();
}

void PIMvsTime_Form::LoadSaveSetting()
{
    STATE_LoadSaveSetting([this] { Stop(); }, true, [this] { show(); });
}

int PIMvsTime_Form::SaveSetUpData()
{
    INI_WriteSection(kSection);
    INI_WriteKeyValueInt("Mode", Mode);
    INI_WriteKeyValueInt("CTestTime", CTestTime);
    INI_WriteKeyValueInt("DCTestTime", DCTestTime);
    INI_WriteKeyValueInt("DCTestEvery", DCTestEvery);
    INI_WriteKeyValueInt("DCAvg", DCAvg);
    return 0;
}

int PIMvsTime_Form::LoadSetUpData()
{
    QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
    const char* who = "PIMvsTime_Form";
    // The modes the test-time dialog offers: 0 continuous, 1 non-continuous.
    SETUP_LoadWhole(who, kSection, "Mode", [](double v) { return v == 0.0 || v == 1.0; }, &Mode);
    // The times and counts as their keypads take them.
    auto load = [&](const char* key, PVT_SettingRange range, int* field) {
        SETUP_LoadWhole(who, kSection, key, [range](double v) { return range.Allows(v); }, field);
    };
    load("CTestTime", PVT_ContTestTimeRange, &CTestTime);
    load("DCTestTime", PVT_DisContTestTimeRange, &DCTestTime);
    load("DCTestEvery", PVT_TestEveryRange, &DCTestEvery);
    load("DCAvg", PVT_AvgRange, &DCAvg);
    return 0;
}

void PIMvsTime_Form::Local()
{
    InRemote = 0;
    ShowButtons();
}

void PIMvsTime_Form::ToRemote()
{
    InRemote = 1;
    ShowButtons();
}

// ---- Report -----------------------------------------------------------------------

void PIMvsTime_Form::OpenReportMenu()
{
    Stop();
    buzzerOff();
    if (OpenReportMenuHook) {
        OpenReportMenuHook(this);
        return;
    }
    ReportManeger_Form manager(this, "Report Maneger", 1);
    manager.exec();
}
