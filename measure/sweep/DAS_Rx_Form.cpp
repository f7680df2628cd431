#include "measure/sweep/DAS_Rx_Form.h"

#include "core/Global.h"
#include "foundation/Buzzer.h"
#include "foundation/Client.h"
#include "foundation/DToolBox.h"
#include "foundation/Generator.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "instrument/HardwareFault.h"
#include "instrument/IconBar.h"
#include "instrument/MeasurementBusy.h"
#include "instrument/Meter3Range.h"
#include "measure/sweep/RxRSSIvsTimeGraph.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/FormTools.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/MyLable.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// To the nearest 0.5 dB, halves away from zero.
double roundToHalf(double dB)
{
    return std::round(2.0 * dB) / 2.0;
}

QPalette textPalette(const QColor& text)
{
    QPalette pal;
    for (int g = 0; g < QPalette::NColorGroups; ++g) {
        const auto group = QPalette::ColorGroup(g);
        for (int r = 0; r < QPalette::NColorRoles; ++r)
            pal.setColor(group, QPalette::ColorRole(r), Qt::black);
        for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::BrightText,
                                      QPalette::ButtonText, QPalette::HighlightedText})
            pal.setColor(group, r, text);
    }
    return pal;
}

double rssiFloor() { return Gp_Receiver ? Gp_Receiver->MinRSSI : -140.0; }
double rssiCeiling() { return Gp_Receiver ? Gp_Receiver->MaxRSSI : -60.0; }

}  // namespace

DAS_Rx_Form::DAS_Rx_Form(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : frm_DAS_Rx(parent, name, flags)
{
    btn_RecoredMeasurment->hide();
    btn_Load_Save->hide();

    Graph = new RxRSSIvsTimeGraph(this, "Rx RSSI Graph");
    Graph->setGeometry(5, 45, 625, 500);
    Graph->Clear();
    Meter = new Meter3Range(this, "PIM Meter 2");
    Meter->setGeometry(0, 45, 160, 555);
    Meter->SetValue(0, 1);
    Meter->SetUnits(1, 1);
    Meter->FixedToDBm = 1;
    Meter->FixedNoiseFloor = 1;
    BigReading = new MyLable(this, "PIM Lable2 ");
    BigReading->setGeometry(170, 50, 440, 100);
    connect(Meter, &Meter3Range::signal_SetTextValue, BigReading, &MyLable::setValue);
    connect(BigReading, &MyLable::signal_ConfigMenuReq, Meter, &Meter3Range::btn_ConfigMenuReqest);
    // The graph has a signal of the same name: the slot is chosen by its arguments.
    connect(Meter, &Meter3Range::signal_SetYAxis, Graph,
            qOverload<double, double, double, double>(&RxRSSIvsTimeGraph::ConfigYAxis));
    FORM_BlankCursor(this, true);

    Capture = new DasCapture(Gp_Receiver, this);
    Capture->OnReading = [this](const DasReading& r) {
        reported_ = r;
        ReadPoint();
    };
    Capture->OnTuned = [this](double MHz) {
        RxFreq = MHz;
        UpdateScreen();
    };
    Capture->OnFinished = [this](DasCapture::End how) { readingsEnded(how); };
    // The switch-off before the readings could not be confirmed: its box,
    // also over whatever screen shows by then.
    Capture->OnOffUnconfirmed = [] { HWFAULT_ShowMayBeOn(HWFAULT_Caption, HWFAULT_NoReplyText); };
    // Asked to give the measurement slot up, the readings stop.
    Capture->SetSlotStop([this] { stopReadings(); });
    intervalTimer_ = new QTimer(this);
    connect(intervalTimer_, &QTimer::timeout, this, &DAS_Rx_Form::TimeIntervalUp);

    ReadingOn = false;
    Recording = false;
    ResetPending = true;
    DisplayMode = 0;
    SetToMode(0);
    btn_Stop_Clicked();
    UpdateScreen();

    RedPalette = textPalette(QColor(255, 0, 0));
    GreenPalette = textPalette(QColor(0, 255, 0));
    YellowPalette = textPalette(QColor(255, 255, 0));
}

DAS_Rx_Form::~DAS_Rx_Form()
{
    // The worker ends before the screen it reports to, and the jobs that use
    // the screen before it goes.
    Capture->Stop();
    Capture->Wait();
    HardwareQueue::Instance().WaitFor(lastTicket_);
    // The status bar is shared: it leaves with the screen, it is not deleted.
    if (Gp_IconBar && Gp_IconBar->parent() == this)
        Gp_IconBar->Release();
}

void DAS_Rx_Form::buzzerOff()
{
    if (Gp_Buzzer)
        Gp_Buzzer->TurnOff();
}

void DAS_Rx_Form::post(std::function<void()> run, std::function<void()> done)
{
    lastTicket_ = HardwareQueue::Instance().Post(std::move(run), this, std::move(done));
}

void DAS_Rx_Form::startReadings(bool tune)
{
    DasCapturePlan plan;
    plan.Tune = tune;
    plan.RxFreq = RxFreq;
    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        plan.Floor = rssiFloor();
        plan.Ceiling = rssiCeiling();
        if (const PimTestPoint* tp = Gp_LastPIMTestPoint)
            plan.FailLimit = tp->MargIMLevel;
    }
    // Readings stopped before and still ending (a reading under way) end
    // first; meanwhile the screen counts as reading, and their last reading
    // and end are not shown. Another measurement's run leaves them off.
    // A set-up that did not go out goes first, just before the readings
    // start (after readings or another measurement they wait for).
    ReadingOn = true;
    const auto begin = [this, plan] {
        if (setUpLost_)
            sendSetUp();
        Capture->Start(plan);
    };
    if (Capture->QueueStart(begin) == StepRunner::StartResult::Refused) {
        ReadingOn = false;
        MEASBUSY_ShowBox();
    }
}

