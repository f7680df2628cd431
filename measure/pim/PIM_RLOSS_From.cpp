#include "measure/pim/PIM_RLOSS_From.h"

#include "core/Global.h"
#include "files/LoadSaveSetting.h"
#include "files/ManageState_Form.h"
#include "foundation/Buzzer.h"
#include "foundation/Client.h"
#include "foundation/DMath.h"
#include "foundation/Generator.h"
#include "foundation/HardwareQueue.h"
#include "foundation/IMCalc.h"
#include "foundation/IniFile.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "foundation/Settings.h"
#include "foundation/Status.h"
#include "foundation/UdpLink.h"
#include "foundation/VSWR.h"
#include "instrument/Hardware.h"
#include "instrument/HardwareFault.h"
#include "instrument/IconBar.h"
#include "instrument/MeasurementBusy.h"
#include "instrument/Meter3Range.h"
#include "measure/pim/IMSelectHL_Form.h"
#include "measure/pim/IMSelect_Form.h"
#include "measure/pim/PIMvsTimeGraph.h"
#include "measure/pim/PIMvsTime_Form.h"
#include "reportui/ReportManeger_Form.h"
#include "reportui/Report_Form.h"
#include "toolkit/CalInProgress_Form.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/DTrace.h"
#include "toolkit/FormTools.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/MyLable.h"

#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QPushButton>
#include <QLabel>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

PimTestPoint* tp() { return Gp_LastPIMTestPoint; }

QPalette textPalette(const QColor& colour)
{
    QPalette pal;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            pal.setColor(group, QPalette::ColorRole(role), Qt::black);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::BrightText, QPalette::ButtonText,
                          QPalette::HighlightedText})
            pal.setColor(group, role, colour);
    }
    return pal;
}

void offer(const QString& line)
{
    Server_Tx(line.toLatin1().constData());
}

void silence()
{
    if (Gp_Buzzer)
        Gp_Buzzer->TurnOff();
}

bool reportsRLoss() { return Gp_VSWR && Gp_VSWR->Enabled; }

}  // namespace

double PIM_RLOSS_From::RoundHalfDB(double x)
{
    return std::round(static_cast<float>(2.0 * x)) / 2.0;
}

void PIM_RLOSS_From::BuildMeter(QWidget* screen, const QRect& meterPlace, const QRect& labelPlace,
                                Meter3Range** meter, MyLable** label)
{
    Meter3Range* m = *meter = new Meter3Range(screen, "PIM Meter");
    m->setGeometry(meterPlace);
    m->CarrierPower = 43.0;
    m->SetValue(0, 1);
    m->SetUnits(1, 1);
    MyLable* l = *label = new MyLable(screen, "PIM Lable");
    l->setGeometry(labelPlace);
    connect(m, &Meter3Range::signal_SetTextValue, l, &MyLable::setValue);
    connect(l, &MyLable::signal_ConfigMenuReq, m, &Meter3Range::btn_ConfigMenuReqest);
    connect(l, &MyLable::signal_ToggleUnits, m, &Meter3Range::ToggleUnits);
}

