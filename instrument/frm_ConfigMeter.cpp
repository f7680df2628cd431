/*
 * Builds the "Configure Meter" dialog at fixed positions and wires its buttons to virtual slots.
 * The constructor creates the widgets, checks the starting choices, sets the fonts and connects
 * the signals last, so that building the form calls none of the slots. OK and Cancel only close
 * the dialog with accept or reject; the form itself stores no setting. The slots here just report
 * through FORM_NotImplemented, and an override in a derived class is reached through the same
 * connections.
 */
#include "instrument/frm_ConfigMeter.h"

#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Pictures.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

QRadioButton* radio(QGroupBox* box, QButtonGroup* buttons, const char* name, const char* text, const QRect& r)
{
    return FORM_RadioButton(box, buttons, name, QString::fromLatin1(text), r);
}

// The one font for the buttons, used both when the picture buttons are created and in
// applyFonts(), so the two places cannot drift apart.
QFont buttonFont()
{
    return FORM_Font(QStringLiteral("times"), 19, true);
}

}  // namespace

frm_ConfigMeter::frm_ConfigMeter(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_ConfigMeter", modal, QSize(625, 447), false, "Configure Meter",
                     QColor(235, 235, 235));
    // The lowest widgets end at y = 440 (btn_OK 340 + 100, btng_NoiseFloor 330 + 110), so a
    // smaller minimum height would cut them off.
    setMinimumSize(625, 440);
    setSizeIncrement(10, 10);

    // The four boundary buttons stand in one column, 80 pixels apart and 60 high, which leaves
    // gaps of 20. Without a focus policy a tap on one does not take the keyboard focus from
    // another widget.
    auto boundary = [this](const char* name, int y, const char* text) {
        auto* b = FORM_Place<QPushButton>(this, name, QRect(5, y, 90, 60));
        b->setText(QString::fromLatin1(text));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    btn_R_Boundary = boundary("btn_R_Boundary", 20, "-140 dBc");
    btn_YR_Boundary = boundary("btn_YR_Boundary", 100, "");
    btn_GY_Boundary = boundary("btn_GY_Boundary", 180, "-156 dBc");
    btn_G_Boundary = boundary("btn_G_Boundary", 260, "-163 dBc");

    btn_Cancle = FORM_PictureButton(this, "btn_Cancle", QRect(515, 5, 100, 100), MSGBOX_CancelPicture(), buttonFont());
    btn_Default = FORM_PictureButton(this, "btn_Default", QRect(515, 170, 100, 100),
                                     PIC_RoundButton(QSize(100, 100), PicSign::Star, PicColour::Orange, "Default"),
                                     buttonFont());
    btn_OK = FORM_PictureButton(this, "btn_OK", QRect(515, 340, 100, 100), MSGBOX_OKPicture(), buttonFont());

    // The call also fills btng_Buzzer_Buttons, which the next two calls need, so the group has to
    // come before its radio buttons. Their rectangles count from the corner of the group box: x =
    // 10 in a box at 390 is 400 in the dialog.
    btng_Buzzer = FORM_ExclusiveGroup(this, "btng_Buzzer", "Buzzer", QRect(390, 25, 105, 235), &btng_Buzzer_Buttons);
    rbtn_BuzzerOn = FORM_PictureRadioButton(btng_Buzzer, btng_Buzzer_Buttons, "rbtn_BuzzerOn",
                                            QRect(10, 35, 85, 80),
                                            PIC_Speaker(QSize(64, 85), QColor(30, 90, 200), "ON"));
    rbtn_BuzzerOff = FORM_PictureRadioButton(btng_Buzzer, btng_Buzzer_Buttons, "rbtn_BuzzerOff",
                                             QRect(10, 135, 85, 80),
                                             PIC_Speaker(QSize(64, 80), QColor(150, 150, 150), "OFF"));
    rbtn_BuzzerOff->setChecked(true);

    // Neither units button is checked by this constructor, unlike the buzzer and "Battery Life"
    // groups, which start on OFF and Extended.
    btng_Units = FORM_ExclusiveGroup(this, "btng_Units", "Units", QRect(255, 30, 105, 235), &btng_Units_Buttons);
    rbtn_dBm = radio(btng_Units, btng_Units_Buttons, "rbtn_dBm", "dBm", QRect(10, 30, 76, 71));
    rbtn_dBc = radio(btng_Units, btng_Units_Buttons, "rbtn_dBc", "dBc", QRect(10, 135, 76, 71));

    btng_NoiseFloor = FORM_ExclusiveGroup(this, "btng_NoiseFloor", "Battery Life", QRect(5, 330, 500, 110),
                                          &btng_NoiseFloor_Buttons);
    rbtn_NF_Low = radio(btng_NoiseFloor, btng_NoiseFloor_Buttons, "rbtn_NF_Low", "Low Noise", QRect(10, 35, 145, 55));
    rbtn_NF_Med = radio(btng_NoiseFloor, btng_NoiseFloor_Buttons, "rbtn_NF_Med", "Normal", QRect(190, 35, 130, 55));
    rbtn_NF_High = radio(btng_NoiseFloor, btng_NoiseFloor_Buttons, "rbtn_NF_High", "Extended", QRect(345, 35, 150, 55));
    rbtn_NF_High->setChecked(true);

    // Needs every button and group box above to exist, because applyFonts() goes through their
    // pointers.
    applyFonts();

    // released also comes when the pointer slides off the pressed button, whereas clicked needs
    // the button to be let go while the pointer is on it.
    connect(btn_R_Boundary, &QPushButton::released, this, &frm_ConfigMeter::btn_R_BoundaryClicked);
    connect(btn_YR_Boundary, &QPushButton::clicked, this, &frm_ConfigMeter::btn_YR_Boundary_Clicked);
    connect(btn_GY_Boundary, &QPushButton::clicked, this, &frm_ConfigMeter::btn_GY_Boundary_Clicked);
    connect(btn_G_Boundary, &QPushButton::clicked, this, &frm_ConfigMeter::btn_G_Boundary_Clicked);
    connect(btn_Cancle, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_Default, &QPushButton::clicked, this, &frm_ConfigMeter::btn_Default_Clicked);
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    // Once one button of a pair is checked, choosing the other toggles both, so listening to one
    // of them gives a single call per change.
    connect(rbtn_BuzzerOn, &QRadioButton::toggled, this, &frm_ConfigMeter::radio_BuzzerChanged);
    connect(rbtn_dBm, &QRadioButton::toggled, this, &frm_ConfigMeter::radio_UnitsChanged);
    // With three buttons no single one sees every change, so all are connected. A move from Low
    // Noise to Normal toggles two of them and calls radio_NFChanged() twice, once for the button
    // going off and once for the one going on.
    for (QRadioButton* rb : {rbtn_NF_Low, rbtn_NF_Med, rbtn_NF_High})
        connect(rb, &QRadioButton::toggled, this, &frm_ConfigMeter::radio_NFChanged);
}