void DAS_Rx_Form::stopReadings()
{
    ReadingOn = false;
    Capture->Stop();
}

void DAS_Rx_Form::readingsEnded(DasCapture::End how)
{
    // Readings this screen stopped, and the end of readings stopped before a
    // start that waits for it, are not told.
    if (!ReadingOn || Capture->StartQueued())
        return;
    // The readings stop: a failed reading is not shown, and the box says so;
    // readings that ended before the first one (the switch-off before them
    // could not be confirmed) have the warning of that switch-off. Start
    // Test starts them again.
    ReadingOn = false;
    buzzerOff();
    btn_Stop_Clicked();
    if (how != DasCapture::End::Failed)
        return;
    setUpLost_ = true;
    MSGBOX_Tell(MsgBox::Warning, HWFAULT_Caption, HWFAULT_NoReplyText);
}

void DAS_Rx_Form::ShowIconBar()
{
    if (Gp_IconBar)
        Gp_IconBar->Attach(this, "RX Capture", "RxCapture");
}

void DAS_Rx_Form::sendSetUp()
{
    setUpLost_ = false;
    // The sample count and the tuning go out after the readings stopped
    // before have ended; the frequency read back is shown when they are done.
    Receiver* const rx = Gp_Receiver;
    struct SetUp {
        bool tuned = false;
        double freq = 0.0;  // MHz, read back
    };
    auto read = std::make_shared<SetUp>();
    read->freq = RxFreq;
    const bool tune = rx && rx->FrequencyInRange(RxFreq) == 1;
    post(
        [this, rx, tune, read, run = Capture->LastRun()] {
            Capture->AwaitEnd(run);
            if (!rx)
                return;
            std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
            // Nothing while another measurement holds the slot: the
            // readings' next start sends the set-up again.
            if (!MEAS_IdleMaySend(0, [this] { setUpLost_ = true; }))
                return;
            rx->SetNumberOfSamples(4);
            if (tune) {
                rx->SetFrequency(read->freq);
                rx->GetFrequency(&read->freq);
                read->tuned = true;
            }
        },
        [this, read] {
            if (read->tuned) {
                RxFreq = read->freq;
                UpdateScreen();
            }
        });
}