PIM_RLOSS_From::PIM_RLOSS_From(QWidget* parent, const char* name, unsigned)
    : frm_LiveIM(parent, name, Qt::Window | Qt::FramelessWindowHint),
      Engine(std::make_unique<LivePimEngine>(Gp_Generator, Gp_Receiver)),
      ReadingEnabled(Engine->Enabled)
{
    setFixedSize(800, 600);
    RedPalette = textPalette(QColor(255, 0, 0));
    GreenPalette = textPalette(QColor(0, 255, 0));
    YellowPalette = textPalette(QColor(255, 255, 0));
    WhitePalette = textPalette(QColor(255, 255, 255));

    ReportForm = std::make_unique<Report_Form>(nullptr);
    PIMTrace = new DTrace;
    RLossTrace = new DTrace;

    BuildMeter(this, QRect(0, 45, 160, 555), QRect(170, 50, 440, 100), &Meter, &BigReading);
    connect(BigReading, &MyLable::signal_ToggleUnits, this, &PIM_RLOSS_From::UnitsChanged);
    connect(Meter, &Meter3Range::signal_ToggleUnits, this, &PIM_RLOSS_From::UnitsChanged);

    Engine->OnReading = [this](const LivePimReading& r) { showReading(r); };
    Engine->OnAlarm = [this](LivePimEngine::Alarm alarm) { showAlarm(alarm); };
    Engine->OnTxLimit = [this] { TimeIntervalUp(); };
    // A set-up left for the readings (the transmitter may have been on when
    // the screen came up) goes out once what may be on is read back off.
    Engine->Opening = [this] {
        if (!setUpLost_.exchange(false))
            return;
        double power;
        {
            QMutexLocker lock(&GLOBAL_AppLock);
            power = tp()->TargetTxPower;
        }
        // Stopped (Exit) before it all went out: it goes again next time.
        if (!sendSetUpRequests(Engine.get(), power))
            setUpLost_ = true;
        QMetaObject::invokeMethod(this, [this] { UpdateScreen(); }, Qt::QueuedConnection);
    };
    Engine->OnEnded = [this](LivePimEnd end) {
        if (end == LivePimEnd::Failed)
            showFailure();
    };
    // The readings' end has switched the tones off (or the box says they
    // may still be on).
    Engine->OnFinished = [this](LivePimEnd) {
        // Readings that ended before their first step (what may still be on
        // could not be switched off before them: the box says so) end the
        // transmit-on period and the levelling they were started for,
        // unless newer readings follow.
        if (!Engine->Running() && !Engine->StartQueued()) {
            hideCalBox();
            if (TxOn)
                showTxOff();
        }
        showOffKnown();
    };
    Engine->OnOffUnconfirmed = [] { HWFAULT_ShowMayBeOn(HWFAULT_Caption, HWFAULT_NoReplyText); };
    // Asked to give the measurement slot up, the readings stop and the tones
    // go off.
    Engine->SetSlotStop([this] { stopReadingsAndTx(); });

    FORM_BlankCursor(this, true);

    btn_Off_Clicked();
    TxOn = 0;
    UpdateScreen();
    btn_Off->hide();
    btn_On->show();
    Engine->DisarmTxLimit();

    NoTxOnReading = 1;
    RLoss = 0;
    ReadingEnabled = 0;
    lbl_MinIM->setPalette(WhitePalette);
    lbl_MinIM->setText("Min=--- dBm");
    lbl_MaxIM->setPalette(WhitePalette);
    lbl_MaxIM->setText("Max=--- dBm");

    STATE_RegisterParticipant(
        SETUP_PIM_RLOSS, [this] { return SaveSetUpData(); }, [this] { return LoadSetUpData(); });

    // The UDP link's transmitter switch: it waits for ReadingEnabled, then
    // presses On or Off on the GUI thread.
    UDP_ScreenHooks hooks;
    hooks.ready = [this] { return ReadingEnabled.load() == 1; };
    hooks.active = [this] { return isVisible(); };
    hooks.press = [this](bool on) {
        QMetaObject::invokeMethod(this, on ? "btn_On_Clicked" : "btn_Off_Clicked", Qt::QueuedConnection);
    };
    UDP_SetScreenHooks(hooks);
}

PIM_RLOSS_From::~PIM_RLOSS_From()
{
    Engine->Stop();
    // The jobs handed in use the devices a test may delete next.
    HardwareQueue::Instance().WaitFor(lastTicket_);
    Engine->Wait();
    MeasurementSlot::GiveBack(olderHold_);
    UDP_SetScreenHooks(UDP_ScreenHooks());
    STATE_RegisterParticipant(SETUP_PIM_RLOSS, {}, {});
    delete PIMTrace;
    delete RLossTrace;
}

