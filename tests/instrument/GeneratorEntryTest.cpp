// The generator's frequency and power entry on the numeric keypad, against
// the hardware-server simulator.
#include "HwSim.h"
#include "ModalAnswer.h"

#include "foundation/Generator.h"
#include "foundation/HardwareQueue.h"
#include "core/Global.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Plays the user on the real dialogs: a test arms an answer, then calls the menu method, which
// returns once the keypad has closed. Arming must come first, because the test cannot act while
// that call is waiting. The result is checked from both ends: the value and accepted flag handed
// back, and the requests the simulator logged from mark onwards.
class GeneratorEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.why();
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        MSGBOX_CreateSharedBoxes();
        gen.NumberOfBands = 1;
        gen.F1_MinFreq[0] = 728;
        gen.F1_MaxFreq[0] = 757;
        gen.F2_MinFreq[0] = 728;
        gen.F2_MaxFreq[0] = 757;
        gen.MinTxPower = 20;
        gen.MaxTxPower = 43;
        // Taken last, so that requests made during setup stay out of the comparisons.
        mark = sim.requests().size();
    }

    // Answers the keypad: checks what it shows, types text and taps Ent; a
    // refused value is answered on the warning box and the keypad cancelled.
    void typeOnKeyPad(const QString& text, bool expectRefused = false)
    {
        answerModal("dlg_EnterNumber", [=](QWidget* pad) {
            shown = pad->windowTitle() + "|" + Gp_NumericKeyPad->lbl_Prompt->text() + "|" +
                    Gp_NumericKeyPad->lbl_Units->text() + "|" + Gp_NumericKeyPad->lbl_Limits->text();
            Gp_NumericKeyPad->lbl_Value->setText(text);
            // Ent on a refused value brings up the warning box, so its answer is armed before the
            // click. The keypad is still open afterwards and needs Esc to end the call.
            if (expectRefused)
                answerModal("Warining OK", [=](QWidget* box) {
                    clickButton(box, "btn_OK");
                    clickButton(pad, "btn_Esc");
                });
            clickButton(pad, "btn_Ent");
        });
    }

    HwSim sim;
    Generator gen;
    size_t mark = 0;
    QString shown;
};

}  // namespace

TEST_F(GeneratorEntry, FrequencyIsMovedToTheGridSentAndReadBack)
{
    double f = 740;
    char accepted = 0;
    typeOnKeyPad("745.63");
    EXPECT_EQ(gen.OpenSetFreqMenu(1, 1, &f, &accepted), 0);
    EXPECT_EQ(shown, "Set Tone 1 Frequency|F1 Freq|MHz|Limits: 728.0 to 757.0 MHz");
    EXPECT_EQ(accepted, 1);
    EXPECT_DOUBLE_EQ(f, 745.6);
    // The requests go through the queue, so the log is complete only after this wait.
    HardwareQueue::Instance().WaitForAll();
    EXPECT_EQ(sim.requests(mark), (std::vector<std::string>{"set:txfreq[1] 745600\n", "get:txfreq[1]\n"}));
}

TEST_F(GeneratorEntry, DualRangesAndAnEmptySecondRange)
{
    gen.NumberOfBands = 2;
    gen.F1_MinFreq[0] = 1965, gen.F1_MaxFreq[0] = 1995, gen.F1_MinFreq[1] = 2110, gen.F1_MaxFreq[1] = 2155;
    // A range of 0 to 0 counts as absent: the keypad shows tone 2 a single range although
    // NumberOfBands is 2.
    gen.F2_MinFreq[0] = 1930, gen.F2_MaxFreq[0] = 1945, gen.F2_MinFreq[1] = 0, gen.F2_MaxFreq[1] = 0;

    double f1 = 1970;
    char accepted = 0;
    typeOnKeyPad("2120.13");
    gen.OpenSetFreqMenu(1, 0, &f1, &accepted);
    EXPECT_EQ(shown, "Set Tone 1 Frequency|F1 Freq|MHz|Range: 1965.0-1995.0, 2110.0-2155.0");
    EXPECT_EQ(accepted, 1);
    // 2120.13 goes up to 2120.2, while 745.63 in the test above goes down to 745.6: both fit the
    // nearest step of 0.2 MHz, whereas steps of 0.1 would give 2120.1 here.
    EXPECT_DOUBLE_EQ(f1, 2120.2);

    // Tone 2 has one range only: 0 MHz is out of range.
    double f2 = 1940;
    typeOnKeyPad("0", true);
    gen.OpenSetFreqMenu(2, 1, &f2, &accepted);
    EXPECT_EQ(shown, "Set Tone 2 Frequency|F2 Freq|MHz|Limits: 1930.0 to 1945.0 MHz");
    // The flag was still 1 from tone 1, so this shows that the cancelled call clears it.
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(f2, 1940);
    HardwareQueue::Instance().WaitForAll();
    EXPECT_TRUE(sim.requests(mark).empty());  // apply 0 and a cancelled entry send nothing
}

TEST_F(GeneratorEntry, PowerGoesToBothTones)
{
    double p = 30;
    char accepted = 0;
    typeOnKeyPad("43");
    EXPECT_EQ(gen.OpenSetPowerMenu(0, &p, &accepted), 0);
    EXPECT_EQ(shown, "Set Tx Power Per Channel|Tx Power|dBm|Limits: 20.0 to 43.0 dBm");
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(p, 43);
    EXPECT_EQ(sim.requests(mark), (std::vector<std::string>{"set:txlevel[1] 43000\n", "set:txlevel[2] 43000\n"}));

    // A refused level on tone 2 is reported and the entry not confirmed.
    ASSERT_EQ(sim.send("sim.fault txlevel[2] ERROR 5"), "OK");
    typeOnKeyPad("25.5");
    EXPECT_EQ(gen.OpenSetPowerMenu(0, &p, &accepted), -2);
    EXPECT_EQ(accepted, 0);
    // The typed level is in p despite the failure, so success shows in accepted and the return
    // value, not in a changed p.
    EXPECT_EQ(p, 25.5);
}

TEST_F(GeneratorEntry, CancelLeavesTheValueAndSendsNothing)
{
    double f = 740, p = 30;
    // Starts at 1 to prove that a cancel writes 0; the return value is 0 for cancelled and
    // accepted entries alike.
    char accepted = 1;
    answerModalClick("dlg_EnterNumber", "btn_Esc");
    EXPECT_EQ(gen.OpenSetFreqMenu(1, 1, &f, &accepted), 0);
    EXPECT_EQ(accepted, 0);
    accepted = 1;
    answerModalClick("dlg_EnterNumber", "btn_Esc");
    EXPECT_EQ(gen.OpenSetPowerMenu(0, &p, &accepted), 0);
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(f, 740);
    EXPECT_EQ(p, 30);
    HardwareQueue::Instance().WaitForAll();
    EXPECT_TRUE(sim.requests(mark).empty());
}
