// The live PIM screen's test fixture: a device root, the simulated hardware
// server, the status bar, the devices set up as hardware ID 301 (or another
// model of the table below) and the screen itself.
#pragma once

#include "GuiThreadRequests.h"
#include "HwSim.h"
#include "ModalAnswer.h"
#include "TestRoot.h"
#include "TestStatusBar.h"

#include "core/Global.h"
#include "foundation/Buzzer.h"
#include "foundation/Generator.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "foundation/Settings.h"
#include "foundation/Status.h"
#include "foundation/UdpLink.h"
#include "foundation/VSWR.h"
#include "instrument/Hardware.h"
#include "instrument/HardwareFault.h"
#include "instrument/IconBar.h"
#include "instrument/Meter3Range.h"
#include "measure/pim/PIM_RLOSS_From.h"
#include "toolkit/DTrace.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/MyLable.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>


struct Model {
    int id;
    double f1Min, f1Max, f2Min, f2Max;
    int rxBands;
    double rx0Min, rx0Max, rx1Min, rx1Max;
    double f1, f2, im;
    int imSide;
    int eitherSide;
};

inline const Model k301{301, 745.6, 769.4, 732.6, 734.4, 2, 698.0, 722.0, 779.6, 798.0, 760.0, 733.0, 706.0, 0, 1};
inline const Model k302{302, 811.0, 821.0, 791.0, 795.0, 1, 832.0, 862.0, 0, 0, 815.0, 791.0, 839.0, 1, 0};
inline const Model k307{307, 2620.0, 2644.0, 2690.0, 2690.0, 1, 2500.0, 2570.0, 0, 0, 2625.0, 2690.0, 2560.0, 0, 0};

// The ends of live PIM's transmitter the tests drive, each with the tones
// on: Off, an alarm (the PA too hot for the power) ending the transmit-on
// period within the readings, and Exit ending the readings.
enum class LiveTxEnd { Off, Alarm, Exit };

inline const char* liveTxEndName(LiveTxEnd how)
{
    switch (how) {
    case LiveTxEnd::Off: return "Off";
    case LiveTxEnd::Alarm: return "alarm";
    case LiveTxEnd::Exit: return "Exit";
    }
    return "?";
}

// While it lives: answers each "Warining OK" box as it comes, keeping its
// caption and text, and watches the transmitter label of the live screen
// from the event loop: offBeforeLine notes the label showing the transmitter
// off ("TX OFF") before any box had the line that it may still be on.
class LiveEndWatch {
public:
    explicit LiveEndWatch(QLabel* rfLabel)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, rfLabel] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == "Warining OK" && modal->isVisible()) {
                const QString text = modal->findChild<QLabel*>("lbl_Message")->text();
                lineSeen = lineSeen || text.endsWith(HWFAULT_MayBeOnLine);
                boxes.push_back((modal->windowTitle() + "|" + text).toStdString());
                clickButton(modal, "btn_OK");
            }
            if (rfLabel->text().contains("TX OFF") && !lineSeen)
                offBeforeLine = true;
        });
        timer_.start(2);
    }

    std::vector<std::string> boxes;
    bool lineSeen = false;
    bool offBeforeLine = false;

private:
    QTimer timer_;
};

