/*
 * Builds the "Status & Alarms" dialog: pairs of caption and value labels, a spin box for the
 * brightness, and the GPS and Exit buttons. The values start as fixed sample texts such as "50.2
 * c" and "Locked", which stay on screen until other code replaces them. Exit closes the dialog,
 * while the GPS button and the brightness lead to virtual slots that a derived class overrides.
 */
#include "instrument/frm_Status.h"

#include "toolkit/Artwork.h"
#include "toolkit/FormTools.h"
#include "toolkit/Pictures.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

StatusForm::StatusForm(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "StatusForm", modal, QSize(650, 550), true, "Status",
                     palette().color(QPalette::Window));
    const QFont labelFont = FORM_Font("Times", 24, true);
    // Captions and values are separate labels, so an update replaces only the value and leaves the
    // caption alone.
    auto label = [&](const char* objectName, int x, int y, int w, int h, const char* text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(objectName);
        l->setGeometry(x, y, w, h);
        l->setFont(labelFont);
        return l;
    };
    lbl_2_2 = label("lbl_2_2", 5, 0, 640, 37, "Status & Alarms");
    // Only the heading is centred; the other labels keep Qt's default, left and vertically
    // centred.
    lbl_2_2->setAlignment(Qt::AlignCenter);
    lbl_2 = label("lbl_2", 5, 45, 175, 37, "PA1 Temp:");
    lbl_PA1_Temp = label("lbl_PA1_Temp", 185, 45, 95, 37, "50.2 c");
    lbl_3 = label("lbl_3", 295, 45, 175, 37, "PA2 Temp:");
    lbl_PA2_Temp = label("lbl_PA2_Temp", 475, 45, 100, 37, "51.5 c");
    lbl_4_2_2_3_2 = label("lbl_4_2_2_3_2", 5, 90, 170, 37, "Batt:");
    lbl_BattCharge = label("lbl_BattCharge", 180, 90, 285, 37, "57 %");
    lbl_4 = label("lbl_4", 5, 135, 170, 38, "Tx1 PLL :");
    lbl_TX1_PLL = label("lbl_TX1_PLL", 180, 135, 285, 37, "Locked");
    lbl_4_2 = label("lbl_4_2", 5, 180, 170, 37, "Tx2 PLL:");
    lbl_TX2_PLL = label("lbl_TX2_PLL", 180, 180, 285, 37, "Locked");
    lbl_4_2_2 = label("lbl_4_2_2", 5, 225, 170, 37, "Rx PLL:");
    lbl_RxPLL = label("lbl_RxPLL", 180, 225, 285, 37, "Locked");
    lbl_4_2_2_3 = label("lbl_4_2_2_3", 5, 270, 205, 37, "Sys Voltage:");
    lbl_Voltage = label("lbl_Voltage", 215, 270, 135, 37, "27.1 Vdc");
    lbl_4_2_2_2 = label("lbl_4_2_2_2", 5, 315, 170, 37, "Alarms:");
    lbl_Alarms = label("lbl_Alarms", 180, 315, 285, 37, "None");
    lbl_4_2_2_2_2 = label("lbl_4_2_2_2_2", 15, 430, 195, 37, "Brightness:");

    slid_Brightness = new QSpinBox(this);
    slid_Brightness->setObjectName("slid_Brightness");
    slid_Brightness->setGeometry(225, 405, 205, 90);
    slid_Brightness->setFont(FORM_Font("Times", 44, false));
    // The range comes before the value because setValue() limits to the range in force. It keeps
    // the brightness from going below 25. The arrows move by 5, from 75 to 80, but a typed 77 is
    // accepted too.
    slid_Brightness->setRange(25, 100);
    slid_Brightness->setSingleStep(5);
    slid_Brightness->setValue(75);
    // The suffix is only shown: value() still gives the plain number 75.
    slid_Brightness->setSuffix("%");
    FORM_TouchSpinBox(slid_Brightness);

    btn_GPS_Status = FORM_PictureButton(this, "btn_GPS_Status", QRect(540, 100, 100, 100),
                                        ART_GpsButton(QSize(100, 100)), font());
    PushButton30 = FORM_PictureButton(this, "PushButton30", QRect(540, 445, 100, 100),
                                      PIC_RoundButton(QSize(100, 100), PicSign::LeftArrow, PicColour::Blue, "Exit"),
                                      font());

    // Leaving through Exit gives the result Accepted; Escape gives Rejected.
    connect(PushButton30, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_GPS_Status, &QPushButton::clicked, this, &StatusForm::GPS_Status_Clicked);
    // Connected after setValue(75), so building the form does not report a change. The slot gets
    // no number and has to read slid_Brightness->value(). Later calls of setValue() from code
    // reach it as well if the value differs.
    connect(slid_Brightness, &QSpinBox::valueChanged, this, &StatusForm::slid_BrightnessChanged);
}

void StatusForm::GPS_Status_Clicked()
{
    FORM_NotImplemented("StatusForm::GPS_Status_Clicked()");
}

// Runs only without an override in a derived class, and leaves the backlight as it is.
void StatusForm::slid_BrightnessChanged()
{
    FORM_NotImplemented("StatusForm::slid_BrightnessChanged()");
}
