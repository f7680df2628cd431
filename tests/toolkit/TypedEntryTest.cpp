// The entry dialogs with a text line, used from a keyboard (over VNC, or one
// plugged in): what is typed into the line, alone or between taps of the
// dialog's own keys, is the dialog's value, and Return or the keypad's Enter
// acts as the dialog's Enter key.
#include "ModalAnswer.h"

#include "toolkit/KeyPad.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/TextKeyBoard.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

enum class EntryDialog { Keyboard, Keypad };
enum class EntryEnd { EnterTap, ReturnKey, KeypadEnterKey };

// Runs steps on the dialog's line: text is typed as key events to the
// dialog's focus widget, "[X]" taps the dialog's key "btn_X", "{text}"
// pastes text into the line (Ctrl+V).
void typeAndTap(QWidget* dialog, QLineEdit* line, const QString& steps)
{
    QWidget* focus = dialog->focusWidget();
    ASSERT_EQ(focus, line) << "the text line has the input focus";
    for (int i = 0; i < steps.size(); ++i) {
        if (steps.at(i) == '[') {
            const int close = steps.indexOf(']', i);
            clickButton(dialog, "btn_" + steps.mid(i + 1, close - i - 1));
            i = close;
        } else if (steps.at(i) == '{') {
            const int close = steps.indexOf('}', i);
            QGuiApplication::clipboard()->setText(steps.mid(i + 1, close - i - 1));
            QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
            i = close;
        } else {
            QTest::keyClick(focus, steps.at(i).toLatin1());
        }
    }
}

// Ends the entry; a dialog that stays open is a failure, and is closed.
void endEntry(QWidget* dialog, const char* enterKey, EntryEnd end)
{
    switch (end) {
    case EntryEnd::EnterTap: clickButton(dialog, enterKey); break;
    case EntryEnd::ReturnKey: QTest::keyClick(dialog->focusWidget(), Qt::Key_Return); break;
    case EntryEnd::KeypadEnterKey: QTest::keyClick(dialog->focusWidget(), Qt::Key_Enter, Qt::KeypadModifier); break;
    }
    if (dialog->isVisible()) {
        ADD_FAILURE() << "the entry did not close the dialog";
        static_cast<QDialog*>(dialog)->reject();
    }
}

}  // namespace

TEST(TypedEntry, TypedTextIsTheValueAndReturnActsAsEnter)
{
    struct Row {
        EntryDialog dialog;
        const char* preset;
        const char* steps;
        EntryEnd end;
        const char* value;  // the keyboard's EnteredText, the keypad's ValueText
    } rows[] = {
        {EntryDialog::Keyboard, "None", "ACME7", EntryEnd::ReturnKey, "ACME7"},
        {EntryDialog::Keyboard, "None_None", "XY", EntryEnd::EnterTap, "XY"},
        {EntryDialog::Keyboard, "None", "site 1/b", EntryEnd::KeypadEnterKey, "site 1/b"},
        {EntryDialog::Keyboard, "", "ZZ9[A]", EntryEnd::ReturnKey, "ZZ9A"},
        {EntryDialog::Keyboard, "abc", "[RightArrow]d[B]e", EntryEnd::EnterTap, "abcdBe"},
        {EntryDialog::Keyboard, "abc", "[BackSpace]q", EntryEnd::ReturnKey, "q"},
        {EntryDialog::Keyboard, "kept", "", EntryEnd::ReturnKey, "kept"},
        {EntryDialog::Keypad, "7", "42", EntryEnd::ReturnKey, "42"},
        {EntryDialog::Keypad, "7", "1.5", EntryEnd::EnterTap, "1.5"},
        {EntryDialog::Keypad, "7", "1[2]3", EntryEnd::KeypadEnterKey, "123"},
        {EntryDialog::Keypad, "7", "[9].[1]", EntryEnd::ReturnKey, "9.1"},
        // Only what the keys type goes in, checked as they check it.
        {EntryDialog::Keypad, "7", "x9 a", EntryEnd::ReturnKey, "9"},
        {EntryDialog::Keypad, "7", "4\u00AD2", EntryEnd::ReturnKey, "42"},  // a soft hyphen
        {EntryDialog::Keypad, "7", "nan0", EntryEnd::ReturnKey, "0"},
        {EntryDialog::Keypad, "7", "1.2.3[Delete]", EntryEnd::ReturnKey, "1.2"},
        // A paste that holds a character no key types is not taken.
        {EntryDialog::Keypad, "7", "{a}", EntryEnd::ReturnKey, "7"},
        {EntryDialog::Keypad, "7", "{nan0}", EntryEnd::ReturnKey, "7"},
        {EntryDialog::Keypad, "7", "{4\u00AD2}", EntryEnd::EnterTap, "7"},
        {EntryDialog::Keypad, "7", "[RightArrow]{5a}1", EntryEnd::ReturnKey, "71"},
        {EntryDialog::Keypad, "7", "{-12.5}", EntryEnd::ReturnKey, "-12.5"},
        {EntryDialog::Keypad, "5", "-3", EntryEnd::ReturnKey, "-3"},
        {EntryDialog::Keypad, "12", "[RightArrow]-", EntryEnd::ReturnKey, "-12"},
        {EntryDialog::Keypad, "869.5", "", EntryEnd::ReturnKey, "869.5"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.dialog == EntryDialog::Keyboard ? "keyboard" : "keypad") + " '" + r.preset +
                     "' " + r.steps + " end " + std::to_string(int(r.end)));
        if (r.dialog == EntryDialog::Keyboard) {
            TextKeyBoard kb;
            kb.SetText(r.preset);
            answerModal("frm_TextKeyBoard", [&](QWidget* d) {
                typeAndTap(d, kb.lbl_Text, r.steps);
                endEntry(d, "btn_Enter", r.end);
            });
            EXPECT_EQ(kb.exec(), 1);
            EXPECT_EQ(kb.EnteredText.toStdString(), r.value);
        } else {
            KeyPad pad;
            pad.SetLimits(-1000, 1000);
            pad.setValue(QString(r.preset).toDouble());
            answerModal("dlg_EnterNumber", [&](QWidget* d) {
                typeAndTap(d, pad.lbl_Value, r.steps);
                endEntry(d, "btn_Ent", r.end);
            });
            EXPECT_EQ(pad.exec(), 1);
            EXPECT_EQ(pad.ValueText.toStdString(), r.value);
            EXPECT_DOUBLE_EQ(pad.getValue(), KP_LeadingNumber(r.value));
        }
        rejectOpenModals();
    }
}

// Return goes through the keypad's range check as the Ent key does: a value
// out of range is refused with the warning, and the keypad stays open with
// it.
TEST(TypedEntry, ReturnOnTheKeypadChecksTheRange)
{
    MSGBOX_CreateSharedBoxes();
    KeyPad pad;
    pad.SetLimits(1, 10);
    pad.setValue(5);
    QString warned, textAfterWarning;
    answerModal("dlg_EnterNumber", [&](QWidget* d) {
        typeAndTap(d, pad.lbl_Value, "50");
        answerModal("Warining OK", [&](QWidget* box) {
            warned = box->findChild<QLabel*>("lbl_Message")->text();
            clickButton(box, "btn_OK");
        });
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        textAfterWarning = pad.lbl_Value->text();
        EXPECT_TRUE(pad.isVisible());
        clickButton(d, "btn_Esc");
    });
    EXPECT_EQ(pad.exec(), 0);
    EXPECT_EQ(warned, "Value is out of range");
    EXPECT_EQ(textAfterWarning, "50");
    EXPECT_EQ(pad.getValue(), 5);
}
