// The distance set-up dialog: the plan arithmetic, the step buttons within
// their bounds, Start enabled only when calibrated at the opening step, the
// cable and the velocity, and the three results.
#include "ModalAnswer.h"
#include "TestRoot.h"

#include "core/Global.h"
#include "measure/distance/CableSelect_Form.h"
#include "measure/distance/ConfigPIMvsDistance_Form.h"
#include "toolkit/DListBox.h"
#include "toolkit/KeyPad.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The numeric keypad is one process-wide object: the first test creates it and later ones reuse
// it, while the root is new for each test.
class SetupDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
    }
    TestRoot root;
};

}  // namespace

TEST_F(SetupDialog, PlanTable)
{
    struct Case {
        double low, high, step, velocity;
        const char* stop;
        int points;
        const char* maxDistance;
    };
    // Points are the whole steps that fit the band, plus one: 22.4 / 0.2 gives 112 steps and 113
    // points. In the third row 22.4 / 0.6 leaves a remainder, so 37 steps end at 698.0 + 37 * 0.6
    // = 720.2, short of the band's 720.4. The distances fit 300 * velocity / (4 * step): 300 *
    // 0.88 / 0.8 = 330 m.
    const Case cases[] = {
        {698.0, 720.4, 0.2, 0.88, "Stop Rx Frequency: 720.4 MHz", 113, "Max Distance: 330 m ( 1083ft )"},
        {832.2, 851.0, 0.4, 0.88, "Stop Rx Frequency: 851.0 MHz", 48, "Max Distance: 165 m ( 541ft )"},
        {698.0, 720.4, 0.6, 0.88, "Stop Rx Frequency: 720.2 MHz", 38, "Max Distance: 110 m ( 361ft )"},
        {758.0, 776.4, 0.1, 0.5, "Stop Rx Frequency: 776.4 MHz", 185, "Max Distance: 375 m ( 1230ft )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        ConfigPIMvsDistance_Form d(nullptr, "ConfigPIMvsDistance");
        d.RxBandMinFreq = c.low;
        d.RxBandMaxFreq = c.high;
        d.StartRxFreq = c.low;
        d.RxFreqStep = c.step;
        d.CableRelVelocity = c.velocity;
        d.CablePartNumber = "LDF4";
        // The fields are written directly, so this call is needed to derive the plan and fill the
        // labels.
        d.UpdateScreen();
        EXPECT_EQ(d.lbl_StopFreq->text(), c.stop);
        EXPECT_EQ(d.NumberOfPoints, c.points);
        EXPECT_EQ(d.lbl_Reselution->text(), "Number Of Points :" + QString::number(c.points));
        EXPECT_EQ(d.lbl_MaxDistance->text(), c.maxDistance);
        EXPECT_EQ(d.lbl_StartFreq->text(), "Start Rx Frequency: " + QString::number(c.low, 'f', 1) + " MHz");
        EXPECT_EQ(d.btn_Cable->text(), "LDF4");
        EXPECT_EQ(d.btn_VolRatio->text(), QString::number(c.velocity * 100, 'f', 1));
    }
}

TEST_F(SetupDialog, StepButtonsAndStartEnable)
{
    ConfigPIMvsDistance_Form d(nullptr, "ConfigPIMvsDistance");
    // The dialog is not shown yet, so isVisible() would be false for every child; isHidden() tells
    // which were hidden explicitly.
    EXPECT_TRUE(d.btn_LoadState->isHidden());
    EXPECT_TRUE(d.btn_Loss->isHidden());
    EXPECT_TRUE(d.gbox_HighBand_2_3->isHidden());
    d.RxBandMinFreq = 698.0;
    d.RxBandMaxFreq = 720.4;
    d.MinRxFreqStep = 0.2;
    d.MaxRxFreqStep = 0.6;
    d.RxFreqStepIncrement = 0.2;
    d.RxFreqStep = 0.2;
    d.NeedsCalibration = false;

    // exec() blocks, so the answer is set up before it and runs while the dialog is open.
    answerModal("ConfigPIMvsDistance", [](QWidget* w) {
        auto* dlg = static_cast<ConfigPIMvsDistance_Form*>(w);
        EXPECT_TRUE(dlg->btn_StartPlot->isEnabled());
        clickButton(dlg, "RxFreqStepDown");  // at the minimum: unchanged
        EXPECT_DOUBLE_EQ(dlg->RxFreqStep, 0.2);
        EXPECT_TRUE(dlg->btn_StartPlot->isEnabled());
        clickButton(dlg, "RxFreqStepUp");
        EXPECT_EQ(dlg->btn_RxFreqStep->text(), "0.4 MHz");
        EXPECT_FALSE(dlg->btn_StartPlot->isEnabled());
        clickButton(dlg, "RxFreqStepUp");
        clickButton(dlg, "RxFreqStepUp");  // at the maximum: unchanged
        EXPECT_DOUBLE_EQ(dlg->RxFreqStep, 0.6);
        EXPECT_EQ(dlg->NumberOfPoints, 38);
        // Two presses undo the two Ups that took effect. Adding and subtracting 0.2 can leave a
        // rounding residue, which must not keep Start disabled.
        clickButton(dlg, "RxFreqStepDown");
        clickButton(dlg, "RxFreqStepDown");
        EXPECT_EQ(dlg->btn_RxFreqStep->text(), "0.2 MHz");
        EXPECT_TRUE(dlg->btn_StartPlot->isEnabled());
        clickButton(dlg, "btn_StartPlot");
    });
    EXPECT_EQ(d.exec(), 2);
    // The opening step is kept scaled by 100: 0.2 MHz gives 20.
    EXPECT_EQ(d.OrigStep, 20);
    EXPECT_EQ(d.NumberOfPoints, 113);

    // Not calibrated: Start stays disabled; Calibrate and Exit give 1 and 0.
    d.NeedsCalibration = true;
    // The same dialog object runs again, so Start's state must follow the changed flag and not the
    // previous run.
    answerModal("ConfigPIMvsDistance", [](QWidget* w) {
        EXPECT_FALSE(static_cast<ConfigPIMvsDistance_Form*>(w)->btn_StartPlot->isEnabled());
        clickButton(w, "btn_Cal");
    });
    EXPECT_EQ(d.exec(), 1);
    answerModalClick("ConfigPIMvsDistance", "btn_Exit");
    EXPECT_EQ(d.exec(), 0);
}

TEST_F(SetupDialog, CableAndVelocity)
{
    // Each line holds part number, relative velocity and loss per cable; row 1, counted from zero,
    // is Slow.
    root.write("/pim/setups/Cables.list", "LDF4, 0.880, 2.000\nSlow, 0.5, 7\n");
    ConfigPIMvsDistance_Form d(nullptr, "ConfigPIMvsDistance");
    d.RxBandMinFreq = 698.0;
    d.RxBandMaxFreq = 720.4;
    d.RxFreqStep = 0.2;
    d.CableRelVelocity = 0.88;
    answerModal("CableSelect", [](QWidget* s) {
        auto* sel = static_cast<CableSelect_Form*>(s);
        sel->CableList->setCurrentRow(1);
        sel->CableList->item(1)->setSelected(true);
        clickButton(s, "btn_OK");
    });
    clickButton(&d, "btn_Cable");
    EXPECT_EQ(d.CablePartNumber, "Slow");
    EXPECT_DOUBLE_EQ(d.CableRelVelocity, 0.5);
    EXPECT_DOUBLE_EQ(d.CableLoss, 7.0);
    // 300 * 0.5 / (4 * 0.2) is 187.5 m, shown as 188. The feet come from the unrounded value
    // (615.2); 188 m would give 617.
    EXPECT_EQ(d.lbl_MaxDistance->text(), "Max Distance: 188 m ( 615ft )");

    answerModal("dlg_EnterNumber", [](QWidget* pad) {
        EXPECT_EQ(Gp_NumericKeyPad->lbl_Limits->text(), "Limits: 1.0 to 100.0 % of c");
        EXPECT_EQ(pad->windowTitle(), "Relative Propergation Volocity");
        // The value goes straight into the keypad's label, which Ent takes; 66 percent is stored
        // as 0.66.
        Gp_NumericKeyPad->lbl_Value->setText("66");
        clickButton(pad, "btn_Ent");
    });
    clickButton(&d, "btn_VolRatio");
    EXPECT_DOUBLE_EQ(d.CableRelVelocity, 0.66);
    EXPECT_EQ(d.btn_VolRatio->text(), "66.0");
}