int PIM_RLOSS_From::SaveSetUpData()
{
    INI_WriteSection("PIM&RLossTest");
    return 0;
}

int PIM_RLOSS_From::LoadSetUpData() { return 0; }

void PIM_RLOSS_From::beginHandler()
{
    silence();
    Engine->Hold();
    btn_Off_Clicked();
}

void PIM_RLOSS_From::endHandler(int)
{
    resumeReadings();
}

void PIM_RLOSS_From::resumeReadings()
{
    Engine->SetPlan(planFromTestPoint());
    Engine->Resume();
    // A run still stopping is followed by a new one.
    if (isVisible() && !takesCommands())
        Engine->Start();
}

void PIM_RLOSS_From::stopReadings()
{
    Engine->Hold();
    // What the worker had not done yet is dropped; the readings' end switches
    // off what may be on (a levelling left half-way included).
    hideCalBox();
    lastTicket_ = Engine->EndReadings(false, this, tracked({}));
}

void PIM_RLOSS_From::stopReadingsAndTx()
{
    const bool wasOn = TxOn;
    stopReadings();
    if (wasOn)
        showTxOff();
}

std::function<void()> PIM_RLOSS_From::tracked(std::function<void()> done)
{
    auto finished = std::make_shared<bool>(false);
    lastRequest_ = finished;
    return [finished, done = std::move(done)] {
        *finished = true;
        if (done)
            done();
    };
}

void PIM_RLOSS_From::request(std::function<void()> run, std::function<void()> done)
{
    done = tracked(std::move(done));
    if (Engine->Running() && !Engine->Stopping()) {
        Engine->QueueRequests(std::move(run), std::move(done));
        return;
    }
    // Without readings of its own, nothing is sent while another measurement
    // holds the slot (the older cycle's own hold aside), nor while the
    // transmitter may still be on: the set-up counts as lost, and the next On
    // sends it again.
    const MeasurementSlot::Hold own = olderHold_;
    lastTicket_ = HardwareQueue::Instance().Post(
        [this, own, run = std::move(run)] {
            if (MEAS_TxMayBeOn()) {
                setUpLost_ = true;
                return;
            }
            if (MEAS_IdleMaySend(own, [this] { setUpLost_ = true; }))
                run();
        },
        this, std::move(done));
}

void PIM_RLOSS_From::linePowerLimit()
{
    std::function<void()> run, done;
    if (Gp_Hardware && Gp_Hardware->AC_PowerLimitJob(&run, &done))
        request(std::move(run), std::move(done));
}

LivePimPlan PIM_RLOSS_From::planFromTestPoint() const
{
    QMutexLocker lock(&GLOBAL_AppLock);
    const PimTestPoint* t = tp();
    LivePimPlan plan;
    plan.TargetTxPower = t->TargetTxPower;
    plan.PassIMLevel = t->PassIMLevel;
    plan.MargIMLevel = t->MargIMLevel;
    plan.LevelTolerance = t->LevelTolerance;
    plan.TxLimitSeconds = GLOBAL_TimerInterval;
    return plan;
}

bool PIM_RLOSS_From::sendSetUpRequests(LivePimEngine* engine, double power, const TxGate::Stopped& alsoStopped)
{
    // Within the readings, none after they were asked to stop.
    const TxGate::Stopped stopped = [engine, &alsoStopped] {
        return engine->Stopping() || (alsoStopped && alsoStopped());
    };
    return sendTones(stopped) && tuneReceiver(stopped) && engine->SetTxLevels(power, stopped);
}

bool PIM_RLOSS_From::sendTones(const TxGate::Stopped& stopped)
{
    PimTestPoint* t = tp();
    double f1, f2;
    {
        QMutexLocker lock(&GLOBAL_AppLock);
        f1 = t->F1;
        f2 = t->F2;
    }
    const bool sent = LivePimEngine::SendTones(Gp_Generator, &f1, &f2, stopped);
    QMutexLocker lock(&GLOBAL_AppLock);
    if (f1 != t->F1 || f2 != t->F2)
        t->SetTones(f1, f2);
    return sent;
}

