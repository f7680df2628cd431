// The PIM scale dialog and the receiver bandwidth dialog against the
// simulated hardware server: limits on the keypad in dBm and dBc, Default,
// units, the buzzer's mute flag, and the sample count each dialog sends.
#include "GuiThreadRequests.h"
#include "HwSim.h"
#include "ModalAnswer.h"
#include "TestRoot.h"

#include "core/Global.h"
#include "foundation/Client.h"
#include "foundation/HardwareQueue.h"
#include "foundation/Buzzer.h"
#include "foundation/Receiver.h"
#include "measure/pim/ConfigScale3Range_Form.h"
#include "measure/pim/RxBandWidth_Form.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class ScaleDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        root.write("/dev/pwm", "");
        buzzer = std::make_unique<Buzzer>();
        Gp_Buzzer = buzzer.get();
        receiver.NOS_Selectable = 1;
        Gp_Receiver = &receiver;
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        MSGBOX_CreateSharedBoxes();
        ASSERT_EQ(setCount(16), 0);
    }
    void TearDown() override
    {
        DrainHardwareQueue();
        Gp_Receiver = nullptr;
        Gp_Buzzer = nullptr;
    }
    std::vector<std::string> since(size_t mark) { return sim.requests(mark); }

    // The receiver's count, set or read by the test itself after the jobs
    // the dialogs handed the hardware queue.
    int setCount(long count)
    {
        DrainHardwareQueue();
        CLIENT_BlockingAllowed allow("the test sets the receiver itself");
        return receiver.SetNumberOfSamples(count);
    }
    long countNow()
    {
        DrainHardwareQueue();
        CLIENT_BlockingAllowed allow("the test reads the receiver itself");
        long count = 0;
        receiver.GetNumberOfSamples(&count);
        return count;
    }

    // Opens a boundary's keypad, records what it shows, types or cancels.
    QString enter(ConfigScale3Range_Form& d, const char* button, const char* typed)
    {
        QString shown;
        answerModal("dlg_EnterNumber", [&](QWidget* pad) {
            KeyPad* kp = Gp_NumericKeyPad;
            shown = kp->windowTitle() + "|" + kp->lbl_Prompt->text() + "|" + kp->lbl_Units->text() + "|" +
                    kp->lbl_Limits->text();
            if (!typed) {
                clickButton(pad, "btn_Esc");
                return;
            }
            kp->lbl_Value->setText(typed);
            clickButton(pad, "btn_Ent");
        });
        clickButton(&d, button);
        return shown;
    }

    TestRoot root;
    HwSim sim;
    std::unique_ptr<Buzzer> buzzer;
    Receiver receiver;
};

QString texts(const ConfigScale3Range_Form& d)
{
    return d.btn_YR_Boundary->text() + " " + d.btn_GY_Boundary->text();
}

}  // namespace

TEST_F(ScaleDialogs, LimitsInDBcAndDBmOnTheKeypad)
{
    ConfigScale3Range_Form d(nullptr, "ConfigPimSCale");
    buzzer->Mute = true;
    d.PassLimit = -97;
    d.FailLimit = -77;
    d.DisplayUnits = 0;
    d.TxPower = 43;
    d.Update();
    DrainHardwareQueue();
    EXPECT_EQ(texts(d), "-140dBc -120dBc");
    EXPECT_TRUE(d.rbtn_dBc->isChecked());
    EXPECT_TRUE(d.rbtn_NF_Med->isChecked());  // the receiver's count

    EXPECT_EQ(enter(d, "btn_YR_Boundary", "-150"),
              "Set Meter Min Pass Value|Pass Level|dBc|Limits: -183.0 to -103.0 dBc");
    EXPECT_DOUBLE_EQ(d.PassLimit, -107.0);
    EXPECT_EQ(enter(d, "btn_GY_Boundary", nullptr),
              "Set Meter Max Fail Value|Fail Level|dBc|Limits: -183.0 to -103.0 dBc");
    EXPECT_DOUBLE_EQ(d.FailLimit, -77.0);

    d.rbtn_dBm->click();
    EXPECT_EQ(d.DisplayUnits, 1);
    EXPECT_EQ(texts(d), "-107dBm -77dBm");  // the stored limits did not move
    EXPECT_EQ(enter(d, "btn_GY_Boundary", "-70"),
              "Set Meter Max Fail Value|Fail Level|dBm|Limits: -140.0 to -60.0 dBm");
    EXPECT_DOUBLE_EQ(d.FailLimit, -70.0);

    const size_t mark = sim.requests().size();
    clickButton(&d, "btn_Default");
    DrainHardwareQueue();
    EXPECT_DOUBLE_EQ(d.PassLimit, -97.0);
    EXPECT_DOUBLE_EQ(d.FailLimit, -77.0);
    EXPECT_EQ(d.DisplayUnits, 0);
    EXPECT_EQ(texts(d), "-140dBc -120dBc");
    // Default leaves the buzzer and the count alone: the count is read, not sent.
    EXPECT_EQ(since(mark), (std::vector<std::string>{"get:rxnos\n"}));
    EXPECT_TRUE(buzzer->Mute);
}