void frm_ConfigMeter::applyFonts()
{
    for (QPushButton* b : {btn_R_Boundary, btn_YR_Boundary, btn_GY_Boundary, btn_G_Boundary, btn_Cancle,
                           btn_Default, btn_OK})
        b->setFont(buttonFont());
    btng_Buzzer->setFont(FORM_Font(QStringLiteral("Arial"), 18, false));
    btng_Units->setFont(FORM_Font(QStringLiteral("helvetica"), 19, false));
    btng_NoiseFloor->setFont(FORM_Font(QStringLiteral("helvetica"), 19, false));
}

// A new application font makes the form set its own fonts again. Every event still goes on to
// QDialog, which does its own work on changes.
void frm_ConfigMeter::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

// Default bodies for the virtual slots. An override must not be connected again, or it would run
// twice for each signal.
void frm_ConfigMeter::btn_Default_Clicked() { FORM_NotImplemented("frm_ConfigMeter::btn_Default_Clicked()"); }
void frm_ConfigMeter::btn_GY_Boundary_Clicked() { FORM_NotImplemented("frm_ConfigMeter::btn_GY_Boundary_Clicked()"); }
void frm_ConfigMeter::btn_G_Boundary_Clicked() { FORM_NotImplemented("frm_ConfigMeter::btn_G_Boundary_Clicked()"); }
void frm_ConfigMeter::btn_R_BoundaryClicked() { FORM_NotImplemented("frm_ConfigMeter::btn_R_BoundaryClicked()"); }
void frm_ConfigMeter::btn_YR_Boundary_Clicked() { FORM_NotImplemented("frm_ConfigMeter::btn_YR_Boundary_Clicked()"); }
void frm_ConfigMeter::radio_NFChanged() { FORM_NotImplemented("frm_ConfigMeter::radio_NFChanged()"); }
void frm_ConfigMeter::radio_BuzzerChanged() { FORM_NotImplemented("frm_ConfigMeter::radio_BuzzerChanged()"); }
void frm_ConfigMeter::radio_UnitsChanged() { FORM_NotImplemented("frm_ConfigMeter::radio_UnitsChanged()"); }
