/*
 * Builds the "Hardware" panel, a fixed 800 by 480 window, and connects its buttons and tone
 * switches to virtual slots. Each widget is made through make(), which places it and sets its
 * text. The frequencies and powers on the buttons are fixed starting texts and are not read from a
 * device. The slots only report through FORM_NotImplemented; a derived class supplies the work.
 */
#include "instrument/frm_Hardware.h"

#include "toolkit/FormTools.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

// A widget at a rectangle given by its inclusive corners.
template <typename W>
W* make(QWidget* parent, const char* name, int left, int top, int right, int bottom, const char* text)
{
    // QRect built from two points includes both corners, so the size is the difference plus one:
    // 10 to 174 is 165 pixels wide and 10 to 79 is 70 high. Passing these numbers as x, y, width
    // and height would give far larger widgets.
    W* w = FORM_Place<W>(parent, name, QRect(QPoint(left, top), QPoint(right, bottom)));
    w->setText(text);
    return w;
}

}  // namespace

frm_Hardware::frm_Hardware(QWidget* parent, const char* name, Qt::WindowFlags fl)
    : QWidget(parent, fl)
{
    setObjectName(name && *name ? name : "frm_Hardware");
    setWindowTitle("Hardware");
    setFixedSize(800, 480);
    // Widgets without a font of their own inherit this one from the form.
    setFont(FORM_Font("times", 25, false));

    btn_F1 = make<QPushButton>(this, "btn_F1", 10, 10, 174, 79, "F1 Freq = 880.8 MHz");
    btn_F2 = make<QPushButton>(this, "btn_F2", 10, 90, 174, 159, "F2 Freq = 881.0 MHz");
    btn_Rx_Freq = make<QPushButton>(this, "btn_Rx_Freq", 10, 170, 174, 239, "Rx Freq = 881.0 MHz");
    btn_P1 = make<QPushButton>(this, "btn_P1", 190, 10, 354, 79, "P1 DAC = 2016");
    btn_P2 = make<QPushButton>(this, "btn_P2", 190, 90, 354, 159, "P2 DAC = 2016");
    btn_TxPower = make<QPushButton>(this, "btn_TxPower", 190, 170, 354, 239, "Tx Power = 43.06/CH");
    // The six buttons on the left carry a smaller font of their own, so their
    // texts fit.
    for (QPushButton* b : {btn_F1, btn_F2, btn_Rx_Freq, btn_P1, btn_P2, btn_TxPower})
        b->setFont(FORM_Font("times", 16, true));
    chk_F1_OnOff = make<QCheckBox>(this, "chk_F1_OnOff", 360, 20, 469, 69, "F1 ON");
    chk_F2_OnOff = make<QCheckBox>(this, "chk_F2_OnOff", 360, 100, 469, 149, "F2 ON");
    chk_TX_OnOff = make<QCheckBox>(this, "chk_TX_OnOff", 360, 180, 464, 229, "Tx ON");
    // Each of these boxes shares its top edge with the label to its right, at 300, 360 and 420.
    // The constructor connects none of the three, so a derived class has to ask for their state or
    // connect them itself.
    chk_RSSI = make<QCheckBox>(this, "chk_RSSI", 10, 300, 154, 340, "RSSI");
    chk_FWD = make<QCheckBox>(this, "chk_FWD", 10, 360, 154, 400, "Tx Power");
    chk_RLOSS = make<QCheckBox>(this, "chk_RLOSS", 10, 420, 154, 460, "R.Loss");
    lbl_RSSI = make<QLabel>(this, "lbl_RSSI", 180, 300, 345, 349, "RSSI");
    lbl_FWD_Power = make<QLabel>(this, "lbl_FWD_Power", 180, 360, 345, 409, "FWD");
    lbl_RLoss = make<QLabel>(this, "lbl_RLoss", 180, 420, 345, 469, "R.Loss");
    PushButton19 = make<QPushButton>(this, "PushButton19", 675, 330, 789, 459, "Exit");

    connect(btn_F1, &QPushButton::clicked, this, &frm_Hardware::btn_SetF1_Clicked);
    connect(btn_F2, &QPushButton::clicked, this, &frm_Hardware::btn_SetF2_Clicked);
    connect(btn_Rx_Freq, &QPushButton::clicked, this, &frm_Hardware::btn_SetRxFreq_Clicked);
    connect(btn_TxPower, &QPushButton::clicked, this, &frm_Hardware::btn_SetTxPower);
    // stateChanged also comes when code changes a box, so an override that sets its own box is
    // called again. Qt drops the state for slots without a parameter; chk_TxOnOff_Changed receives
    // it as a Qt::CheckState number, 0 for off and 2 for on.
    connect(chk_F1_OnOff, &QCheckBox::stateChanged, this, &frm_Hardware::chk_F1_OnOff_Changed);
    connect(chk_F2_OnOff, &QCheckBox::stateChanged, this, &frm_Hardware::chk_F2_OnOff_Changed);
    connect(chk_TX_OnOff, &QCheckBox::stateChanged, this, &frm_Hardware::chk_TxOnOff_Changed);
    connect(PushButton19, &QPushButton::clicked, this, &frm_Hardware::btn_Exit_Clicked);
}

// Default bodies, reached only where a derived class has no override.
void frm_Hardware::btn_Exit_Clicked() { FORM_NotImplemented("frm_Hardware::btn_Exit_Clicked()"); }
void frm_Hardware::btn_SetF1_Clicked() { FORM_NotImplemented("frm_Hardware::btn_SetF1_Clicked()"); }
void frm_Hardware::btn_SetF2_Clicked() { FORM_NotImplemented("frm_Hardware::btn_SetF2_Clicked()"); }
void frm_Hardware::btn_SetRxFreq_Clicked() { FORM_NotImplemented("frm_Hardware::btn_SetRxFreq_Clicked()"); }
void frm_Hardware::btn_SetTxPower() { FORM_NotImplemented("frm_Hardware::btn_SetTxPower()"); }
void frm_Hardware::chk_F1_OnOff_Changed() { FORM_NotImplemented("frm_Hardware::chk_F1_OnOff_Changed()"); }
void frm_Hardware::chk_F2_OnOff_Changed() { FORM_NotImplemented("frm_Hardware::chk_F2_OnOff_Changed()"); }
void frm_Hardware::chk_TxOnOff_Changed(int) { FORM_NotImplemented("frm_Hardware::chk_TxOnOff_Changed(int)"); }
