/*
 * Builds the "GPS" dialog: four text lines under one another and a Cancel and an OK button below
 * them. The buttons end the dialog with reject or accept, and nothing here reads a receiver or
 * updates a line.
 */
#include "instrument/frm_GPSData.h"

#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QLabel>
#include <QPushButton>

frm_GPSData::frm_GPSData(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_GPSData", modal, QSize(703, 351), false, "GPS",
                     palette().color(QPalette::Window));
    setMinimumSize(500, 350);
    // Derived from the dialog's own font, so it is taken after FORM_SetupDialog has run.
    const QFont labelFont = FORM_Font(font(), 24, true);
    // Lines stand 50 pixels apart and are 37 high; the last ends at 175 + 37 = 212, clear of the
    // buttons at 245.
    auto label = [&](const char* objectName, int y, const char* text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(objectName);
        l->setGeometry(15, y, 665, 37);
        l->setFont(labelFont);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return l;
    };
    // Caption and value share one label, so code that shows a value has to write the caption with
    // it.
    lbl_GPS_Status = label("lbl_GPS_Status", 25, "Status:");
    lbl_GPS_Latitude = label("lbl_GPS_Latitude", 75, "GPS Latitude:");
    lbl_GPS_Longitude = label("lbl_GPS_Longitude", 125, "GPS Longitude:");
    lbl_GPS_Time = label("lbl_GPS_Time", 175, "GPS Time :");
    btn_Cancle = FORM_PictureButton(this, "btn_Cancle", QRect(10, 245, 100, 100), MSGBOX_CancelPicture(), font());
    btn_OK = FORM_PictureButton(this, "btn_OK", QRect(600, 245, 100, 100), MSGBOX_OKPicture(), font());
    for (QPushButton* b : {btn_Cancle, btn_OK})
        b->setWhatsThis("Push to check status of hardware!");
    connect(btn_Cancle, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
}
