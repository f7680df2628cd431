// The frequency-range dialog against the receiver's band table: band texts
// on a two-band and a one-band model, Default, the band radios kept
// exclusive by hand, the keypads with single or dual limits and the 0.2 MHz
// snap (ties to even), and Cancel leaving the caller's values.
#include "ModalAnswer.h"
#include "ScopedGlobal.h"
#include "TestRoot.h"

#include "core/Global.h"
#include "foundation/Receiver.h"
#include "measure/sweep/ConfigFreqRange_Form.h"
#include "toolkit/DLabel.h"
#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test builds its dialog from the Receiver held here, reached through the Gp_Receiver global.
// The band table has to be filled before the dialog is constructed, because the constructor
// already takes its texts and default span from it.
class FreqRangeDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The keypad is a shared global, so it is created only when absent and stays for later
        // tests; tapAndType dereferences it without a null check.
        if (!Gp_NumericKeyPad)
            Gp_NumericKeyPad = new KeyPad;
        MSGBOX_CreateSharedBoxes();
        setBands301();
    }
    void setBands301()
    {
        receiver.NumberOfBands = 2;
        receiver.BandMinFreq[0] = 698.0;
        receiver.BandMaxFreq[0] = 722.0;
        receiver.BandName[0] = "700MHz Low";
        // Deliberately not a whole number of MHz: the radio text rounds it to 780, while the value
        // labels keep 779.6.
        receiver.BandMinFreq[1] = 779.6;
        receiver.BandMaxFreq[1] = 798.0;
        receiver.BandName[1] = "700MHz High";
    }
    // Replaces the table SetUp filled. Entry 1 keeps its old 779.6 to 798.0 values, so only
    // NumberOfBands tells the dialog to leave that band out.
    void setOneBand()
    {
        receiver.NumberOfBands = 1;
        receiver.BandMinFreq[0] = 824.0;
        receiver.BandMaxFreq[0] = 849.0;
        receiver.BandName[0] = "850 MHz";
    }

    TestRoot root;
    Receiver receiver;
    // Declared after receiver, so it is destroyed first, while the object the global points to
    // still exists.
    ScopedGlobal<Receiver*> rx{Gp_Receiver, &receiver};
};

// Reads the labels, not the fields, so a comparison also shows whether the dialog refreshed its
// display.
QString values(const ConfigFreqRange_Form& d)
{
    return d.lbl_StartFreq->text() + " " + d.lbl_EndFreq->text() + " " + d.lbl_FreqStep->text();
}

// One digit per radio in the order low, high, custom: "010" means the high band alone is checked.
QString checks(const ConfigFreqRange_Form& d)
{
    return QString("%1%2%3")
        .arg(d.rbtn_LowBand->isChecked())
        .arg(d.rbtn_HighBand->isChecked())
        .arg(d.rbtn_CustomFrequency->isChecked());
}

// Taps a value label, notes the keypad's caption, prompt and limits, types
// the value (or escapes with nullptr).
QString tapAndType(DLabel* label, const char* typed)
{
    QString shown;
    // The answer has to be set up before the click, since the click opens the modal keypad. The
    // texts are noted first, before either button closes it.
    answerModal("dlg_EnterNumber", [&](QWidget* pad) {
        KeyPad* kp = Gp_NumericKeyPad;
        shown = kp->windowTitle() + "|" + kp->lbl_Prompt->text() + "|" + kp->lbl_Limits->text();
        if (!typed) {
            clickButton(pad, "btn_Esc");
            return;
        }
        kp->lbl_Value->setText(typed);
        clickButton(pad, "btn_Ent");
    });
    QTest::mouseClick(label, Qt::LeftButton);
    return shown;
}

}  // namespace

