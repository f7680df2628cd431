// The numeric keypad: key editing, the range check on Enter, Esc and the
// state kept from one use to the next.
#include "ModalAnswer.h"

#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Taps the key for c: a digit, "." , "-" (+/-), "<" and ">" (arrows), "D" (Delete).
void tap(KeyPad& pad, char c)
{
    QPushButton* key = nullptr;
    switch (c) {
    case '.': key = pad.btn_DP; break;
    case '-': key = pad.btn_PM; break;
    case '<': key = pad.btn_LeftArrow; break;
    case '>': key = pad.btn_RightArrow; break;
    case 'D': key = pad.btn_Delete; break;
    default: key = pad.findChild<QPushButton*>(QString("btn_%1").arg(c)); break;
    }
    ASSERT_NE(key, nullptr) << c;
    key->click();
}

struct EditCase {
    const char* text;
    int cursor;  // -1: the whole text marked, as after setValue
    char key;
    const char* expectText;
    int expectCursor;
};

}  // namespace

TEST(KeyPad, KeyEditing)
{
    const EditCase cases[] = {
        {"869.5", -1, '9', "9", 1},       // a digit replaces the marked value
        {"9", 1, '.', "9.", 2},
        {"9.", 2, '1', "9.1", 3},
        {"1.2", 3, '.', "1.2.", 4},       // a second point goes in unchecked
        {"1.2.", 4, '3', "1.2.", 4},      // but no digit after it
        {"", 0, '.', ".", 1},
        {".", 1, '5', ".5", 2},
        {"-", 1, '3', "-3", 2},
        {"-", 0, '3', "-", 0},            // "3-" is no number
        {"12", 1, '0', "102", 2},
        {"1e+06", 5, '0', "1e+060", 6},
        {"12", 1, '-', "-12", 2},         // sign toggle keeps the cursor on the digit
        {"-12", 2, '-', "12", 1},
        {"-12", 0, '-', "12", 0},
        {"5", -1, '-', "-", 1},           // marked value: a lone minus for a new entry
        {"-5", -1, '-', "", 0},
        {"", 0, '-', "-", 1},
        {"123", 2, 'D', "13", 1},
        {"12", 0, 'D', "12", 0},
        {"12", -1, 'D', "", 0},
        {"12", 1, '<', "12", 0},
        {"12", 0, '<', "12", 0},
        {"12", 2, '>', "12", 2},
        {"12", -1, '<', "12", 1},         // an arrow drops the marking
    };
    KeyPad pad;
    for (const EditCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " key " + c.key);
        pad.lbl_Value->setText(c.text);
        if (c.cursor < 0)
            pad.lbl_Value->selectAll();
        else
            pad.lbl_Value->setCursorPosition(c.cursor);
        tap(pad, c.key);
        EXPECT_EQ(pad.lbl_Value->text().toStdString(), c.expectText);
        EXPECT_EQ(pad.lbl_Value->cursorPosition(), c.expectCursor);
        EXPECT_FALSE(pad.lbl_Value->hasSelectedText());
    }
}

TEST(KeyPad, AcceptedKeysUpdateValueTextOthersDoNot)
{
    KeyPad pad;
    pad.setValue(5);
    EXPECT_EQ(pad.ValueText, "5");
    tap(pad, '-');
    EXPECT_EQ(pad.ValueText, "5");  // +/- leaves it
    tap(pad, '3');
    EXPECT_EQ(pad.ValueText, "-3");
    EXPECT_EQ(pad.Value, -3);
    tap(pad, '.');
    tap(pad, '.');
    EXPECT_EQ(pad.ValueText, "-3..");
    EXPECT_EQ(pad.Value, -3);
    tap(pad, '7');  // refused
    EXPECT_EQ(pad.ValueText, "-3..");
}

TEST(KeyPad, SetValueWritesSixSignificantDigitsAllMarked)
{
    KeyPad pad;
    const std::pair<double, const char*> cases[] = {
        {1930.55, "1930.55"}, {869.999999, "870"}, {1e6, "1e+06"}, {-12.5, "-12.5"}, {0, "0"}};
    for (const auto& [v, text] : cases) {
        pad.setValue(v);
        EXPECT_EQ(pad.lbl_Value->text().toStdString(), text);
        EXPECT_EQ(pad.lbl_Value->selectedText().toStdString(), text);
        EXPECT_EQ(pad.getValue(), QString(text).toDouble());
    }
}