bool PIM_RLOSS_From::tuneReceiver(const TxGate::Stopped& stopped)
{
    PimTestPoint* t = tp();
    double im;
    {
        QMutexLocker lock(&GLOBAL_AppLock);
        im = t->IMFrequency;
    }
    const bool sent = LivePimEngine::TuneReceiver(Gp_Receiver, &im, stopped);
    QMutexLocker lock(&GLOBAL_AppLock);
    t->IMFrequency = im;
    return sent;
}

void PIM_RLOSS_From::show()
{
    // The readings would be refused while another measurement runs: the
    // screen does not come up, and no set-up goes out.
    if (!isVisible() && Engine->SlotTaken()) {
        MEASBUSY_ShowBox();
        return;
    }
    Engine->SetDevices(Gp_Generator, Gp_Receiver);
    silence();
    ShowIconBar();
    QWidget::show();
    PvTGraph = Gp_PIMvsTime_Form ? Gp_PIMvsTime_Form->Graph : nullptr;

    PimTestPoint* t = tp();
    Meter->PassLevel = t->PassIMLevel;
    Meter->FailLevel = t->MargIMLevel;
    P1 = P2 = t->TargetTxPower;
    // Nothing is shown as a reading until one has been read.
    LastReading = Gp_Receiver->MinRSSI;
    Meter->ShowNoReading(1);

    if (!reportsRLoss())
        lbl_RLoss->setText(QString());
    // While the transmitter may still be on (a switch-off that could not be
    // confirmed, here or on another screen): "TX ON" with Off, which tries
    // the switch-off again, in On's place. The readings switch it off,
    // confirmed, before their first; the screen shows it off once that is
    // read back.
    rfShownOn_ = MEAS_TxMayBeOn();
    if (rfShownOn_) {
        showMayBeOn();
    } else {
        lbl_RF_Sate->setText("Working...");
        btn_Off->hide();
        btn_On->show();
    }
    UpdateScreen();

    // Nothing is retuned under a carrier that may be on: then the set-up
    // waits for the readings' opening, after their switch-off first (or, when
    // that cannot be confirmed, for On).
    if (rfShownOn_)
        setUpLost_ = true;
    else
        sendSetUp();

    TxOn = 0;
    QWidget::show();
    UpdateScreen();
    resumeReadings();
}

void PIM_RLOSS_From::sendSetUp(bool onWorker)
{
    // The tones, the receiver and the power; the engine's first reading
    // follows them. The frequencies read back are shown when they come.
    setUpLost_ = false;
    LivePimEngine* engine = Engine.get();
    const double power = tp()->TargetTxPower;
    if (onWorker) {
        // The set-up of the On queued with it: an Off given since ends both.
        const TxGate::Asked asked = engine->AskSwitchOn();
        Engine->QueueRequests(
            [this, engine, power, asked] {
                if (!sendSetUpRequests(engine, power, [engine, asked] { return engine->OffSince(asked); }))
                    setUpLost_ = true;
            },
            tracked([this] { UpdateScreen(); }));
        return;
    }
    request(
        [this, engine, power] {
            if (!sendSetUpRequests(engine, power))
                setUpLost_ = true;
        },
        [this] { UpdateScreen(); });
}

void PIM_RLOSS_From::ShowIconBar()
{
    if (Gp_IconBar)
        Gp_IconBar->Attach(this, "PIM and Return Loss", "PIM_RLoss");
}

