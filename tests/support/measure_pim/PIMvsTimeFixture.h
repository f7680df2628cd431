// The PIM-vs-time screen's test fixture: a device root, the simulated
// hardware server hearing one interferer at the IM frequency, the status bar,
// the devices and the screen itself.
#pragma once

#include "HwSim.h"
#include "ModalAnswer.h"
#include "TestRoot.h"
#include "TestStatusBar.h"

#include "core/Global.h"
#include "foundation/Buzzer.h"
#include "foundation/Generator.h"
#include "foundation/Receiver.h"
#include "foundation/Settings.h"
#include "foundation/Status.h"
#include "measure/pim/PIMvsTimeGraph.h"
#include "measure/pim/PIMvsTime_Form.h"
#include "toolkit/DRangeTrace.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

// The receiver hears exactly the interferer at the IM frequency (no noise).
inline const char* const kScenario =
    R"({"noise_floor_dbm": -200, "noise_jitter_db": 0, "return_loss_db": 15,
        "interferers": [{"freq_mhz": 844.0, "level_dbm": -90}]})";

class PIMvsTimeScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        root.write("/dev/pwm", "");
        bar = std::make_unique<TestStatusBar>(root, 0);
        buzzer = std::make_unique<Buzzer>();
        Gp_Buzzer = buzzer.get();
        tp().F1 = 869.0;
        tp().F2 = 894.0;
        tp().IM = 3;
        tp().IM_Side = 0;
        tp().IMFrequency = 844.0;
        tp().TargetTxPower = 20.0;
        tp().PassIMLevel = -97.0;
        tp().MargIMLevel = -77.0;
        tp().Units = 1;
        tp().BuzzerOn = 1;
        gen.F1_MinFreq[0] = 869.0;
        gen.F1_MaxFreq[0] = 894.0;
        gen.F2_MinFreq[0] = 869.0;
        gen.F2_MaxFreq[0] = 894.0;
        gen.MinTxPower = 20.0;
        gen.MaxTxPower = 46.0;
        Gp_Generator = &gen;
        rx.NumberOfBands = 1;
        rx.BandMinFreq[0] = 824.0;
        rx.BandMaxFreq[0] = 849.0;
        rx.HasFwdRevPower = 1;
        rx.RevPowerAlarmLevel = 100.0;
        Gp_Receiver = &rx;
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        MSGBOX_CreateSharedBoxes();
        savedUnits = SavedSettings.VSWR_Units;
        SavedSettings.VSWR_Units = 1;
        STATUS_PAsTempShutDown_Alarm = false;
        form = std::make_unique<PIMvsTime_Form>(nullptr, "frm_PIMvsTime");
    }
    void TearDown() override
    {
        form.reset();
        Gp_Generator = nullptr;
        Gp_Receiver = nullptr;
        Gp_Buzzer = nullptr;
        SavedSettings.VSWR_Units = savedUnits;
        STATUS_PAsTempShutDown_Alarm = false;
    }
    PimTestPoint& tp() { return bar->testPoint; }
    void scenario(const std::string& json) { ASSERT_EQ(sim.send("sim.scenario " + json), "OK"); }
    D3RangeTrace& pim() { return *form->Graph->PIMTrace; }
    D2RangeTrace& rloss() { return *form->Graph->RLossTrace; }
    // Starts a test and waits for its first plotted point (the last test's
    // plot stays until the run's first reading replaces it).
    void firstPoint()
    {
        const std::function<void()> screens = form->Engine().OnResultReplaced;
        bool replaced = false;
        form->Engine().OnResultReplaced = [&] {
            screens();
            replaced = true;
        };
        form->Start();
        const bool read = QTest::qWaitFor([&] { return replaced && pim().count() >= 1; }, 10000);
        form->Engine().OnResultReplaced = screens;
        ASSERT_TRUE(read);
    }
    // A finished one-second test of a line whose IM product reads levelDBm
    // and whose return loss is returnLossDB at every reading, held by the
    // engine with its plot.
    void finishedTest(double levelDBm, double returnLossDB)
    {
        char json[200];
        std::snprintf(json, sizeof json,
                      R"({"noise_floor_dbm": -200, "noise_jitter_db": 0, "return_loss_db": %.1f, )"
                      R"("interferers": [{"freq_mhz": 844.0, "level_dbm": %.1f}]})",
                      returnLossDB, levelDBm);
        scenario(json);
        const int time = form->CTestTime;
        form->CTestTime = 1;
        form->Start();
        const bool ended =
            QTest::qWaitFor([&] { return form->Running.load() == 0 && !form->Engine().Running(); }, 5000);
        QCoreApplication::processEvents();
        form->CTestTime = time;
        ASSERT_TRUE(ended);
        ASSERT_TRUE(form->HaveData);
    }
    bool shown(QWidget* w) const { return !w->isHidden(); }

    TestRoot root;
    HwSim sim{kScenario};
    std::unique_ptr<TestStatusBar> bar;
    std::unique_ptr<Buzzer> buzzer;
    Generator gen;
    Receiver rx;
    int savedUnits = 1;
    std::unique_ptr<PIMvsTime_Form> form;
};

