/*
 * Builds the form of the on-screen keyboard: a prompt and a text line on top, and five rows of
 * keys below. The character keys of the first four rows come from a table that pairs each button
 * with its slot and its place in the grid; the other keys are placed one by one. Clicks run
 * virtual slots, which a derived class overrides to edit lbl_Text, while Cancel and Enter end the
 * dialog directly. Fonts and palettes are made before the lambdas that capture them, and the table
 * comes after the lambda that turns its entries into buttons.
 */
#include "toolkit/frm_TextKeyBoard.h"

#include "toolkit/FormTools.h"
#include "toolkit/Pictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// A window without border or title bar, whatever flags are given.
frm_TextKeyBoard::frm_TextKeyBoard(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    FORM_SetupDialog(this, name, "frm_TextKeyBoard", modal, QSize(800, 600), true, "Key Board",
                     QColor(173, 171, 171));
    // One font serves the prompt and all the keys; the text line gets its own.
    const QFont keyFont = FORM_Font(font(), 24, true);

    lbl_Prompt = new QLabel("PROMPT:", this);
    lbl_Prompt->setObjectName("lbl_Prompt");
    lbl_Prompt->setGeometry(11, 10, 250, 51);
    lbl_Prompt->setFont(keyFont);
    lbl_Text = new QLineEdit(this);
    lbl_Text->setObjectName("lbl_Text");
    lbl_Text->setGeometry(265, 10, 520, 50);
    lbl_Text->setFont(FORM_Font("times", 25, false));
    // Fixes the line to black on white, whatever palette it would inherit. palette() gives a const
    // reference, so a copy is changed and then set back.
    QPalette textPalette = lbl_Text->palette();
    textPalette.setColor(QPalette::Base, Qt::white);
    textPalette.setColor(QPalette::Text, Qt::black);
    lbl_Text->setPalette(textPalette);

    // Starts from the dialog's palette, so that only the face and caption colours of the keys
    // differ from it.
    QPalette keyPalette = palette();
    keyPalette.setColor(QPalette::Button, Qt::white);
    keyPalette.setColor(QPalette::ButtonText, Qt::black);
    using Slot = void (frm_TextKeyBoard::*)();
    // Makes a text key and connects it. member refers to the caller's pointer, so the button is
    // stored in the form. The slot is a pointer to a virtual function, so a click runs the
    // override of the most derived class.
    auto key = [&](QPushButton*& member, const char* name, const QString& text, const QRect& place, Slot slot) {
        member = new QPushButton(text, this);
        member->setObjectName(name);
        member->setGeometry(place);
        member->setFont(keyFont);
        member->setPalette(keyPalette);
        // A key that took the focus would draw it away from the text line, and typing on a real
        // keyboard would no longer arrive there.
        member->setFocusPolicy(Qt::NoFocus);
        connect(member, &QPushButton::clicked, this, slot);
    };
    // The picture of a key fills the key, on a white ground.
    auto pictureKey = [&](QPushButton*& member, const char* name, const QRect& place, PicSign sign,
                          PicColour colour, const QString& word) {
        // Unlike key, this makes no connection. A new picture key needs its own connect() at the
        // end of the constructor, or clicking it does nothing.
        member = FORM_PictureButton(this, name, place,
                                    PIC_RoundButton(place.size(), sign, colour, word, Qt::white), keyFont);
        member->setPalette(keyPalette);
    };
    // The character keys, row by row: rows start at x 5, 45, 80 and 110, keys 70 pixels apart.
    struct CharKey {
        // The address of the button pointer and not its value: the table is filled before the
        // buttons exist, and key stores each new button through it.
        QPushButton** member;
        const char* name;
        const char* text;
        Slot slot;
        // Both count from 0. row indexes rowX and rowY, so it must stay between 0 and 3.
        int row, column;
    };
    // The letter captions are more than decoration, as TextKeyBoard::letter() types the first
    // character of the caption shown. They are capitals here to match the state in which
    // TextKeyBoard starts: letters mode with capitals on.
    const CharKey keys[] = {
        {&btn_1, "btn_1", "1", &frm_TextKeyBoard::N1, 0, 0},
        {&btn_2, "btn_2", "2", &frm_TextKeyBoard::N2, 0, 1},
        {&btn_3, "btn_3", "3", &frm_TextKeyBoard::N3, 0, 2},
        {&btn_4, "btn_4", "4", &frm_TextKeyBoard::N4, 0, 3},
        {&btn_5, "btn_5", "5", &frm_TextKeyBoard::N5, 0, 4},
        {&btn_6, "btn_6", "6", &frm_TextKeyBoard::N6, 0, 5},
        {&btn_7, "btn_7", "7", &frm_TextKeyBoard::N7, 0, 6},
        {&btn_8, "btn_8", "8", &frm_TextKeyBoard::N8, 0, 7},
        {&btn_9, "btn_9", "9", &frm_TextKeyBoard::N9, 0, 8},
        {&btn_0, "btn_0", "0", &frm_TextKeyBoard::N0, 0, 9},
        {&btn_Q, "btn_Q", "Q", &frm_TextKeyBoard::Q, 1, 0},
        {&btn_W, "btn_W", "W", &frm_TextKeyBoard::W, 1, 1},
        {&btn_E, "btn_E", "E", &frm_TextKeyBoard::E, 1, 2},
        {&btn_R, "btn_R", "R", &frm_TextKeyBoard::R, 1, 3},
        {&btn_T, "btn_T", "T", &frm_TextKeyBoard::T, 1, 4},
        {&btn_Y, "btn_Y", "Y", &frm_TextKeyBoard::Y, 1, 5},
        {&btn_U, "btn_U", "U", &frm_TextKeyBoard::U, 1, 6},
        {&btn_I, "btn_I", "I", &frm_TextKeyBoard::I, 1, 7},
        {&btn_O, "btn_O", "O", &frm_TextKeyBoard::O, 1, 8},
        {&btn_P, "btn_P", "P", &frm_TextKeyBoard::P, 1, 9},
        {&btn_A, "btn_A", "A", &frm_TextKeyBoard::A, 2, 0},
        {&btn_S, "btn_S", "S", &frm_TextKeyBoard::S, 2, 1},
        {&btn_D, "btn_D", "D", &frm_TextKeyBoard::D, 2, 2},
        {&btn_F, "btn_F", "F", &frm_TextKeyBoard::F, 2, 3},
        {&btn_G, "btn_G", "G", &frm_TextKeyBoard::G, 2, 4},
        {&btn_H, "btn_H", "H", &frm_TextKeyBoard::H, 2, 5},
        {&btn_J, "btn_J", "J", &frm_TextKeyBoard::J, 2, 6},
        {&btn_K, "btn_K", "K", &frm_TextKeyBoard::K, 2, 7},
        {&btn_L, "btn_L", "L", &frm_TextKeyBoard::L, 2, 8},
        {&btn_Z, "btn_Z", "Z", &frm_TextKeyBoard::Z, 3, 0},
        {&btn_X, "btn_X", "X", &frm_TextKeyBoard::X, 3, 1},
        {&btn_C, "btn_C", "C", &frm_TextKeyBoard::C, 3, 2},
        {&btn_V, "btn_V", "V", &frm_TextKeyBoard::V, 3, 3},
        {&btn_B, "btn_B", "B", &frm_TextKeyBoard::B, 3, 4},
        {&btn_N, "btn_N", "N", &frm_TextKeyBoard::N, 3, 5},
        {&btn_M, "btn_M", "M", &frm_TextKeyBoard::M, 3, 6},
        {&btn_Period, "btn_Period", ".", &frm_TextKeyBoard::Per, 3, 7},
    };
    // For example, M is in row 3, column 6: x is 110 + 70 * 6 = 530 and y is 310. The key is 65
    // wide and ends at 595, 5 pixels before the period key at 600.
    const int rowX[] = {5, 45, 80, 110}, rowY[] = {70, 150, 230, 310};
    for (const CharKey& k : keys)
        key(*k.member, k.name, k.text, QRect(rowX[k.row] + 70 * k.column, rowY[k.row], 65, 70), k.slot);
    // The keys at the sides leave the same gap of 5 pixels. The digit row ends at 5 + 70 * 9 + 65
    // = 700 and Del starts at 705; Shift ends at 105 and Z starts at 110.
    pictureKey(btn_BackSpace, "btn_BackSpace", QRect(705, 70, 90, 70), PicSign::LeftArrow, PicColour::Blue, "Del");
    pictureKey(btn_LeftArrow, "btn_LeftArrow", QRect(10, 230, 65, 70), PicSign::LeftArrow, PicColour::Blue, "");
    pictureKey(btn_RightArrow, "btn_RightArrow", QRect(710, 230, 65, 70), PicSign::RightArrow, PicColour::Blue, "");
    pictureKey(btn_Shift, "btn_Shift", QRect(5, 310, 100, 70), PicSign::UpArrow, PicColour::Blue, "Shift");
    pictureKey(btn_Cancle, "btn_Cancle", QRect(670, 310, 125, 70), PicSign::Cross, PicColour::Red, "Cancel");
    pictureKey(btn_Enter, "btn_Enter", QRect(655, 390, 140, 70), PicSign::Tick, PicColour::Green, "Enter");
    // TextKeyBoard::relabel() changes only the 26 letter keys, so this caption stays the same in
    // both modes.
    key(btn_Mode, "btn_Mode", "-%,/()", QRect(5, 390, 115, 70), &frm_TextKeyBoard::Mode_clicked);
    key(btn_Space, "btn_Space", "Space", QRect(130, 390, 520, 70), &frm_TextKeyBoard::Space);

    connect(btn_BackSpace, &QPushButton::clicked, this, &frm_TextKeyBoard::BackSpace);
    connect(btn_LeftArrow, &QPushButton::clicked, this, &frm_TextKeyBoard::LeftArrow);
    connect(btn_RightArrow, &QPushButton::clicked, this, &frm_TextKeyBoard::RightArrow);
    connect(btn_Shift, &QPushButton::clicked, this, &frm_TextKeyBoard::Shift_clicked);
    // Cancel and Enter make exec() return 0 and 1. Neither restores the text, so what was typed is
    // still in the line after Cancel, and the caller must check the result before using it.
    connect(btn_Cancle, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_Enter, &QPushButton::clicked, this, &QDialog::accept);
    // Asked for before the dialog is shown, the focus reaches the line once the window becomes
    // active.
    lbl_Text->setFocus();
}

