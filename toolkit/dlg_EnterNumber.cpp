/*
 * Builds the numeric pad: a prompt, a value line, units and limits on top, and a grid of keys
 * below. Two lambdas in the constructor make the keys, each storing the new button in its member
 * and connecting its click to a virtual slot. The slots defined here only call
 * FORM_NotImplemented, so a derived class gives the keys their behaviour by overriding them. The
 * connections reach those overrides, because a pointer to a virtual member function is resolved on
 * the actual object at each click.
 */
#include "toolkit/dlg_EnterNumber.h"

#include "toolkit/FormTools.h"
#include "toolkit/Pictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Makes one of the pad's bold labels. The caller passes only the horizontal alignment, as the
// vertical centring is added here. The label belongs to parent, which deletes it.
QLabel* makeLabel(QWidget* parent, const char* name, const QRect& place, Qt::Alignment align, const QString& text)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(place);
    l->setFont(FORM_Font("Helvetica", 24, true));
    l->setAlignment(align | Qt::AlignVCenter);
    l->setText(text);
    return l;
}

}  // namespace

dlg_EnterNumber::dlg_EnterNumber(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "dlg_EnterNumber", modal, QSize(450, 460), false, "Number Pad",
                     QColor(Qt::lightGray));
    // Set before the value line is given its font, since font() is passed on there as the starting
    // point.
    setFont(FORM_Font("helvetica", 16, true));

    lbl_Prompt = makeLabel(this, "lbl_Prompt", QRect(10, 0, 175, 40), Qt::AlignRight, "F1:");
    // A line edit lays its text out as it is made, in its parent's font:
    // made without one, it does so in the application's font and takes the
    // pad's when shown, so building the hidden pad loads no font of its own.
    lbl_Value = new QLineEdit;
    // From here the dialog owns the line edit. setParent() also hides a widget, so this belongs
    // before the dialog is shown; the line then appears together with it.
    lbl_Value->setParent(this);
    lbl_Value->setObjectName("lbl_Value");
    lbl_Value->setGeometry(195, 0, 146, 36);
    lbl_Value->setFont(FORM_Font(font(), 28, false));
    lbl_Units = makeLabel(this, "lbl_Units", QRect(360, 0, 80, 40), Qt::AlignLeft, "MHz");
    lbl_Limits = makeLabel(this, "lbl_Limits", QRect(5, 50, 435, 40), Qt::AlignLeft, "Limit: 800 - 809 MHz");

    const QFont keyFont = FORM_Font("Times", 44, true);
    const QFont pictureKeyFont = FORM_Font("courier", 25, true);
    // member is a reference to the button pointer, so the assignment fills the class member
    // itself.
    auto key = [&](QPushButton*& member, const char* name, const char* text, const QRect& place,
                   void (dlg_EnterNumber::*slot)()) {
        member = new QPushButton(text, this);
        member->setObjectName(name);
        member->setGeometry(place);
        member->setFont(keyFont);
        // A click on a key takes no focus, so the value line keeps the text cursor if it has it.
        member->setFocusPolicy(Qt::NoFocus);
        connect(member, &QPushButton::clicked, this, slot);
    };
    auto pictureKey = [&](QPushButton*& member, const char* name, const QRect& place, const PIC_Picture& picture,
                          const QFont& font, void (dlg_EnterNumber::*slot)()) {
        member = FORM_PictureButton(this, name, place, picture, font);
        connect(member, &QPushButton::clicked, this, slot);
    };
    // The pictures are slightly smaller than their keys: 158 by 76 goes into the 160 pixel wide
    // keys, 65 by 70 into the 80 by 78 arrow keys.
    const QSize wide(158, 76), arrow(65, 70);
    // The digit keys are 78 pixel squares on a 90 pixel grid, which leaves gaps of 12: columns
    // start at x 10, 100 and 190, rows at y 100, 190, 280 and 370.
    key(btn_1, "btn_1", "1", QRect(10, 100, 78, 78), &dlg_EnterNumber::Number_1);
    key(btn_2, "btn_2", "2", QRect(100, 100, 78, 78), &dlg_EnterNumber::Number_2);
    key(btn_3, "btn_3", "3", QRect(190, 100, 78, 78), &dlg_EnterNumber::Number_3);
    pictureKey(btn_Delete, "btn_Delete", QRect(280, 100, 160, 80),
               PIC_RoundButton(wide, PicSign::LeftArrow, PicColour::Blue, "Delete"), pictureKeyFont,
               &dlg_EnterNumber::Delet);
    key(btn_4, "btn_4", "4", QRect(10, 190, 78, 78), &dlg_EnterNumber::Number_4);
    key(btn_5, "btn_5", "5", QRect(100, 190, 78, 78), &dlg_EnterNumber::Number_5);
    key(btn_6, "btn_6", "6", QRect(190, 190, 78, 78), &dlg_EnterNumber::Number_6);
    pictureKey(btn_LeftArrow, "btn_LeftArrow", QRect(280, 190, 80, 78),
               PIC_RoundButton(arrow, PicSign::LeftArrow, PicColour::Blue, QString()), keyFont,
               &dlg_EnterNumber::LeftArrow);
    pictureKey(btn_RightArrow, "btn_RightArrow", QRect(360, 190, 80, 78),
               PIC_RoundButton(arrow, PicSign::RightArrow, PicColour::Blue, QString()), keyFont,
               &dlg_EnterNumber::RightArrow);
    key(btn_7, "btn_7", "7", QRect(10, 280, 78, 78), &dlg_EnterNumber::Number_7);
    key(btn_8, "btn_8", "8", QRect(100, 280, 78, 78), &dlg_EnterNumber::Number_8);
    key(btn_9, "btn_9", "9", QRect(190, 280, 78, 78), &dlg_EnterNumber::Number_9);
    // Cancel here and Enter below run the pad's own slots and not reject() and accept(), so an
    // override has to close the dialog itself.
    pictureKey(btn_Esc, "btn_Esc", QRect(280, 280, 160, 78),
               PIC_RoundButton(wide, PicSign::Cross, PicColour::Red, "Cancel"), pictureKeyFont,
               &dlg_EnterNumber::Esc);
    key(btn_DP, "btn_DP", ".", QRect(10, 370, 78, 78), &dlg_EnterNumber::DP);
    key(btn_0, "btn_0", "0", QRect(100, 370, 78, 78), &dlg_EnterNumber::Number_0);
    key(btn_PM, "btn_PM", "+/-", QRect(190, 370, 75, 78), &dlg_EnterNumber::PN);
    pictureKey(btn_Ent, "btn_Ent", QRect(280, 370, 160, 78),
               PIC_RoundButton(wide, PicSign::Tick, PicColour::Green, "Enter"), pictureKeyFont,
               &dlg_EnterNumber::Ent);
}