void PIM_RLOSS_From::setRLossText()
{
    if (!reportsRLoss()) {
        lbl_RLoss->setText(QString());
        return;
    }
    const bool vswrUnits = SavedSettings.VSWR_Units == 2;
    if (!TxOn) {
        lbl_RLoss->setText(vswrUnits ? "VSWR = -.-:1" : "Return Loss = --.- dB");
        return;
    }
    if (vswrUnits) {
        double v = 0;
        DMATH_RF_RLOSS_To_VSWR(RLoss, &v);
        v = std::clamp(v, 1.0, 9.0);
        lbl_RLoss->setText(QString::asprintf("VSWR = %.1f:1", v));
    } else {
        RLoss = std::clamp(RLoss, 0.0, 24.0);
        lbl_RLoss->setText(QString::asprintf("Return Loss = %.1f dB", RLoss));
    }
}

void PIM_RLOSS_From::UpdateScreen()
{
    PimTestPoint* t = tp();
    if (!t)
        return;
    btn_P1->setText(QString::asprintf("%.1f dBm", P1));
    btn_P2->setText(QString::asprintf("%.1f dBm", P2));
    btn_F1->setText(QString::asprintf("%.1f MHz", t->F1));
    btn_F2->setText(QString::asprintf("%.1f MHz", t->F2));
    btn_IM->setText(QString::asprintf("IM%d @ %.1f MHz", t->IM, t->IMFrequency));
    const bool inBand = Gp_Receiver && Gp_Receiver->FrequencyInRange(t->IMFrequency) == 1;
    QPalette pal = btn_IM->palette();
    pal.setColor(QPalette::ButtonText, inBand ? QColor(0, 255, 0) : QColor(255, 0, 0));
    btn_IM->setPalette(pal);
    setRLossText();
}

int PIM_RLOSS_From::codeOf(double dBm) const
{
    const PimTestPoint* t = tp();
    if (dBm > t->MargIMLevel)
        return 3;
    if (dBm > t->PassIMLevel)
        return 2;
    return 1;
}

void PIM_RLOSS_From::colourByLevel(QLabel* label, double dBm)
{
    const int code = codeOf(dBm);
    label->setPalette(code == 3 ? RedPalette : code == 2 ? YellowPalette : GreenPalette);
}

void PIM_RLOSS_From::showMinMax()
{
    if (tp()->Units == 1) {
        lbl_MinIM->setText(QString::asprintf("Min= %.1f dBm", MinIM));
        lbl_MaxIM->setText(QString::asprintf("Max= %.1f dBm", MaxIM));
    } else {
        lbl_MinIM->setText(QString::asprintf("Min= %.1f dBc", MinIM - RoundedPower));
        lbl_MaxIM->setText(QString::asprintf("Max= %.1f dBc", MaxIM - RoundedPower));
    }
    colourByLevel(lbl_MinIM, MinIM);
    colourByLevel(lbl_MaxIM, MaxIM);
}

void PIM_RLOSS_From::UnitsChanged()
{
    if (NoTxOnReading) {
        lbl_MinIM->setPalette(WhitePalette);
        lbl_MinIM->setText("Min=--- dBm");
        lbl_MaxIM->setPalette(WhitePalette);
        lbl_MaxIM->setText("Max=--- dBm");
        return;
    }
    showMinMax();
}

bool PIM_RLOSS_From::setTone(int tone)
{
    PimTestPoint* t = tp();
    double f = tone == 1 ? t->F1 : t->F2;
    char accepted = 0;
    Gp_Generator->OpenSetFreqMenu(tone, 0, &f, &accepted);
    if (accepted != 1)
        return false;
    // The value chosen at once (the IM choice goes from it); the one read
    // back in its place when the generator took another.
    auto store = [tone](PimTestPoint* point, double MHz) {
        if (tone == 1)
            point->SetTones(MHz, point->F2);
        else
            point->SetTones(point->F1, MHz);
    };
    {
        QMutexLocker lock(&GLOBAL_AppLock);
        store(t, f);
    }
    (tone == 1 ? btn_F1 : btn_F2)->setText(QString::asprintf("%.1f MHz", f));
    Generator* generator = Gp_Generator;
    request(
        [generator, tone, f, store] {
            double readBack = f;
            {
                std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
                generator->SetFreq(tone, f);
                generator->GetFrequency(tone, &readBack);
            }
            QMutexLocker lock(&GLOBAL_AppLock);
            if (readBack != f)
                store(tp(), readBack);
        },
        [this] { UpdateScreen(); });
    return true;
}