// The default slots edit nothing themselves. TextKeyBoard overrides every slot that a key above is
// connected to, so for those keys these bodies run only in a form used without such a subclass.
void frm_TextKeyBoard::A() { FORM_NotImplemented("frm_TextKeyBoard::A()"); }
void frm_TextKeyBoard::B() { FORM_NotImplemented("frm_TextKeyBoard::B()"); }
void frm_TextKeyBoard::BackSpace() { FORM_NotImplemented("frm_TextKeyBoard::BackSpace()"); }
void frm_TextKeyBoard::C() { FORM_NotImplemented("frm_TextKeyBoard::C()"); }
void frm_TextKeyBoard::Camma() { FORM_NotImplemented("frm_TextKeyBoard::Camma()"); }
void frm_TextKeyBoard::Cancel() { FORM_NotImplemented("frm_TextKeyBoard::Cancel()"); }
void frm_TextKeyBoard::D() { FORM_NotImplemented("frm_TextKeyBoard::D()"); }
void frm_TextKeyBoard::Dash() { FORM_NotImplemented("frm_TextKeyBoard::Dash()"); }
void frm_TextKeyBoard::E() { FORM_NotImplemented("frm_TextKeyBoard::E()"); }
void frm_TextKeyBoard::Enter() { FORM_NotImplemented("frm_TextKeyBoard::Enter()"); }
void frm_TextKeyBoard::F() { FORM_NotImplemented("frm_TextKeyBoard::F()"); }
void frm_TextKeyBoard::G() { FORM_NotImplemented("frm_TextKeyBoard::G()"); }
void frm_TextKeyBoard::H() { FORM_NotImplemented("frm_TextKeyBoard::H()"); }
void frm_TextKeyBoard::I() { FORM_NotImplemented("frm_TextKeyBoard::I()"); }
void frm_TextKeyBoard::J() { FORM_NotImplemented("frm_TextKeyBoard::J()"); }
void frm_TextKeyBoard::K() { FORM_NotImplemented("frm_TextKeyBoard::K()"); }
void frm_TextKeyBoard::L() { FORM_NotImplemented("frm_TextKeyBoard::L()"); }
void frm_TextKeyBoard::LeftArrow() { FORM_NotImplemented("frm_TextKeyBoard::LeftArrow()"); }
void frm_TextKeyBoard::M() { FORM_NotImplemented("frm_TextKeyBoard::M()"); }
void frm_TextKeyBoard::Mode_clicked() { FORM_NotImplemented("frm_TextKeyBoard::Mode_clicked()"); }
void frm_TextKeyBoard::N() { FORM_NotImplemented("frm_TextKeyBoard::N()"); }
// The digit overrides in TextKeyBoard type a fixed character, in symbols mode too, and do not read
// the caption as the letters do.
void frm_TextKeyBoard::N0() { FORM_NotImplemented("frm_TextKeyBoard::N0()"); }
void frm_TextKeyBoard::N1() { FORM_NotImplemented("frm_TextKeyBoard::N1()"); }
void frm_TextKeyBoard::N2() { FORM_NotImplemented("frm_TextKeyBoard::N2()"); }
void frm_TextKeyBoard::N3() { FORM_NotImplemented("frm_TextKeyBoard::N3()"); }
void frm_TextKeyBoard::N4() { FORM_NotImplemented("frm_TextKeyBoard::N4()"); }
void frm_TextKeyBoard::N5() { FORM_NotImplemented("frm_TextKeyBoard::N5()"); }
void frm_TextKeyBoard::N6() { FORM_NotImplemented("frm_TextKeyBoard::N6()"); }
void frm_TextKeyBoard::N7() { FORM_NotImplemented("frm_TextKeyBoard::N7()"); }
void frm_TextKeyBoard::N8() { FORM_NotImplemented("frm_TextKeyBoard::N8()"); }
void frm_TextKeyBoard::N9() { FORM_NotImplemented("frm_TextKeyBoard::N9()"); }
void frm_TextKeyBoard::O() { FORM_NotImplemented("frm_TextKeyBoard::O()"); }
void frm_TextKeyBoard::P() { FORM_NotImplemented("frm_TextKeyBoard::P()"); }
void frm_TextKeyBoard::Per() { FORM_NotImplemented("frm_TextKeyBoard::Per()"); }
void frm_TextKeyBoard::Q() { FORM_NotImplemented("frm_TextKeyBoard::Q()"); }
void frm_TextKeyBoard::R() { FORM_NotImplemented("frm_TextKeyBoard::R()"); }
void frm_TextKeyBoard::RightArrow() { FORM_NotImplemented("frm_TextKeyBoard::RightArrow()"); }
void frm_TextKeyBoard::S() { FORM_NotImplemented("frm_TextKeyBoard::S()"); }
// The override in TextKeyBoard ignores Shift in symbols mode; in letters mode it switches the case
// and relabels the keys.
void frm_TextKeyBoard::Shift_clicked() { FORM_NotImplemented("frm_TextKeyBoard::Shift_clicked()"); }
void frm_TextKeyBoard::Space() { FORM_NotImplemented("frm_TextKeyBoard::Space()"); }
void frm_TextKeyBoard::T() { FORM_NotImplemented("frm_TextKeyBoard::T()"); }
void frm_TextKeyBoard::U() { FORM_NotImplemented("frm_TextKeyBoard::U()"); }
void frm_TextKeyBoard::V() { FORM_NotImplemented("frm_TextKeyBoard::V()"); }
void frm_TextKeyBoard::W() { FORM_NotImplemented("frm_TextKeyBoard::W()"); }
void frm_TextKeyBoard::X() { FORM_NotImplemented("frm_TextKeyBoard::X()"); }
void frm_TextKeyBoard::Y() { FORM_NotImplemented("frm_TextKeyBoard::Y()"); }
void frm_TextKeyBoard::Z() { FORM_NotImplemented("frm_TextKeyBoard::Z()"); }
