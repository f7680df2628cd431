#include "toolkit/TextKeyBoard.h"

#include "toolkit/FormTools.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The symbol each letter key types in symbols mode, in alphabetical order.
const char kSymbols[26] = {'+', '`', '^', '_', '[', '!', '#', '&', '>', '=', ':', ';', '|',
                           '%', '/', '\\', '(', ']', '-', '{', '<', '~', ')', '\'', '}', '"'};

}  // namespace

TextKeyBoard::TextKeyBoard(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : frm_TextKeyBoard(parent, name, true, fl)
{
    FORM_BlankCursor(this, true);
    // What a keyboard types edits the line without passing the keys' slots.
    connect(lbl_Text, &QLineEdit::textEdited, this, [this](const QString& text) { EnteredText = text; });
}

// The text line leaves Return and Enter to the dialog.
void TextKeyBoard::keyPressEvent(QKeyEvent* event)
{
    if (FORM_IsEnterKey(event))
        accept();
    else
        frm_TextKeyBoard::keyPressEvent(event);
}

void TextKeyBoard::SetText(const QString& text)
{
    EnteredText = text;
    lbl_Text->setText(text);
    lbl_Text->selectAll();
}

void TextKeyBoard::SetPrompt(const QString& prompt)
{
    lbl_Prompt->setText(prompt);
}

QPushButton* TextKeyBoard::letterKey(int index) const
{
    QPushButton* const keys[26] = {btn_A, btn_B, btn_C, btn_D, btn_E, btn_F, btn_G, btn_H, btn_I,
                                   btn_J, btn_K, btn_L, btn_M, btn_N, btn_O, btn_P, btn_Q, btn_R,
                                   btn_S, btn_T, btn_U, btn_V, btn_W, btn_X, btn_Y, btn_Z};
    return keys[index];
}

// A letter key types the caption it shows.
void TextKeyBoard::letter(int index)
{
    type(letterKey(index)->text().at(0));
}

void TextKeyBoard::type(QChar c)
{
    lbl_Text->insert(QString(c));
    EnteredText = lbl_Text->text();
}

void TextKeyBoard::BackSpace()
{
    lbl_Text->backspace();
    EnteredText = lbl_Text->text();
}

void TextKeyBoard::LeftArrow()
{
    lbl_Text->cursorBackward(false);
}

void TextKeyBoard::RightArrow()
{
    lbl_Text->cursorForward(false);
}

void TextKeyBoard::Shift_clicked()
{
    if (KeyMode != 0)
        return;
    ShiftState = ShiftState ? 0 : 1;
    relabel();
}

void TextKeyBoard::Mode_clicked()
{
    KeyMode = KeyMode ? 0 : 1;
    relabel();
}

void TextKeyBoard::relabel()
{
    for (int i = 0; i < 26; ++i) {
        QChar c = KeyMode == 1 ? QChar(kSymbols[i]) : QChar('A' + i);
        if (KeyMode == 0 && ShiftState == 0)
            c = c.toLower();
        // "&" would mark a shortcut in a button caption; "&&" shows it.
        letterKey(i)->setText(c == '&' ? QString("&&") : QString(c));
    }
}