TEST_F(FreqRangeDialog, TwoBandModelTextsDefaultAndExclusiveBands)
{
    ConfigFreqRange_Form d(nullptr, "Config Freq Form");
    EXPECT_EQ(d.objectName(), "Config Freq Form");
    EXPECT_EQ(d.windowTitle(), "Configure Frequency Parameters");
    EXPECT_TRUE(d.isModal());
    EXPECT_EQ(d.rbtn_LowBand->text(), "700MHz Low Band (698 - 722 MHz)");
    EXPECT_EQ(d.rbtn_HighBand->text(), "700MHz High Band (780 - 798 MHz)");
    // The dialog is not shown in this test, so isVisible() would be false for every child;
    // isHidden() tells an explicit hide apart.
    EXPECT_FALSE(d.rbtn_HighBand->isHidden());
    EXPECT_EQ(checks(d), "001");

    // Construction ran Default: the whole span with the slack outside it.
    EXPECT_DOUBLE_EQ(d.StartFreq, 698.0 - 1e-9);
    // EXPECT_DOUBLE_EQ tolerates 4 ULPs, under 1e-12 at this size, so a missing 1e-9 slack would
    // fail here.
    EXPECT_DOUBLE_EQ(d.EndFreq, 798.0 + 1e-9);
    EXPECT_LT(d.StartFreq, 698.0);
    EXPECT_GT(d.EndFreq, 798.0);
    EXPECT_EQ(values(d), "698.0 798.0 1.0");

    // A step other than the default 1.0, so that a band click which reset it would be noticed.
    d.FreqStep = 0.4;
    d.rbtn_HighBand->click();
    EXPECT_EQ(checks(d), "010");
    EXPECT_DOUBLE_EQ(d.StartFreq, 779.6 - 1e-9);
    EXPECT_EQ(values(d), "779.6 798.0 0.4");  // the step stays
    d.rbtn_HighBand->click();                  // a second tap keeps it chosen
    EXPECT_EQ(checks(d), "010");
    d.rbtn_LowBand->click();
    EXPECT_EQ(checks(d), "100");
    EXPECT_EQ(values(d), "698.0 722.0 0.4");
    d.rbtn_CustomFrequency->click();
    EXPECT_EQ(checks(d), "001");
    EXPECT_EQ(values(d), "698.0 722.0 0.4");  // the values stay

    // Default resets the step and the span but leaves the radios.
    d.rbtn_LowBand->click();
    clickButton(&d, "btn_Default");
    EXPECT_EQ(values(d), "698.0 798.0 1.0");
    EXPECT_EQ(checks(d), "100");

    d.HideBands();
    EXPECT_TRUE(d.rbtn_LowBand->isHidden());
    EXPECT_TRUE(d.rbtn_HighBand->isHidden());
}

TEST_F(FreqRangeDialog, OneBandModelShowsOnlyTheLowBand)
{
    setOneBand();
    ConfigFreqRange_Form d(nullptr, "Config Freq Form");
    EXPECT_EQ(d.rbtn_LowBand->text(), "850 MHz Band (824 - 849 MHz)");
    EXPECT_TRUE(d.rbtn_HighBand->isHidden());
    EXPECT_DOUBLE_EQ(d.StartFreq, 824.0 - 1e-9);
    EXPECT_DOUBLE_EQ(d.EndFreq, 849.0 + 1e-9);

    // With one band the prompt gives a single pair of limits. 830.3 / 0.2 is 4151.5, a tie that
    // goes to the even 4152, hence 830.4.
    EXPECT_EQ(tapAndType(d.lbl_EndFreq, "830.3"), "Set End Freq|End Freq|Limits: 824.0 to 849.0 MHz");
    EXPECT_DOUBLE_EQ(d.EndFreq, 830.4);
}