class LivePim : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        root.write("/dev/pwm", "");
        bar = std::make_unique<TestStatusBar>(root, 0);
        buzzer = std::make_unique<Buzzer>();
        Gp_Buzzer = buzzer.get();
        Gp_Generator = &generator;
        Gp_Receiver = &receiver;
        Gp_VSWR = &vswr;
        vswr.Enabled = true;
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        MSGBOX_CreateSharedBoxes();
        SavedSettings.VSWR_Units = 1;
        GLOBAL_TimerInterval = 120;
        STATUS_PAsTempShutDown_Alarm = false;
        load(k301);
        screen = std::make_unique<PIM_RLOSS_From>(nullptr, "PIM_RLoss_Form", 0);
    }
    void TearDown() override
    {
        if (screen && screen->isVisible())
            screen->btn_Exit_Clicked();
        screen.reset();
        Gp_Generator = nullptr;
        Gp_Receiver = nullptr;
        Gp_VSWR = nullptr;
        Gp_Buzzer = nullptr;
        STATUS_PAsTempShutDown_Alarm = false;
    }

    void load(const Model& m)
    {
        generator.NumberOfBands = 1;
        generator.F1_MinFreq[0] = m.f1Min;
        generator.F1_MaxFreq[0] = m.f1Max;
        generator.F2_MinFreq[0] = m.f2Min;
        generator.F2_MaxFreq[0] = m.f2Max;
        generator.MinTxPower = 20.0;
        generator.MaxTxPower = 46.0;
        generator.NoCalTx = true;
        receiver.NumberOfBands = m.rxBands;
        receiver.BandMinFreq[0] = m.rx0Min;
        receiver.BandMaxFreq[0] = m.rx0Max;
        receiver.BandMinFreq[1] = m.rx1Min;
        receiver.BandMaxFreq[1] = m.rx1Max;
        receiver.MinRSSI = -140.0;
        receiver.MaxRSSI = -60.0;
        receiver.HasFwdRevPower = 1;
        receiver.RevPowerAlarmLevel = 40.0;
        receiver.NOS_Selectable = 1;
        Hardware& hw = bar->hardware;
        hw.HardwareID = m.id;
        hw.IM_EitherSide = m.eitherSide;
        PimTestPoint& t = bar->testPoint;
        t.F1 = m.f1;
        t.F2 = m.f2;
        t.IMFrequency = m.im;
        t.IM = 3;
        t.IM_Side = m.imSide;
        t.TargetTxPower = 43.0;
        t.PassIMLevel = -97.0;
        t.MargIMLevel = -77.0;
        t.LevelTolerance = 0.2;
        t.BuzzerOn = 1;
    }

    PimTestPoint& tp() { return bar->testPoint; }
    size_t mark() const { return sim.requests().size(); }
    bool sent(size_t from, const std::string& request) const
    {
        const auto r = sim.requests(from);
        return std::find(r.begin(), r.end(), request) != r.end();
    }
    // Shows the screen and waits for its first reading.
    void open()
    {
        screen->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->lbl_RF_Sate->text().contains("TX OFF"); }, 3000));
    }
    // Waits until the screen's own requests handed in so far have been made
    // and what they read is shown.
    void settle()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->RequestsPending(); }, 5000));
        DrainHardwareQueue();
    }
    // On, then waits for n transmit-on readings.
    void on(int n = 1)
    {
        screen->btn_On_Clicked();
        ASSERT_EQ(screen->TxOn, 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->PIMTrace->count() >= n; }, 5000));
    }

    // Ends the transmitter as how says and returns at once.
    void endTx(LiveTxEnd how)
    {
        switch (how) {
        case LiveTxEnd::Off:
            screen->btn_Off_Clicked();
            break;
        case LiveTxEnd::Alarm:
            // The screen hands its alarm inputs to the engine at each reading.
            Gp_IconBar->PATempIcon->HotPowerExceeded = true;
            screen->Engine->SetOutsideAlarms(false, true, false);
            break;
        case LiveTxEnd::Exit:
            screen->btn_Exit_Clicked();
            break;
        }
    }
    // Waits (at most ms) until that end is over: the transmitter shown off,
    // or its switch-off found unconfirmed (the alarm's cause gone once the
    // tones went off), or for Exit the readings' end with the slot given
    // back.
    bool txEnded(LiveTxEnd how, int ms = 10000)
    {
        if (how == LiveTxEnd::Exit)
            return QTest::qWaitFor([] { return !MeasurementSlot::Held(); }, ms);
        if (how == LiveTxEnd::Alarm) {
            if (!QTest::qWaitFor([&] { return !screen->Engine->TxOn(); }, ms))
                return false;
            Gp_IconBar->PATempIcon->HotPowerExceeded = false;
            screen->Engine->SetOutsideAlarms(false, false, false);
        }
        return QTest::qWaitFor(
            [&] { return screen->TxOn == 0 && (screen->lbl_RF_Sate->text().contains("TX OFF") || offLeftOn()); }, ms);
    }
    // The switch-off could not be confirmed: "TX ON" stays, and Off (which
    // tries it again) is offered in place of On.
    bool offLeftOn() const
    {
        return screen->TxOn == 0 && !screen->Engine->OffConfirmed() && screen->lbl_RF_Sate->text() == "TX ON" &&
               screen->btn_On->isHidden() && !screen->btn_Off->isHidden();
    }
    // No request switches a tone on.
    bool noSwitchOn(size_t from) const { return !sent(from, "set:txonoff[1] 1\n") && !sent(from, "set:txonoff[2] 1\n"); }
    // The off requests that end sends, in their order, before the tones are
    // read back: the alarm and Exit switch the generator off, then the tones.
    static std::vector<std::string> txEndOffs(LiveTxEnd how)
    {
        const std::vector<std::string> tones{"set:txonoff[1] 0\n", "set:txonoff[2] 0\n"};
        if (how == LiveTxEnd::Off)
            return tones;
        return {tones[0], tones[1], tones[0], tones[1]};
    }

    TestRoot root;
    HwSim sim;
    std::unique_ptr<TestStatusBar> bar;
    std::unique_ptr<Buzzer> buzzer;
    Generator generator;
    Receiver receiver;
    VSWR vswr;
    std::unique_ptr<PIM_RLOSS_From> screen;
};

