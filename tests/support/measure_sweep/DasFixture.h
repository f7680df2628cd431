// The DAS screens' test fixture: a device root, the simulated hardware
// server with a quiet receiver, the status bar, the devices set up as one of
// the models below (the DAS values the model table writes) and the three DAS
// screens.
#pragma once

#include "HwSim.h"
#include "ModalAnswer.h"
#include "TestRoot.h"
#include "TestStatusBar.h"

#include "core/Global.h"
#include "foundation/Buzzer.h"
#include "foundation/Generator.h"
#include "foundation/PimTestPoint.h"
#include "foundation/Receiver.h"
#include "foundation/Status.h"
#include "instrument/IconBar.h"
#include "measure/sweep/DAS_Menu_Form.h"
#include "measure/sweep/DAS_Rx_Form.h"
#include "measure/sweep/DAS_Tx_Form.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

struct DasModel {
    int id;
    int tone;          // 0: the model table writes no DAS values
    double toneFreq, toneMin, toneMax;
    int genBands;      // the generator's tone band count
    int rxBands;
    double rx0Min, rx0Max, rx1Min, rx1Max;
    double rxFreq;
};

inline const DasModel kDas301{301, 1, 760.0, 745.6, 769.4, 1, 2, 698.0, 722.0, 779.6, 798.0, 706.0};
inline const DasModel kDas303{303, 2, 890.0, 881.0, 894.0, 1, 1, 824.0, 849.0, 0, 0, 835.0};
inline const DasModel kDas999{999, 0, 0, 0, 0, 1, 1, 698.0, 716.0, 0, 0, 0};

// A receiver without noise: the readings are the scenario's interferers.
inline std::string quietScenario(double levelDBm, double freqMHz = 706.0)
{
    std::ostringstream s;
    s << R"({"noise_floor_dbm": -200, "noise_jitter_db": 0, "interferers": [{"freq_mhz": )" << freqMHz
      << R"(, "level_dbm": )" << levelDBm << R"(, "width_khz": 400}]})";
    return s.str();
}

class DasTest : public ::testing::Test {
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
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        MSGBOX_CreateSharedBoxes();
        STATUS_PAsTempShutDown_Alarm = false;
        PimTestPoint& t = bar->testPoint;
        t.PassIMLevel = -97.0;
        t.MargIMLevel = -77.0;
        t.BuzzerOn = 1;
        menu = std::make_unique<DAS_Menu_Form>(nullptr, "DAS Menu", Qt::Window);
        tx = std::make_unique<DAS_Tx_Form>(nullptr, "DAS Tx", Qt::Window);
        rx = std::make_unique<DAS_Rx_Form>(nullptr, "DAS Rx", Qt::Window);
        Gp_DAS_Menu_Form = menu.get();
        Gp_DAS_Tx_Form = tx.get();
        Gp_DAS_Rx_Form = rx.get();
        load(kDas301);
    }
    void TearDown() override
    {
        if (rx->isVisible())
            rx->btn_Exit_Clicked();
        if (tx->isVisible())
            tx->Exit();
        Gp_DAS_Menu_Form = nullptr;
        Gp_DAS_Tx_Form = nullptr;
        Gp_DAS_Rx_Form = nullptr;
        rx.reset();
        tx.reset();
        menu.reset();
        Gp_Generator = nullptr;
        Gp_Receiver = nullptr;
        Gp_Buzzer = nullptr;
        STATUS_PAsTempShutDown_Alarm = false;
    }

    // The values the model table writes for the model.
    void load(const DasModel& m)
    {
        bar->hardware.HardwareID = m.id;
        generator.NumberOfBands = m.genBands;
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
        if (m.tone != 0) {
            tx->ToneNumber = m.tone;
            tx->ToneFreq = m.toneFreq;
            tx->FreqMin[0] = m.toneMin;
            tx->FreqMax[0] = m.toneMax;
            tx->BandCount = 1;
            tx->TonePower = 20.0;
            tx->PowerMin = 20.0;
            tx->PowerMax = 30.0;
            tx->TestMinutes = 10;
            tx->MinutesMin = 5;
            tx->MinutesMax = 120;
            tx->MinutesStep = 5;
            rx->RxFreq = m.rxFreq;
        }
    }

    size_t mark() const { return sim.requests().size(); }
    std::vector<std::string> since(size_t from) const { return sim.requests(from); }
    // The same without the reads of the tone's switch that DAS transmit makes
    // about once a second while the tone is on: what Start, Stop and the
    // handlers sent, whatever the watch's timing.
    std::vector<std::string> sentBesidesWatch(size_t from) const
    {
        std::vector<std::string> r = sim.requests(from);
        r.erase(std::remove_if(r.begin(), r.end(), [](const std::string& q) { return q.rfind("get:txonoff[", 0) == 0; }),
                r.end());
        return r;
    }
    // The buzzer's last request ("1 2000" or "0"), "" when none.
    std::string lastBuzz() const
    {
        std::istringstream lines(root.read("/dev/pwm"));
        std::string line, last;
        while (std::getline(lines, line))
            if (!line.empty())
                last = line;
        return last;
    }
    // Answers the shared warning box with OK and keeps "caption|text".
    void answerWarning(std::string* seen)
    {
        answerModal("Warining OK", [seen](QWidget* box) {
            *seen = (box->windowTitle() + "|" + box->findChild<QLabel*>("lbl_Message")->text()).toStdString();
            clickButton(box, "btn_OK");
        });
    }
    // Enters a value on the numeric keypad (Esc for an empty text).
    static void answerKeypad(const QString& value)
    {
        answerModal("dlg_EnterNumber", [value](QWidget* pad) {
            if (value.isEmpty()) {
                clickButton(pad, "btn_Esc");
                return;
            }
            Gp_NumericKeyPad->lbl_Value->setText(value);
            clickButton(pad, "btn_Ent");
        });
    }

    TestRoot root;
    HwSim sim{quietScenario(-100.0)};
    std::unique_ptr<TestStatusBar> bar;
    std::unique_ptr<Buzzer> buzzer;
    Generator generator;
    Receiver receiver;
    std::unique_ptr<DAS_Menu_Form> menu;
    std::unique_ptr<DAS_Tx_Form> tx;
    std::unique_ptr<DAS_Rx_Form> rx;
};
