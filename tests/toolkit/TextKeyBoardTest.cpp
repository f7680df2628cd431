// The on-screen text keyboard: typing over a preset, the cursor keys, Shift
// and Mode, and the mode kept from one use to the next.
#include "ModalAnswer.h"

#include "toolkit/TextKeyBoard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Taps the keys named by their object names without the "btn_" prefix.
void tapKeys(TextKeyBoard& kb, const QStringList& keys)
{
    for (const QString& k : keys) {
        auto* b = kb.findChild<QPushButton*>("btn_" + k);
        ASSERT_NE(b, nullptr) << k.toStdString();
        b->click();
    }
}

struct TypeCase {
    const char* preset;
    const char* keys;  // space separated key names
    const char* expect;
};

}  // namespace

TEST(TextKeyBoard, Typing)
{
    const TypeCase cases[] = {
        {"abc", "A", "A"},  // the preset is replaced
        {"abc", "RightArrow A", "abcA"},
        {"abc", "LeftArrow A", "abAc"},
        {"abc", "BackSpace", ""},
        {"abc", "RightArrow BackSpace BackSpace", "a"},
        {"", "BackSpace", ""},
        {"ab", "LeftArrow LeftArrow LeftArrow BackSpace 1", "1ab"},  // nothing left of the start
        {"ab", "RightArrow RightArrow 1", "ab1"},
        {"", "Shift A", "a"},
        {"", "Mode A", "+"},
        {"", "Shift A Mode A Mode A", "a+a"},        // small letters survive symbols mode
        {"", "Mode Shift Mode A", "A"},              // Shift does nothing in symbols mode
        {"", "1 Period Space 0 Mode 1 Period Space 0", "1. 01. 0"},
        {"", "Mode A B C D E F G H I J K L M N O P Q R S T U V W X Y Z",
         "+`^_[!#&>=:;|%/\\(]-{<~)'}\""},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(std::string(c.preset) + " / " + c.keys);
        TextKeyBoard kb;
        kb.SetText(c.preset);
        tapKeys(kb, QString(c.keys).split(' '));
        EXPECT_EQ(kb.lbl_Text->text().toStdString(), c.expect);
        EXPECT_EQ(kb.EnteredText.toStdString(), c.expect);
    }
}

TEST(TextKeyBoard, CursorKeysLeaveEnteredTextAlone)
{
    TextKeyBoard kb;
    kb.SetText("abc");
    kb.lbl_Text->setText("xyz");  // only a key that changes the text copies it
    tapKeys(kb, {"LeftArrow", "RightArrow"});
    EXPECT_EQ(kb.EnteredText, "abc");
}

TEST(TextKeyBoard, CaptionsFollowShiftAndMode)
{
    TextKeyBoard kb;
    EXPECT_EQ(kb.btn_Q->text(), "Q");
    tapKeys(kb, {"Shift"});
    EXPECT_EQ(kb.btn_Q->text(), "q");
    tapKeys(kb, {"Mode"});
    EXPECT_EQ(kb.btn_Q->text(), "(");
    EXPECT_EQ(kb.btn_H->text(), "&&");  // shows a single "&"
    EXPECT_EQ(kb.btn_Mode->text(), "-%,/()");
    EXPECT_EQ(kb.btn_1->text(), "1");
    tapKeys(kb, {"Mode"});
    EXPECT_EQ(kb.btn_Q->text(), "q");
}

TEST(TextKeyBoard, ResultsAndStateAcrossUses)
{
    TextKeyBoard kb;
    // Cancel keeps what was typed; the use ends in symbols mode.
    kb.SetText("abc");
    kb.SetPrompt("Site");
    answerModal("frm_TextKeyBoard", [&](QWidget* d) {
        tapKeys(kb, {"Mode", "A"});
        clickButton(d, "btn_Cancle");
    });
    EXPECT_EQ(kb.exec(), 0);
    EXPECT_EQ(kb.EnteredText, "+");

    // The next caller finds symbols mode and the previous prompt; Enter
    // without typing returns the preset.
    kb.SetText("preset");
    answerModal("frm_TextKeyBoard", [&](QWidget* d) {
        EXPECT_EQ(kb.btn_A->text(), "+");
        EXPECT_EQ(kb.lbl_Prompt->text(), "Site");
        clickButton(d, "btn_Enter");
    });
    EXPECT_EQ(kb.exec(), 1);
    EXPECT_EQ(kb.EnteredText, "preset");

    // An emptied line is returned empty.
    answerModal("frm_TextKeyBoard", [&](QWidget* d) {
        tapKeys(kb, {"BackSpace"});
        clickButton(d, "btn_Enter");
    });
    EXPECT_EQ(kb.exec(), 1);
    EXPECT_EQ(kb.EnteredText, "");
}