TEST_F(ScaleDialogs, SampleCountActsAtOnceAndBuzzerClearsTheMute)
{
    ConfigScale3Range_Form d(nullptr, "ConfigPimSCale");
    buzzer->Mute = true;
    d.Update();
    DrainHardwareQueue();
    EXPECT_TRUE(d.rbtn_BuzzerOff->isChecked());

    size_t mark = sim.requests().size();
    d.rbtn_NF_High->click();
    DrainHardwareQueue();
    EXPECT_EQ(since(mark), (std::vector<std::string>{"set:rxnos 4\n", "get:rxnos\n"}));
    answerModalClick("ConfigPimSCale", "btn_Cancle");
    EXPECT_EQ(d.exec(), 0);
    EXPECT_EQ(countNow(), 4);  // kept although the dialog was cancelled

    // Showing the count read back does not send it again.
    mark = sim.requests().size();
    d.rbtn_NF_Med->click();
    DrainHardwareQueue();
    EXPECT_EQ(since(mark), (std::vector<std::string>{"set:rxnos 16\n", "get:rxnos\n"}));

    d.rbtn_BuzzerOn->click();
    EXPECT_EQ(d.BuzzerEnabled, 1);
    EXPECT_FALSE(buzzer->Mute);
    // Opening muted silenced the buzzer; switching on beeps once.
    EXPECT_EQ(root.read("/dev/pwm"), "0\n1 2000\n");
    QTest::qWait(400);  // the test beep ends by itself
    EXPECT_EQ(root.read("/dev/pwm"), "0\n1 2000\n0\n");
}

TEST_F(ScaleDialogs, SampleCountReadBackOutsideTheChoicesSelectsNone)
{
    ConfigScale3Range_Form d(nullptr, "ConfigPimSCale");
    d.Update();
    DrainHardwareQueue();
    d.rbtn_NF_Med->click();
    DrainHardwareQueue();
    ASSERT_TRUE(d.rbtn_NF_Med->isChecked());
    // The receiver answers 32 after taking 64: no radio is left on, and
    // nothing further is sent.
    ASSERT_EQ(sim.send("sim.fault rxnos#2 reply OK 32\\n"), "OK");
    const size_t mark = sim.requests().size();
    d.rbtn_NF_Low->click();
    DrainHardwareQueue();
    EXPECT_EQ(since(mark), (std::vector<std::string>{"set:rxnos 64\n", "get:rxnos\n"}));
    EXPECT_EQ(d.btng_NoiseFloor_Buttons->checkedButton(), nullptr);
    // The group stays exclusive for the next choice.
    d.rbtn_NF_High->click();
    d.rbtn_NF_Med->click();
    DrainHardwareQueue();
    EXPECT_TRUE(d.rbtn_NF_Med->isChecked());
    EXPECT_FALSE(d.rbtn_NF_High->isChecked());
}

