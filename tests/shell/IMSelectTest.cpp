// The IM selection dialogs: products and colours shown, the button checked
// for the current choice, and what OK and Cancel store into the test point.
#include "InstrumentObjects.h"
#include "ModalAnswer.h"

#include "measure/pim/IMSelectHL_Form.h"
#include "measure/pim/IMSelect_Form.h"
#include "foundation/PimTestPoint.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Both colours are compared exactly, alpha included, so a new shade in the dialogs has to be
// copied here.
const QColor kInBand(85, 255, 0);
const QColor kOutOfBand(255, 0, 0);

QColor Background(const QLabel* label)
{
    return label->palette().color(QPalette::Window);
}

// Clicks the named buttons of the modal dialog in order.
void Click(const char* dialog, std::initializer_list<const char*> buttons)
{
    // The strings are copied because the lambda runs later, inside the dialog's exec, when the
    // caller's initializer list is gone. Click therefore has to come before exec.
    QStringList names;
    for (const char* b : buttons)
        names << QString::fromLatin1(b);
    answerModal(QString::fromLatin1(dialog), [names](QWidget* d) {
        for (const QString& name : names)
            clickButton(d, name);
    });
}

const char* const kHL = "frm_SelectIMHL";
const char* const kOneSide = "frm_SelectIM";

// The tones lie 27 MHz apart, so the products step by 27 from the tones: 733 - 27 = 706 for IM3
// low and 760 + 27 = 787 for IM3 high.
class IMSelectHLTest : public ::testing::Test {
protected:
    // Model 301: receive bands 698-722 and 779.6-798 MHz, tones 760 / 733.
    void SetUp() override { ASSERT_EQ(o.Load(301), 0); }

    PimTestPoint& tp() { return *o.testPoint; }

    InstrumentObjects o;
};

TEST_F(IMSelectHLTest, ShowsBothSidesColouredByBand)
{
    IMSelectHL_Form dialog;
    EXPECT_FALSE(dialog.btn_Default->isVisibleTo(&dialog));
    Click(kHL, {"btn_Cancel"});
    EXPECT_EQ(dialog.exec(), 0);

    // Low products are 733 - 27n and high ones 760 + 27n for n = 1 to 4, so IM9 gives 625 and 868.
    // 706 lies in 698-722 and 787 in 779.6-798; the other six miss both bands.
    const struct {
        QLabel* label;
        const char* text;
        bool inBand;
    } expected[] = {
        {dialog.lbl_IM3L, "706.0", true},  {dialog.lbl_IM5L, "679.0", false},
        {dialog.lbl_IM7L, "652.0", false}, {dialog.lbl_IM9L, "625.0", false},
        {dialog.lbl_IM3H, "787.0", true},  {dialog.lbl_IM5H, "814.0", false},
        {dialog.lbl_IM7H, "841.0", false}, {dialog.lbl_IM9H, "868.0", false},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(e.label->text().toStdString(), e.text);
        EXPECT_EQ(Background(e.label), e.inBand ? kInBand : kOutOfBand) << e.text;
    }
    EXPECT_TRUE(dialog.rb_IM3L->isChecked());
}

TEST_F(IMSelectHLTest, CancelChangesNothing)
{
    IMSelectHL_Form dialog;
    // Another button is checked before Cancel, so a dialog that stored on the click instead of on
    // OK would fail here.
    Click(kHL, {"rb_IM5H", "btn_Cancel"});
    EXPECT_EQ(dialog.exec(), 0);
    EXPECT_EQ(tp().IM, 3);
    EXPECT_EQ(tp().IM_Side, 0);
    EXPECT_DOUBLE_EQ(tp().IMFrequency, 706.0);
}

TEST_F(IMSelectHLTest, OkKeepsTheCurrentHighSideChoice)
{
    tp().IM = 7;
    tp().IM_Side = 1;
    IMSelectHL_Form dialog;
    answerModal(kHL, [&](QWidget* d) {
        EXPECT_TRUE(dialog.rb_IM7H->isChecked());
        clickButton(d, "btn_OK");
    });
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(tp().IM, 7);
    EXPECT_EQ(tp().IM_Side, 1);
    // IM7 is three spacings above the upper tone: 760 + 81 = 841, beyond 798, hence the
    // out-of-band flag below.
    EXPECT_DOUBLE_EQ(tp().IMFrequency, 760.0 + 3 * 27.0);
    EXPECT_EQ(tp().IMOutOfRxBand, 1);
    // The tones are never changed or reordered.
    EXPECT_DOUBLE_EQ(tp().F1, 760.0);
    EXPECT_DOUBLE_EQ(tp().F2, 733.0);
}

TEST_F(IMSelectHLTest, OkStoresTheChosenProduct)
{
    IMSelectHL_Form dialog;
    Click(kHL, {"rb_IM3H", "btn_OK"});
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(tp().IM, 3);
    EXPECT_EQ(tp().IM_Side, 1);
    EXPECT_DOUBLE_EQ(tp().IMFrequency, 787.0);
    EXPECT_EQ(tp().IMOutOfRxBand, 0);
}

