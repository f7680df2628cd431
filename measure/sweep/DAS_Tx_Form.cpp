#include "measure/sweep/DAS_Tx_Form.h"

#include "core/Global.h"
#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/Receiver.h"
#include "foundation/Status.h"
#include "instrument/HardwareFault.h"
#include "instrument/IconBar.h"
#include "instrument/MeasurementBusy.h"
#include "toolkit/FormTools.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>

#include <cstdio>
#include <memory>

DAS_Tx_Form::DAS_Tx_Form(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : frm_DAS_Tx(parent, name, flags)
{
    TxOn = false;
    FORM_BlankCursor(this, true);
    TickTimer = new QTimer(this);
    connect(TickTimer, &QTimer::timeout, this, &DAS_Tx_Form::Tick);
    OffTimer = new QTimer(this);
    OffTimer->setSingleShot(true);
    connect(OffTimer, &QTimer::timeout, this, &DAS_Tx_Form::TimeIntervalUp);
    Tone = new DasTone(this);
    // Asked to give the measurement slot up, the tone goes off as by Stop.
    Tone->SetSlotStop([this] { Stop(); });
    Tone->OnEnded = [this](DasToneEnd how) {
        if (how == DasToneEnd::LinkLost)
            linkLost();
    };
    Tone->OnOffUnconfirmed = [] { HWFAULT_ShowMayBeOn(HWFAULT_Caption, HWFAULT_NoReplyText); };
    Tone->OnFinished = [this](DasToneEnd) {
        // The tone's switch-off is confirmed, or the box says it may not be
        // (then RF ON and Stop stay). A run that ended before its switch-on
        // (the switch-off before it could not be confirmed) has no start
        // under way any more.
        offPending_ = false;
        if (!Tone->StartQueued())
            starting_ = false;
        UpdateScreen();
    };
    PIC_RF_On->hide();
    TestMinutes = 10;
    UpdateScreen();
    Active = false;
}

DAS_Tx_Form::~DAS_Tx_Form()
{
    // The jobs read the screen's generator values before it goes.
    HardwareQueue::Instance().WaitFor(lastTicket_);
    // The status bar is shared: it leaves with the screen, it is not deleted.
    if (Gp_IconBar && Gp_IconBar->parent() == this)
        Gp_IconBar->Release();
}

void DAS_Tx_Form::post(std::function<void()> run, std::function<void()> done)
{
    // Not while another measurement holds the slot: the tone's start sends
    // its frequency and power itself.
    lastTicket_ = MEAS_PostIdle(std::move(run), this, std::move(done));
}

bool DAS_Tx_Form::HasDasTone() const
{
    return ToneNumber == 1 || ToneNumber == 2;
}

bool DAS_Tx_Form::checkDasTone()
{
    if (HasDasTone())
        return true;
    MSGBOX_Show(MsgBox::Warning, "DAS Tx", "No DAS tone on this model.");
    return false;
}

void DAS_Tx_Form::show()
{
    Active = true;
    if (Gp_IconBar)
        Gp_IconBar->Attach(this, "TX Generator", "TxGenerator");
    {
        // The duration is TestMinutes: a value the new range moves is not taken.
        const QSignalBlocker quiet(slid_Timer);
        slid_Timer->setMaximum(MinutesMax);
        slid_Timer->setMinimum(MinutesMin);
        slid_Timer->setSingleStep(MinutesStep);
    }
    UpdateScreen();
    QWidget::show();
    TickTimer->start(500);
}

void DAS_Tx_Form::UpdateScreen()
{
    btn_Frequency->setText(QString::number(ToneFreq, 'f', 1) + " MHz");
    btn_Power->setText(QString::number(TonePower, 'f', 1) + " dBm");
    {
        // The spin box shows the duration; only the user's changes reach TimeChanged.
        const QSignalBlocker quiet(slid_Timer);
        slid_Timer->setValue(TestMinutes);
    }
    // A switch-off that could not be confirmed keeps RF ON and Stop, which
    // tries it again.
    const bool offLeft = Tone->OffLeftOn();
    if (TxOn || offLeft) {
        btn_StartTest->hide();
        btn_StopTest->show();
    } else {
        btn_StopTest->hide();
        btn_StartTest->show();
    }
    // Until the tone's run has switched it off, RF ON stays, steady.
    if (!TxOn)
        PIC_RF_On->setVisible(offPending_ || offLeft);
}

void DAS_Tx_Form::TimeChanged()
{
    TestMinutes = slid_Timer->value();
}

void DAS_Tx_Form::SetFreq()
{
    if (!checkDasTone())
        return;
    Stop();
    KeyPad* pad = Gp_NumericKeyPad;
    if (!pad)
        return;
    pad->setValue(ToneFreq);
    pad->setUnits("MHz");
    pad->setCap("Set Tone Frequency");
    pad->SetPrompt("Frequency");
    if (BandCount == 1) {
        pad->SetLimits(FreqMin[0], FreqMax[0]);
    } else if (BandCount == 2) {
        pad->SetDualLimits(FreqMin[0], FreqMax[0], FreqMin[1], FreqMax[1]);
    } else {
        printf("Error: void DAS_Tx_Form::SetFreq() : Number Of Bands Out of range\n");
        pad->LimitMode = 0;  // no limits, not the last caller's
    }
    if (pad->exec() != 1)
        return;
    ToneFreq = pad->getValue();
    // The frequency the generator took is shown once read back.
    if (Generator* const g = Gp_Generator) {
        const int tone = ToneNumber;
        auto freq = std::make_shared<double>(ToneFreq);
        post(
            [g, tone, freq] {
                std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
                g->SetFreq(tone, *freq);
                g->GetFrequency(tone, freq.get());
            },
            [this, freq] {
                ToneFreq = *freq;
                UpdateScreen();
            });
    }
    UpdateScreen();
}

void DAS_Tx_Form::SetPower()
{
    if (!checkDasTone())
        return;
    Stop();
    KeyPad* pad = Gp_NumericKeyPad;
    if (!pad)
        return;
    pad->setValue(TonePower);
    pad->setUnits("dBm");
    pad->setCap("Set Tx Power");
    pad->SetLimits(PowerMin, PowerMax);
    pad->SetPrompt("Tx Power");
    if (pad->exec() != 1)
        return;
    TonePower = pad->getValue();
    if (Generator* const g = Gp_Generator) {
        const int tone = ToneNumber;
        const double power = TonePower;
        post([g, tone, power] {
            std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
            g->SetTxLevel(tone, power);
        });
    }
    UpdateScreen();
}

void DAS_Tx_Form::showHotBox()
{
    MSGBOX_Tell(MsgBox::Warning, "PAs Too Hot",
                "Unit is too hot !!! Tx shut down.\nPlease wait for unit to cool down !!");
}

void DAS_Tx_Form::Start()
{
    if (!checkDasTone())
        return;
    // Another measurement's run changes nothing here.
    if (Tone->SlotTaken()) {
        MEASBUSY_ShowBox();
        return;
    }
    // A unit already too hot does not start transmitting.
    if (STATUS_PAsTempShutDown_Alarm) {
        showHotBox();
        return;
    }
    // One start at a time: a second click while the first one's requests
    // are under way (or the tone is on) does nothing; one after a Stop waits
    // for the tone's switch-off.
    if (!Gp_Generator || starting_)
        return;
    const StepRunner::StartResult r = Tone->QueueStart([this] { begin(); });
    if (r == StepRunner::StartResult::Queued)
        starting_ = true;
}

void DAS_Tx_Form::begin()
{
    Generator* const g = Gp_Generator;
    if (!g) {
        starting_ = false;
        return;
    }
    DasTonePlan plan;
    plan.Tone = ToneNumber;
    plan.FreqMHz = ToneFreq;
    plan.PowerDBm = TonePower;
    const int minutes = TestMinutes;
    const unsigned stops = stops_;
    const HardwareQueue::Ticket ticket =
        Tone->Start(g, Gp_Receiver, plan, this, [this, stops, minutes](bool failed, double freq) {
            starting_ = false;
            ToneFreq = freq;
            if (failed) {
                // The run ends: its end switches the tone off.
                OffTimer->stop();
                TxOn = false;
                offPending_ = Tone->Running();
                UpdateScreen();
                MSGBOX_Tell(MsgBox::Warning, HWFAULT_Caption, HWFAULT_NoReplyText);
                return;
            }
            // A Stop after the click has switched the tone off again.
            if (stops == stops_) {
                OffTimer->start(minutes * 60000);
                TxOn = true;
            }
            UpdateScreen();
        });
    if (ticket == 0) {
        // Another measurement took the slot first.
        starting_ = false;
        MEASBUSY_ShowBox();
        return;
    }
    starting_ = true;
    lastTicket_ = ticket;
}

void DAS_Tx_Form::linkLost()
{
    if (!TxOn)
        return;
    // The tone's run has ended and its switch-off is on its way.
    OffTimer->stop();
    ++stops_;
    TxOn = false;
    offPending_ = Tone->Running();
    UpdateScreen();
    MSGBOX_Tell(MsgBox::Warning, HWFAULT_Caption, HWFAULT_NoReplyText);
}

void DAS_Tx_Form::Stop()
{
    switchOff({});
}

void DAS_Tx_Form::switchOff(std::function<void()> then)
{
    OffTimer->stop();
    ++stops_;
    // A start that waits for the last switch-off is dropped.
    if (Tone->StartQueued())
        starting_ = false;
    // A run's end switches the tone off, confirmed; without a run, the
    // screen shows how the switch-off went once it is done.
    offPending_ = Tone->Running();
    lastTicket_ = Tone->Stop(Gp_Generator, ToneNumber, this, [this, then = std::move(then)] {
        if (then)
            then();
        if (!TxOn)
            UpdateScreen();
    });
    TxOn = false;
    UpdateScreen();
}

void DAS_Tx_Form::TimeIntervalUp()
{
    OffTimer->stop();
    Stop();
}

void DAS_Tx_Form::Tick()
{
    if (!Active) {
        TickTimer->stop();
        return;
    }
    if (!TxOn)
        return;
    if (STATUS_PAsTempShutDown_Alarm) {
        // The tone goes off before the box waits for the user.
        switchOff([this] { showHotBox(); });
        return;
    }
    PIC_RF_On->setVisible(PIC_RF_On->isHidden());
}

void DAS_Tx_Form::Exit()
{
    Stop();
    OffTimer->stop();
    if (Gp_IconBar && Gp_IconBar->parent() == this)
        Gp_IconBar->Release();
    Active = false;
    close();
}