void DAS_Rx_Form::show()
{
    // The readings would be refused while another measurement runs: the
    // screen does not come up, and no set-up goes out.
    if (!isVisible() && Capture->SlotTaken()) {
        MEASBUSY_ShowBox();
        return;
    }
    buzzerOff();
    stopReadings();
    sendSetUp();
    ShowIconBar();
    QWidget::show();

    PimTestPoint* tp = Gp_LastPIMTestPoint;
    Meter->MinLevel = rssiFloor();
    Meter->MaxLevel = rssiCeiling();
    if (tp) {
        Meter->PassLevel = tp->PassIMLevel;
        Meter->FailLevel = tp->MargIMLevel;
    }

    {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        Graph->SetYScale(1, rssiFloor(), rssiCeiling());
        if (tp) {
            Graph->RssiTrace->Limit2 = tp->PassIMLevel;
            Graph->RssiTrace->Limit1 = tp->MargIMLevel;
        }
        Graph->RssiTrace->YUnits = "dBm";
        Graph->SetYScale(1, -150.0, -60.0);
        Graph->YDivisions = 9;
    }
    Graph->Paint("", 1, 0, 1);

    Meter->MinLevel = -150.0;
    Meter->ShowNoReading(1);
    UpdateScreen();

    btn_Stop_Clicked();
    ResetPending = true;
    // The first reading 250 ms from now, then every 100 ms.
    startReadings(false);
}

void DAS_Rx_Form::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (showFrame_) {
        QPainter p(this);
        p.setPen(QPen(Qt::white, 4));
        p.drawRect(167, 8, 445, 275);
    }
}

void DAS_Rx_Form::ReadPoint()
{
    if (!isVisible() || !ReadingOn || Capture->StartQueued())
        return;
    const DasReading& r = reported_;
    Reading = r.Level;
    MinReading = r.Min;
    MaxReading = r.Max;
    Elapsed = r.Elapsed;
    if (r.Reset) {
        StartTime = DTOOL_MonotonicSeconds();
        ResetPending = false;
        Graph->Clear();
    }
    UpdateWithNewReading();
}

void DAS_Rx_Form::UpdateWithNewReading()
{
    PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (Recording) {
        QMutexLocker<AppLockMutex> lock(&GLOBAL_AppLock);
        Graph->RssiTrace->append(new DPoint(Elapsed, Reading));
    }
    switch (DisplayMode) {
    case 1:
        if (Elapsed == 0.0)
            return;
        Graph->SetXScale(0.0, Elapsed);
        Graph->Paint("", 1, 0, 1);
        return;
    case 0: {
        Meter->SetValue(Reading, 1);
        if (Gp_Buzzer) {
            if (tp && Reading > tp->MargIMLevel)
                Gp_Buzzer->TurnOn(2000);
            else
                Gp_Buzzer->TurnOff();
        }
        lbl_Time->setText("T = " + QString::number(Elapsed, 'f', 1) + " sec");
        Meter->SetReadingAndMinMax(roundToHalf(Reading), roundToHalf(MinReading), roundToHalf(MaxReading), 1);
        lbl_MinRxRSSI->setPalette(paletteOf(MinReading));
        lbl_MinRxRSSI->setText("Min= " + QString::number(MinReading, 'f', 1) + " dBm");
        lbl_MaxRxRSSI->setPalette(paletteOf(MaxReading));
        lbl_MaxRxRSSI->setText("Max= " + QString::number(MaxReading, 'f', 1) + " dBm");
        return;
    }
    default:
        printf("void DAS_RxForm::UpdateWithNewReading(): Error got to default !!!\n");
        return;
    }
}

const QPalette& DAS_Rx_Form::paletteOf(double dBm) const
{
    const PimTestPoint* tp = Gp_LastPIMTestPoint;
    if (tp && dBm > tp->MargIMLevel)
        return RedPalette;
    if (tp && dBm > tp->PassIMLevel)
        return YellowPalette;
    return GreenPalette;
}