void PIM_RLOSS_From::tuneIM()
{
    request([] { tuneReceiver(); }, [this] { UpdateScreen(); });
}

void PIM_RLOSS_From::SetF1()
{
    beginHandler();
    PimTestPoint* t = tp();
    if (setTone(1)) {
        SetIM();
        P1 = P2 = t->TargetTxPower;
    }
    UpdateScreen();
    endHandler();
}

void PIM_RLOSS_From::SetF2()
{
    beginHandler();
    PimTestPoint* t = tp();
    if (Gp_Generator->F2_MinFreq[0] == Gp_Generator->F2_MaxFreq[0]) {
        MSGBOX_Show(MsgBox::Warning, "Static Frequency",
                    QString::asprintf("F2 is static at %.1f MHz", Gp_Generator->F2_MinFreq[0]));
        endHandler();
        return;
    }
    if (setTone(2)) {
        SetIM();
        P1 = P2 = t->TargetTxPower;
        UpdateScreen();
    }
    endHandler();
}

void PIM_RLOSS_From::setPower()
{
    beginHandler();
    PimTestPoint* t = tp();
    double p = t->TargetTxPower;
    char asked = 0;
    if (Gp_Generator)
        Gp_Generator->AskTxPower(&p, &asked);
    if (asked) {
        // Both tones; the power is the test point's once both took it.
        Generator* generator = Gp_Generator;
        auto taken = std::make_shared<bool>(false);
        request(
            [generator, p, taken] {
                std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
                *taken = generator->SetTxLevel(1, p) == 0 && generator->SetTxLevel(2, p) == 0;
            },
            [this, p, taken] {
                if (!*taken)
                    return;
                {
                    QMutexLocker lock(&GLOBAL_AppLock);
                    tp()->SetTxPower(p);
                }
                P1 = P2 = p;
                UpdateScreen();
                Engine->SetPlan(planFromTestPoint());
            });
    }
    linePowerLimit();
    endHandler();
}

void PIM_RLOSS_From::SetP1() { setPower(); }
void PIM_RLOSS_From::SetP2() { setPower(); }

void PIM_RLOSS_From::SetIM()
{
    silence();
    Engine->Hold();
    PimTestPoint* t = tp();
    std::printf("PIM_RLOSS_From::SetIM() [1707]: Model = %s\n", Gp_Hardware ? Gp_Hardware->Model.c_str() : "");
    if (Gp_Hardware && Gp_Hardware->IM_EitherSide == 1) {
        SetIMDualSiddedIM();
    } else {
        btn_Off_Clicked();
        IMSelect_Form dialog(this);
        dialog.ShowProducts(*t);
        if (dialog.exec() == 1 && dialog.ApplyChoice(*t) == 1)
            tuneIM();
        UpdateScreen();
    }
    endHandler();
}

void PIM_RLOSS_From::imEitherSide()
{
    IMSelectHL_Form dialog(this);
    if (dialog.exec() == 1)
        tuneIM();
    UpdateScreen();
}

void PIM_RLOSS_From::SetIMDualSiddedIM()
{
    std::printf("PIM_RLOSS_From::SetIMDualSiddedIM() [1654] :\n");
    imEitherSide();
}

void PIM_RLOSS_From::SetIM700() { imEitherSide(); }

void PIM_RLOSS_From::SetFreq()
{
    btn_Off_Clicked();
    ExecState();
}

bool PIM_RLOSS_From::feedsHistory() const
{
    const PIMvsTime_Form* view = Gp_PIMvsTime_Form;
    return PvTGraph && view && view->Graph == PvTGraph && view->LiveScreenMode && view->LiveScreen == this;
}