TEST_F(FreqRangeDialog, KeypadsSnapToTheGridWithTiesToEven)
{
    ConfigFreqRange_Form d(nullptr, "Config Freq Form");
    const QString dual = "Range: 698.0-722.0, 779.6-798.0";
    EXPECT_TRUE(tapAndType(d.lbl_StartFreq, "700.1").startsWith("Set Start Freq|Start Freq|" + dual));
    EXPECT_DOUBLE_EQ(d.StartFreq, 700.0);  // 3500.5 goes to 3500
    tapAndType(d.lbl_StartFreq, "700.3");
    EXPECT_DOUBLE_EQ(d.StartFreq, 700.4);  // 3501.5 goes to 3502
    // Not a tie: 785.05 / 0.2 is 3925.25, which goes to 3925.
    EXPECT_TRUE(tapAndType(d.lbl_EndFreq, "785.05").startsWith("Set End Freq|End Freq|" + dual));
    EXPECT_DOUBLE_EQ(d.EndFreq, 785.0);
    EXPECT_EQ(d.lbl_EndFreq->text(), "785.0");

    // Start above end is taken as typed.
    tapAndType(d.lbl_StartFreq, "790");
    EXPECT_DOUBLE_EQ(d.StartFreq, 790.0);
    EXPECT_EQ(checks(d), "001");  // typing does not touch the radios

    // Steps snap to the same grid: 0.5 is 2.5 steps and goes down to 2, 0.3 is 1.5 and goes up to
    // 2, 0.9 is 4.5 and goes down to 4. Rounding halves up would give 0.6 and 1.0 for the first
    // and third. The row 0.2 comes last because the escape check below expects that value to
    // remain.
    const struct {
        const char* typed;
        double step;
    } steps[] = {{"0.5", 0.4}, {"0.3", 0.4}, {"0.9", 0.8}, {"1", 1.0}, {"0.2", 0.2}};
    for (const auto& c : steps) {
        EXPECT_EQ(tapAndType(d.lbl_FreqStep, c.typed), "Set Freq Step|Freq Step|Limits: 0.2 to 1.0 MHz");
        EXPECT_DOUBLE_EQ(d.FreqStep, c.step) << c.typed;
    }

    // Escape keeps the value.
    tapAndType(d.lbl_FreqStep, nullptr);
    EXPECT_DOUBLE_EQ(d.FreqStep, 0.2);
}

TEST_F(FreqRangeDialog, OkHandsBackAndCancelLeavesTheCallersValues)
{
    double start = 700.0, end = 720.0, step = 0.4;
    // Cancel runs first: the OK pass overwrites start and end, and the 700.0 720.0 check at the
    // top of the loop would then fail.
    for (const bool ok : {false, true}) {
        ConfigFreqRange_Form d(nullptr, "Config Freq Form");
        d.StartFreq = start;
        d.EndFreq = end;
        d.FreqStep = step;
        // Assigning the fields does not touch the labels, which still show the constructor's
        // defaults until this call.
        d.Update();
        EXPECT_EQ(values(d), "700.0 720.0 0.4");
        // Set up before exec(), which blocks until the dialog closes. The band click changes the
        // dialog's own fields in both passes, so Cancel is tried with a real change pending.
        answerModal("Config Freq Form", [&](QWidget* w) {
            d.rbtn_HighBand->click();
            clickButton(w, ok ? "btn_OK" : "btn_Cancle");
        });
        const int result = d.exec();
        EXPECT_EQ(result, ok ? 1 : 0);
        // The dialog works on its own fields only; the caller's values change through this copy,
        // made only on result 1.
        if (result == 1) {
            start = d.StartFreq;
            end = d.EndFreq;
            step = d.FreqStep;
        }
        if (!ok) {
            EXPECT_DOUBLE_EQ(start, 700.0);
            EXPECT_DOUBLE_EQ(end, 720.0);
        }
    }
    // The high band's span arrives with its slack, and the step is still the 0.4 handed in, as a
    // band click leaves it alone.
    EXPECT_DOUBLE_EQ(start, 779.6 - 1e-9);
    EXPECT_DOUBLE_EQ(end, 798.0 + 1e-9);
    EXPECT_DOUBLE_EQ(step, 0.4);
}