void DAS_Rx_Form::SetToMode(int mode)
{
    QWidget* const readouts[] = {Meter, BigReading, lbl_, lbl_Time, lbl_MinRxRSSI, lbl_MaxRxRSSI};
    switch (mode) {
    case 0:
        btn_Graph->show();
        btn_Display->hide();
        Graph->hide();
        for (QWidget* w : readouts)
            w->show();
        break;
    case 1:
        // The buzzer is not updated in Graph View: it does not go on sounding.
        buzzerOff();
        btn_Graph->hide();
        btn_Display->show();
        Graph->show();
        for (QWidget* w : readouts)
            w->hide();
        Graph->Paint("", 1, 0, 1);
        break;
    default:
        printf("Error: DAS_Rx_Form::SetToMode(int mode), Unknown Mode\n");
        return;
    }
    DisplayMode = mode;
    update();
}

void DAS_Rx_Form::btn_Display_Clicked()
{
    SetToMode(0);
}

void DAS_Rx_Form::btn_Graph_Clicked()
{
    SetToMode(1);
}

void DAS_Rx_Form::btn_DisplayPIMvsTime_Clicked()
{
    SetToMode(DisplayMode == 0 ? 1 : 0);
}

void DAS_Rx_Form::btn_Start_Clicked()
{
    ResetPending = true;
    Recording = true;
    Capture->StartCapture();
    btn_Start->hide();
    btn_Stop->show();
    Graph->Clear();
    printf("void DAS_Rx_Form::btn_Start_Clicked()[412]\n");
    // Readings that a failed one stopped start again with the capture,
    // after the screen's set-up has gone out again.
    if (isVisible() && !ReadingOn)
        startReadings(false);
}

void DAS_Rx_Form::btn_Stop_Clicked()
{
    Recording = false;
    Capture->StopCapture();
    btn_Start->show();
    btn_Stop->hide();
}

void DAS_Rx_Form::btn_Reset_Clicked()
{
    ResetPending = true;
    Capture->Reset();
}

void DAS_Rx_Form::btn_RxFreq_Clicked()
{
    stopReadings();
    buzzerOff();
    bool tune = false;
    if (KeyPad* pad = Gp_NumericKeyPad) {
        pad->setValue(RxFreq);
        pad->setUnits("MHz");
        pad->setCap("Rx Frequency");
        pad->SetPrompt("Rx Frequency");
        const int bands = Gp_Generator ? Gp_Generator->NumberOfBands : 0;
        const Receiver* rx = Gp_Receiver;
        if (rx && bands == 1) {
            pad->SetLimits(rx->BandMinFreq[0], rx->BandMaxFreq[0]);
        } else if (rx && bands == 2) {
            const int lo = rx->BandMinFreq[1] < rx->BandMinFreq[0] ? 1 : 0;
            pad->SetDualLimits(rx->BandMinFreq[lo], rx->BandMaxFreq[lo], rx->BandMinFreq[1 - lo],
                               rx->BandMaxFreq[1 - lo]);
        } else {
            printf("Error: void DAS_Rx_Form::btn_RxFreq_Clicked() : Number Of Bands Out of range\n");
            pad->LimitMode = 0;  // no limits, not the last caller's
        }
        if (pad->exec() == 1) {
            // The engine tunes and reads the frequency back before its first reading.
            RxFreq = pad->getValue();
            tune = true;
        }
    }
    UpdateScreen();
    btn_Reset_Clicked();
    startReadings(tune);
}

void DAS_Rx_Form::UpdateScreen()
{
    btn_RxFreq->setText(QString::number(RxFreq, 'f', 1) + " MHz");
}

void DAS_Rx_Form::UpdateIndicators()
{
    showFrame_ = true;
    update();
}

void DAS_Rx_Form::btn_Exit_Clicked()
{
    stopReadings();
    buzzerOff();
    // After the last reading, the receiver gets the settings' count back:
    // the one they hold now, a remote client's change included.
    Receiver* const rx = Gp_Receiver;
    post([this, rx, run = Capture->LastRun()] {
        Capture->AwaitEnd(run);
        std::lock_guard<std::recursive_mutex> hw(CLIENT_HardwareLock());
        if (rx && MEAS_IdleMaySend())
            rx->GiveSettingsSamplesBack(4);
    });
    if (Gp_IconBar && Gp_IconBar->parent() == this)
        Gp_IconBar->Release();
    close();
}