TEST(KeyPad, LimitsLinesAndSettingsStayForTheNextCaller)
{
    KeyPad pad;
    pad.setUnits("min");
    pad.SetPrompt("Test Time");
    pad.SetLimits(1, 100);
    EXPECT_EQ(pad.lbl_Limits->text(), "Limits: 1.0 to 100.0 min");
    pad.SetDualLimits(806, 824, 869, 894);
    EXPECT_EQ(pad.lbl_Limits->text(), "Range: 806.0-824.0, 869.0-894.0");
    // The next caller sets only units: prompt and limits stay.
    pad.setUnits("dBm");
    EXPECT_EQ(pad.lbl_Prompt->text(), "Test Time");
    EXPECT_EQ(pad.lbl_Units->text(), "dBm");
    EXPECT_EQ(pad.lbl_Limits->text(), "Range: 806.0-824.0, 869.0-894.0");
    EXPECT_EQ(pad.LimitMode, 2);
}

namespace {

struct EnterCase {
    int mode;  // 0 none, 1 one range, 2 two ranges
    const char* typed;
    bool accepted;
    double value;
};

}  // namespace

// Ent accepts within the range(s), bounds included; outside it, or on a line
// that is not a number in full (whatever the range), it shows "Value is out
// of range" and the keypad stays open with the typed text.
TEST(KeyPad, EnterChecksTheRanges)
{
    MSGBOX_CreateSharedBoxes();
    const EnterCase cases[] = {
        {1, "9.1", true, 9.1},  {1, "1", true, 1},     {1, "10", true, 10},    {1, "10.01", false, 0},
        {1, "", false, 0},      {1, "1.2.", false, 0}, {1, "-5", false, 0},   {2, "850", false, 0},
        {2, "869", true, 869},  {2, "824", true, 824}, {2, "806", true, 806}, {2, "894.1", false, 0},
        {2, "805.9", false, 0}, {0, "-12345", true, -12345}, {0, "1e+06", true, 1e6}, {0, "5.", true, 5},
        // Not a number in full, though a number may start it.
        {0, "", false, 0},      {0, "-", false, 0},    {0, ".", false, 0},    {0, "1.2.", false, 0},
        {0, "a", false, 0},     {0, "5a", false, 0},   {0, "nan", false, 0},  {0, "nan0", false, 0},
        {0, "4\u00AD2", false, 0},
    };
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.typed);
        KeyPad pad;
        if (c.mode == 1)
            pad.SetLimits(1, 10);
        else if (c.mode == 2)
            pad.SetDualLimits(806, 824, 869, 894);
        pad.setValue(7);
        bool warned = false;
        QString textAfterWarning;
        answerModal("dlg_EnterNumber", [&](QWidget*) {
            pad.lbl_Value->setText(c.typed);
            if (!c.accepted) {
                answerModal("Warining OK", [&](QWidget* box) {
                    warned = box->windowTitle() == "Value Error" &&
                             box->findChild<QLabel*>("lbl_Message")->text() == "Value is out of range";
                    clickButton(box, "btn_OK");
                });
            }
            clickButton(&pad, "btn_Ent");
            if (!c.accepted) {
                textAfterWarning = pad.lbl_Value->text();
                EXPECT_TRUE(pad.isVisible());
                clickButton(&pad, "btn_Esc");
            }
        });
        const int result = pad.exec();
        EXPECT_EQ(result, c.accepted ? 1 : 0);
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(pad.getValue(), c.value);
        } else {
            EXPECT_TRUE(warned);
            EXPECT_EQ(textAfterWarning.toStdString(), c.typed);
        }
    }
}

TEST(KeyPad, EscPutsTheStartingValueBack)
{
    KeyPad pad;
    pad.setValue(869.5);
    answerModal("dlg_EnterNumber", [&](QWidget*) {
        tap(pad, '9');
        tap(pad, '.');
        tap(pad, '1');
        EXPECT_EQ(pad.lbl_Value->text(), "9.1");
        clickButton(&pad, "btn_Esc");
    });
    EXPECT_EQ(pad.exec(), 0);
    EXPECT_EQ(pad.Value, 869.5);
    EXPECT_EQ(pad.lbl_Value->text(), "869.5");
    EXPECT_EQ(pad.lbl_Value->selectedText(), "869.5");
}