void PIM_RLOSS_From::btn_DisplayPIMvsTime_Clicked()
{
    if (!Gp_PIMvsTime_Form || !PvTGraph)
        return;
    if (Gp_IconBar)
        Gp_IconBar->Release();
    {
        QMutexLocker lock(&GLOBAL_AppLock);
        const PimTestPoint* t = tp();
        PvTGraph->PIMTrace->CopyCurveXYData(PIMTrace);
        PvTGraph->RLossTrace->CopyCurveXYData(RLossTrace);
        // dBc against the rounded power of the readings.
        const int inDBm = t->Units == 1 ? 1 : 0;
        PvTGraph->SetPIMUnits(inDBm, t->PassIMLevel, t->MargIMLevel, RoundedPower);
        if (!inDBm)
            PvTGraph->PIMTrace->AddToY(-RoundedPower);
        PvTGraph->SetRLossUnits(SavedSettings.VSWR_Units);
        PvTGraph->YDivisions = 8;
    }
    Gp_PIMvsTime_Form->ShowPIMandRLossMode(this);
}

void PIM_RLOSS_From::btn_Report_Clicked()
{
    Engine->Hold();
    silence();
    btn_Off_Clicked();
    {
        ReportManeger_Form manager(this, "Report Maneger");
        manager.exec();
    }
    endHandler(350);
}

void PIM_RLOSS_From::LoadSaveSetting()
{
    // The readings hold the measurement slot, and a set-up is loaded only
    // while no run goes on: they end first (the tones' switch-off confirmed
    // through the hardware queue, never waited for here), and start again
    // with the set-up the dialog leaves.
    STATE_LoadSaveSetting(
        [this] {
            silence();
            stopReadingsAndTx();
        },
        false,
        [this] {
            ExecState();
            show();
            endHandler();
        });
}

void PIM_RLOSS_From::ExecState()
{
    silence();
    Engine->Hold();
    PimTestPoint* t = tp();
    request(
        [] {
            sendTones();
            tuneReceiver();
        },
        [this] { UpdateScreen(); });
    btn_F1->setText(QString::asprintf("%.1f MHz", t->F1));
    btn_F2->setText(QString::asprintf("%.1f MHz", t->F2));
    P1 = P2 = t->TargetTxPower;
    UpdateScreen();
    Engine->SetPlan(planFromTestPoint());
    Engine->Resume();
}

void PIM_RLOSS_From::btn_Exit_Clicked()
{
    Engine->Hold();
    Engine->DisarmTxLimit();
    hideCalBox();
    if (Gp_IconBar)
        Gp_IconBar->Release();
    // The readings end with the generator off, then the tones when they
    // may be on, confirmed; the next screen's set-up follows.
    lastTicket_ = Engine->EndReadings(true, this, tracked([this] { Engine->DisarmTxLimit(); }));
    if (TxOn)
        showTxOff();
    PimTestPoint* t = tp();
    if (Meter->FailLevel != t->MargIMLevel || Meter->PassLevel != t->PassIMLevel)
        t->SetLimits(Meter->PassLevel, Meter->FailLevel);
    offer("update[100]: Mode=0");
    silence();
    hide();
}

void PIM_RLOSS_From::hideEvent(QHideEvent* event)
{
    frm_LiveIM::hideEvent(event);
    // Left by Exit, the readings are ending already; a start still waiting
    // for the last run's end does not happen.
    if (Engine->StartQueued() || TxOn || (Engine->Running() && !Engine->Stopping()))
        stopReadings();
    if (TxOn)
        showTxOff();
    if (Gp_IconBar && Gp_IconBar->parentWidget() == this)
        Gp_IconBar->Release();
}

void PIM_RLOSS_From::paintEvent(QPaintEvent* event)
{
    frm_LiveIM::paintEvent(event);
    QPainter p(this);
    p.setPen(QPen(frameRed_ ? QColor(255, 0, 0) : QColor(255, 255, 255), 4));
    p.drawRect(167, 48, 445, 275);
}