// The count goes out and is read back off the GUI thread: a count held back
// by the hardware server leaves the dialog live, and its radio follows the
// count read back when it comes.
TEST_F(ScaleDialogs, SampleCountHeldBackLeavesTheDialogLive)
{
    ConfigScale3Range_Form d(nullptr, "ConfigPimSCale");
    GuiThreadRequests rec;
    d.Update();
    DrainHardwareQueue();
    ASSERT_TRUE(d.rbtn_NF_Med->isChecked());

    std::unique_ptr<ConfigScale3Range_Form> reopened;
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<QAbstractButton*()> shown;
    };
    const Case cases[] = {
        {"chosen", [&] { d.rbtn_NF_High->click(); }, [&] { return d.rbtn_NF_High; }},
        {"chosen again", [&] { d.rbtn_NF_Low->click(); }, [&] { return d.rbtn_NF_Low; }},
        {"read on opening",
         [&] {
             reopened = std::make_unique<ConfigScale3Range_Form>(nullptr, "ConfigPimSCale");
             reopened->Update();
         },
         [&] { return reopened->rbtn_NF_Low; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(sim.send("sim.fault rxnos@1 delay 2000"), "OK");
        const size_t mark = sim.requests().size();
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(20);
        QElapsedTimer took;
        took.start();
        c.act();
        EXPECT_LT(took.elapsed(), 100);
        QTest::qWait(1000);
        EXPECT_GE(ticks, 30);
        EXPECT_TRUE(QTest::qWaitFor([&] { return HardwareQueue::Instance().Done(HardwareQueue::Instance().Last()); },
                                    3000));
        DrainHardwareQueue();
        EXPECT_GE(took.elapsed(), 2000);
        EXPECT_FALSE(since(mark).empty());
        QAbstractButton* shown = c.shown();
        EXPECT_EQ(shown->group()->checkedButton(), shown);
    }
    // A count read on opening that comes back after a choice does not undo it.
    ASSERT_EQ(sim.send("sim.fault rxnos@1 delay 500"), "OK");
    d.Update();
    d.rbtn_NF_Med->click();
    DrainHardwareQueue();
    EXPECT_TRUE(d.rbtn_NF_Med->isChecked());
    EXPECT_TRUE(rec.Taken().empty());
}

TEST_F(ScaleDialogs, FixedOrNoSampleChoice)
{
    ConfigScale3Range_Form d(nullptr, "ConfigPimSCale");
    d.FixedSamples = true;
    d.Update();
    DrainHardwareQueue();
    d.show();
    EXPECT_TRUE(d.rbtn_NF_High->isChecked());
    EXPECT_FALSE(d.rbtn_NF_High->isEnabled());
    EXPECT_TRUE(d.rbtn_NF_Low->isHidden());
    EXPECT_TRUE(d.rbtn_NF_Med->isHidden());
    d.hide();

    ConfigScale3Range_Form e(nullptr, "ConfigPimSCale");
    receiver.NOS_Selectable = 0;
    const size_t mark = sim.requests().size();
    e.Update();
    e.show();
    EXPECT_TRUE(e.btng_NoiseFloor->isHidden());
    EXPECT_TRUE(since(mark).empty());
    e.hide();
}

TEST_F(ScaleDialogs, BandwidthDialogSendsTheChosenCountEvenOnCancel)
{
    RxBandWidth_Form d(nullptr, "RxBandWidth");
    answerModal("RxBandWidth", [](QWidget* w) {
        auto* form = static_cast<RxBandWidth_Form*>(w);
        DrainHardwareQueue();  // the receiver's count, read off the GUI thread
        EXPECT_TRUE(form->rb_NOS_16K->isChecked());
        form->rb_NOS_4K->click();
        clickButton(w, "btn_Cancel");
    });
    EXPECT_EQ(d.exec(), 0);
    EXPECT_EQ(countNow(), 4);

    // A count outside the list: nothing selected, the same count sent back.
    ASSERT_EQ(setCount(5), 0);
    size_t mark = sim.requests().size();
    answerModal("RxBandWidth", [](QWidget* w) {
        DrainHardwareQueue();
        EXPECT_EQ(static_cast<RxBandWidth_Form*>(w)->btngrp_NOS_Buttons->checkedButton(), nullptr);
        clickButton(w, "btn_OK");
    });
    d.exec();
    DrainHardwareQueue();
    EXPECT_EQ(since(mark), (std::vector<std::string>{"get:rxnos\n", "set:rxnos 5\n"}));

    // No count read back and none chosen: nothing is sent.
    sim.send("sim.fault rxnos ERROR 5");
    mark = sim.requests().size();
    answerModal("RxBandWidth", [](QWidget* w) {
        DrainHardwareQueue();
        clickButton(w, "btn_OK");
    });
    d.exec();
    DrainHardwareQueue();
    EXPECT_EQ(since(mark), (std::vector<std::string>{"get:rxnos\n"}));
}