// Each default slot passes its own name to FORM_NotImplemented and touches no widget itself; a
// subclass must override the slot of every key that is to work.
void dlg_EnterNumber::DP() { FORM_NotImplemented("dlg_EnterNumber::DP()"); }
void dlg_EnterNumber::Delet() { FORM_NotImplemented("dlg_EnterNumber::Delet()"); }
void dlg_EnterNumber::Ent() { FORM_NotImplemented("dlg_EnterNumber::Ent()"); }
void dlg_EnterNumber::Esc() { FORM_NotImplemented("dlg_EnterNumber::Esc()"); }
void dlg_EnterNumber::LeftArrow() { FORM_NotImplemented("dlg_EnterNumber::LeftArrow()"); }
void dlg_EnterNumber::Number_0() { FORM_NotImplemented("dlg_EnterNumber::Number_0()"); }
void dlg_EnterNumber::Number_1() { FORM_NotImplemented("dlg_EnterNumber::Number_1()"); }
void dlg_EnterNumber::Number_2() { FORM_NotImplemented("dlg_EnterNumber::Number_2()"); }
void dlg_EnterNumber::Number_3() { FORM_NotImplemented("dlg_EnterNumber::Number_3()"); }
void dlg_EnterNumber::Number_4() { FORM_NotImplemented("dlg_EnterNumber::Number_4()"); }
void dlg_EnterNumber::Number_5() { FORM_NotImplemented("dlg_EnterNumber::Number_5()"); }
void dlg_EnterNumber::Number_6() { FORM_NotImplemented("dlg_EnterNumber::Number_6()"); }
void dlg_EnterNumber::Number_7() { FORM_NotImplemented("dlg_EnterNumber::Number_7()"); }
void dlg_EnterNumber::Number_8() { FORM_NotImplemented("dlg_EnterNumber::Number_8()"); }
void dlg_EnterNumber::Number_9() { FORM_NotImplemented("dlg_EnterNumber::Number_9()"); }
void dlg_EnterNumber::PN() { FORM_NotImplemented("dlg_EnterNumber::PN()"); }
void dlg_EnterNumber::RightArrow() { FORM_NotImplemented("dlg_EnterNumber::RightArrow()"); }
