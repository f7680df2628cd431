// The hardware test panel against the simulator: the periodic readings, the
// frequency and power entries on the keypad and the tone switches.
#include "HwSim.h"
#include "ModalAnswer.h"
#include "ScopedGlobal.h"
#include "SimReplies.h"
#include "TestRoot.h"

#include "foundation/Client.h"
#include "foundation/Generator.h"
#include "foundation/MeasurementSlot.h"
#include "foundation/TxGate.h"
#include "instrument/Hardware_Form.h"
#include "foundation/Receiver.h"
#include "foundation/VSWR.h"
#include "core/Global.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

class HardwarePanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        MSGBOX_CreateSharedBoxes();
        keypad.SetLimits(-100, 10000);
    }
    // The requests since mark that contain text.
    std::vector<std::string> requestsWith(size_t mark, const std::string& text)
    {
        std::vector<std::string> all = sim.requests(mark), found;
        std::copy_if(all.begin(), all.end(), std::back_inserter(found),
                     [&](const std::string& r) { return r.find(text) != std::string::npos; });
        return found;
    }

    TestRoot root;
    HwSim sim;
    Generator generator;
    Receiver receiver;
    VSWR vswr;
    KeyPad keypad{nullptr, "KeyPad"};
    // The panel's objects while the test runs; the previous ones afterwards
    // (a keypad another test made for the whole run stays reachable).
    ScopedGlobal<Generator*> generatorObject{Gp_Generator, &generator};
    ScopedGlobal<Receiver*> receiverObject{Gp_Receiver, &receiver};
    ScopedGlobal<VSWR*> vswrObject{Gp_VSWR, &vswr};
    ScopedGlobal<KeyPad*> keypadObject{Gp_NumericKeyPad, &keypad};
};

// Answers the keypad by typing text and pressing Enter.
void typeOnKeyPad(const char* text)
{
    answerModal("KeyPad", [text](QWidget* pad) {
        for (const char* c = text; *c; ++c)
            clickButton(pad, *c == '.' ? QString("btn_DP") : QString("btn_%1").arg(*c));
        clickButton(pad, "btn_Ent");
    });
}

}  // namespace

TEST_F(HardwarePanel, ReadingsOnlyForTheCheckedBoxes)
{
    Hardware_From panel;
    EXPECT_TRUE(panel.ReadingTimer.isActive());
    size_t mark = sim.requests().size();
    // Two reading ticks (after 250 ms, then 200 ms) with no box checked send
    // nothing; this handler runs after the panel's own.
    int ticks = 0;
    QObject::connect(&panel.ReadingTimer, &QTimer::timeout, [&] { ++ticks; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 3000));
    EXPECT_TRUE(sim.requests(mark).empty());

    simReply(sim, "rxmagangfwdrev", "OK -73460 12000 40000 20000\n");
    panel.chk_RSSI->setChecked(true);
    panel.chk_FWD->setChecked(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.lbl_FWD_Power->text() == "12.3 dBm"; }, 2000));
    EXPECT_FALSE(requestsWith(mark, "get:rxmagangfwdrev").empty());
    EXPECT_EQ(panel.lbl_RSSI->text(), "-73.5");
    EXPECT_TRUE(panel.ReadingTimer.isSingleShot());
}

TEST_F(HardwarePanel, CancelledFrequencyEntrySendsTheCurrentValueAgain)
{
    Hardware_From panel;
    panel.ReadingTimer.stop();
    {
        CLIENT_BlockingAllowed allow("the test tunes the tone itself");
        generator.SetFreq(1, 900.0);
    }
    size_t mark = sim.requests().size();
    answerModalClick("KeyPad", "btn_Esc");
    panel.btn_F1->click();
    EXPECT_EQ(sim.requests(mark),
              (std::vector<std::string>{"get:txfreq[1]\n", "set:txfreq[1] 900000\n", "get:txfreq[1]\n"}));
    EXPECT_EQ(panel.btn_F1->text(), "F1 = 900.0 MHz");
    EXPECT_EQ(keypad.Units, "MHz");

    mark = sim.requests().size();
    typeOnKeyPad("1930.5");
    panel.btn_Rx_Freq->click();
    EXPECT_EQ(requestsWith(mark, "set:rxfreq"), (std::vector<std::string>{"set:rxfreq 1930500\n"}));
    EXPECT_EQ(panel.btn_Rx_Freq->text(), "Rx Freq = 1930.5 MHz");
    EXPECT_EQ(keypad.windowTitle(), "Set Rx Frequency");
}

TEST_F(HardwarePanel, TxPowerSwitchesTheTonesOffAndLevelsBoth)
{
    generator.NoCalTx = true;  // levelling skipped, as on every model
    Hardware_From panel;
    panel.chk_TX_OnOff->setChecked(true);
    size_t mark = sim.requests().size();
    typeOnKeyPad("43.5");
    panel.btn_TxPower->click();
    EXPECT_FALSE(panel.chk_TX_OnOff->isChecked());
    // What the panel switched on may be on until read back off.
    EXPECT_EQ(requestsWith(mark, "txonoff"), (std::vector<std::string>{"set:txonoff[1] 0\n", "set:txonoff[2] 0\n",
                                                                       "get:txonoff[1]\n", "get:txonoff[2]\n"}));
    EXPECT_FALSE(MEAS_TxMayBeOn());
    EXPECT_EQ(panel.btn_TxPower->text(), "Tx P = 43.5 dBm/CH");
    EXPECT_EQ(panel.btn_P1->text(), "P1 = 43.50 dBm");
    EXPECT_EQ(panel.btn_P2->text(), "P2 = 43.50dBm");
    EXPECT_TRUE(panel.ReadingTimer.isActive());
}

TEST_F(HardwarePanel, ToneSwitches)
{
    Hardware_From panel;
    panel.ReadingTimer.stop();
    size_t mark = sim.requests().size();
    panel.chk_F2_OnOff->setChecked(true);
    // A switch-on outside any run: possibly on until a read-back says off.
    EXPECT_EQ(MEAS_TxMayBeOnSwitches(), unsigned(GEN_Tone2));
    panel.chk_F2_OnOff->setChecked(false);
    EXPECT_FALSE(MEAS_TxMayBeOn());
    panel.chk_TX_OnOff->setChecked(true);
    EXPECT_EQ(sim.requests(mark), (std::vector<std::string>{"set:txonoff[2] 1\n", "set:txonoff[2] 0\n",
                                                             "get:txonoff[2]\n", "set:txonoff[1] 1\n",
                                                             "set:txonoff[2] 1\n"}));
    EXPECT_EQ(MEAS_TxMayBeOnSwitches(), unsigned(GEN_Tones));
    // While a measurement holds the slot the switches send nothing, on or off.
    const MeasurementSlot::Hold other = MeasurementSlot::Take(MeasurementKind::PimVsTime);
    ASSERT_NE(other, 0u);
    mark = sim.requests().size();
    panel.chk_F1_OnOff->setChecked(true);
    panel.chk_TX_OnOff->setChecked(false);
    EXPECT_TRUE(sim.requests(mark).empty());
    MeasurementSlot::GiveBack(other);
    panel.show();
    ASSERT_TRUE(panel.isVisible());
    panel.PushButton19->click();
    EXPECT_FALSE(panel.isVisible());
}