TEST_F(IMSelectHLTest, UnknownOrderOpensOnIM3Low)
{
    // There is no button for order 4. The dialog then falls back to IM3 low and drops the high
    // side as well, so a plain OK rewrites order, side and frequency.
    tp().IM = 4;
    tp().IM_Side = 1;
    IMSelectHL_Form dialog;
    Click(kHL, {"btn_OK"});
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(tp().IM, 3);
    EXPECT_EQ(tp().IM_Side, 0);
    EXPECT_DOUBLE_EQ(tp().IMFrequency, 706.0);
}

TEST_F(IMSelectHLTest, EqualTonesShowAndStoreTheTone)
{
    // The spacing is zero, so the products of both sides coincide with the tone; the order and
    // side are still stored as chosen.
    tp().F1 = tp().F2 = 750.0;
    IMSelectHL_Form dialog;
    Click(kHL, {"rb_IM9H", "btn_OK"});
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(dialog.lbl_IM9H->text().toStdString(), "750.0");
    EXPECT_EQ(dialog.lbl_IM3L->text().toStdString(), "750.0");
    EXPECT_DOUBLE_EQ(tp().IMFrequency, 750.0);
    EXPECT_EQ(tp().IM, 9);
    EXPECT_EQ(tp().IM_Side, 1);
}

// The tones lie 24 MHz apart: IM3 high is 815 + 24 = 839, inside the band, and IM5 high is 815 +
// 48 = 863, one above its edge of 862.
class IMSelectTest : public ::testing::Test {
protected:
    // Model 302: one receive band 832-862 MHz, tones 815 / 791, high side.
    void SetUp() override { ASSERT_EQ(o.Load(302), 0); }

    PimTestPoint& tp() { return *o.testPoint; }

    InstrumentObjects o;
};

TEST_F(IMSelectTest, ShowsTheProductsOfTheTestPointSide)
{
    IMSelect_Form dialog;
    EXPECT_FALSE(dialog.btn_Default->isVisibleTo(&dialog));
    dialog.ShowProducts(tp());
    EXPECT_EQ(dialog.lbl_IM3->text().toStdString(), "839.0");
    EXPECT_EQ(dialog.lbl_IM5->text().toStdString(), "863.0");
    EXPECT_EQ(Background(dialog.lbl_IM3), kInBand);
    EXPECT_EQ(Background(dialog.lbl_IM5), kOutOfBand);
    EXPECT_TRUE(dialog.rb_IM3->isChecked());
}

TEST_F(IMSelectTest, ProductOnTheBandEdgeIsInBand)
{
    tp().F1 = 850.0;
    tp().F2 = 838.0;
    IMSelect_Form dialog;
    dialog.ShowProducts(tp()); // IM3 above the tones: 850 + 12 = 862, the upper edge
    EXPECT_EQ(dialog.lbl_IM3->text().toStdString(), "862.0");
    EXPECT_EQ(Background(dialog.lbl_IM3), kInBand);
}

TEST_F(IMSelectTest, OkAppliesTheCheckedOrderOnTheSameSide)
{
    IMSelect_Form dialog;
    // Unlike the two-sided dialog, this one is handed the point: ShowProducts fills the dialog
    // from it before exec, and ApplyChoice is called after an accepted exec to store the choice.
    dialog.ShowProducts(tp());
    Click(kOneSide, {"rb_IM5", "btn_OK"});
    ASSERT_EQ(dialog.exec(), 1);
    EXPECT_EQ(dialog.ApplyChoice(tp()), 1);
    EXPECT_EQ(tp().IM, 5);
    EXPECT_EQ(tp().IM_Side, 1);
    EXPECT_DOUBLE_EQ(tp().IMFrequency, 863.0);
    EXPECT_EQ(tp().IMOutOfRxBand, 1);
}

TEST_F(IMSelectTest, EqualTonesChangeTheOrderButKeepTheReceiveFrequency)
{
    // The point keeps 839.0 from the loaded model although the tones now coincide. The two-sided
    // dialog stores the tone itself in this case.
    tp().F1 = tp().F2 = 815.0;
    IMSelect_Form dialog;
    dialog.ShowProducts(tp());
    Click(kOneSide, {"rb_IM5", "btn_OK"});
    ASSERT_EQ(dialog.exec(), 1);
    EXPECT_EQ(dialog.ApplyChoice(tp()), 1);
    EXPECT_EQ(tp().IM, 5);
    EXPECT_DOUBLE_EQ(tp().IMFrequency, 839.0);
}

TEST_F(IMSelectTest, UnknownOrderChecksNothingAndOkChangesNothing)
{
    tp().IM = 11;
    IMSelect_Form dialog;
    // Marks a button first, so that ShowProducts has a choice to clear when order 11 matches none
    // of the four.
    dialog.CheckOrder(5);
    dialog.ShowProducts(tp());
    for (QRadioButton* rb : {dialog.rb_IM3, dialog.rb_IM5, dialog.rb_IM7, dialog.rb_IM9})
        EXPECT_FALSE(rb->isChecked());
    Click(kOneSide, {"btn_OK"});
    ASSERT_EQ(dialog.exec(), 1);
    // OK closes the dialog with 1 even with nothing checked; the 0 from ApplyChoice is what tells
    // the caller that the point was left alone.
    EXPECT_EQ(dialog.ApplyChoice(tp()), 0);
    EXPECT_EQ(tp().IM, 11);
    EXPECT_DOUBLE_EQ(tp().IMFrequency, 839.0);
}

} // namespace
