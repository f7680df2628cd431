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
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "foundation/Settings.h"
#include "foundation/Status.h"
#include "foundation/UdpLink.h"
#include "foundation/VSWR.h"
#include "instrument/Hardware.h"
#include "instrument/IconBar.h"
#include "instrument/Meter3Range.h"
#include "measure/pim/PIM_RLOSS_From.h"
#include "toolkit/DTrace.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/MyLable.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>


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

    TestRoot root;
    HwSim sim;
    std::unique_ptr<TestStatusBar> bar;
    std::unique_ptr<Buzzer> buzzer;
    Generator generator;
    Receiver receiver;
    VSWR vswr;
    std::unique_ptr<PIM_RLOSS_From> screen;
};

