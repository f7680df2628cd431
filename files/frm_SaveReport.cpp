/*
 * Lays out a save dialog with a drive choice, OK, Cancel and a progress bar, and leaves the saving
 * to derived classes. The constructor places the widgets, gives them fonts and connects the two
 * buttons to virtual slots, which here only report that they are not implemented. A subclass
 * overrides those slots and can call addNameField() to trade the progress row for a name field.
 */
#include "files/frm_SaveReport.h"

#include "files/FileTools.h"
#include "toolkit/DLabel.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Pictures.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

frm_SaveReport::frm_SaveReport(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_SaveReport", modal, QSize(600, 330), true, "Save Report",
                     QColor(235, 235, 235));
    setCursor(Qt::BlankCursor);
    const DriveChoice drive = FILES_DriveChoice(this, QRect(5, 5, 365, 55), "Drive:", QRect(10, 10, 70, 35),
                                                QRect(85, 5, 130, 48), QRect(225, 5, 130, 48));
    btng_ReportDestination = drive.group;
    btng_ReportDestination_Buttons = drive.buttons;
    lbl_SelectDrive = drive.label;
    rbtn_USB_Drive = drive.usb;
    rbtn_Local_Drive = drive.local;
    btn_Cancle = FORM_PictureButton(this, "btn_Cancle", QRect(485, 5, 100, 100), MSGBOX_CancelPicture(),
                                    FORM_Font("times", 19, true));
    btn_OK = FORM_PictureButton(this, "btn_OK", QRect(485, 220, 100, 100), MSGBOX_OKPicture(),
                                FORM_Font("times", 19, true));
    lbl_SaveStatus = FORM_Place<QLabel>(this, "lbl_SaveStatus", QRect(35, 270, 115, 35));
    lbl_SaveStatus->setText("Save Status:");
    lbl_SaveStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    prgbar_save = FORM_Place<QProgressBar>(this, "prgbar_save", QRect(155, 270, 170, 35));
    // Has to follow the creation of lbl_SaveStatus and the drive widgets, which setFonts()
    // dereferences. The two buttons were given their fonts when they were made.
    setFonts();
    connect(btn_OK, &QPushButton::clicked, this, &frm_SaveReport::btn_OK_Clicked);
    connect(btn_Cancle, &QPushButton::clicked, this, &frm_SaveReport::btn_Cancel_Clicked);
}

void frm_SaveReport::setFonts()
{
    setFont(FORM_Font("helvetica", 16, false));
    btng_ReportDestination->setFont(FORM_Font("Arial", 18, true));
    lbl_SelectDrive->setFont(FORM_Font("Helvetica", 20, true));
    rbtn_USB_Drive->setFont(FORM_Font("times", 19, true));
    rbtn_Local_Drive->setFont(FORM_Font("times", 19, true));
    lbl_SaveStatus->setFont(FORM_Font("Helvetica", 14, true));
}

void frm_SaveReport::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // Only the application-wide change is answered; the FontChange events that setFonts() itself
    // causes pass by, so there is no endless loop.
    if (e->type() == QEvent::ApplicationFontChange)
        setFonts();
}

DLabel* frm_SaveReport::addNameField(const QRect& place)
{
    prgbar_save->hide();
    lbl_SaveStatus->hide();
    auto* field = new DLabel(this, "Test");
    field->setGeometry(place);
    field->setFont(FORM_Font("times", 25, false));
    field->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // A sunken box frame is twice the line width plus the mid-line width: 2 * 0 + 2 gives a border
    // of 2 pixels.
    field->setLineWidth(0);
    field->setMidLineWidth(2);
    FORM_BlankCursor(this, true);
    // Set after the pointer has been blanked for the form, so that the arrow remains over this
    // field.
    field->setCursor(Qt::ArrowCursor);
    return field;
}

void frm_SaveReport::btn_OK_Clicked()
{
    FORM_NotImplemented("frm_SaveReport::btn_OK_Clicked()");
}

void frm_SaveReport::btn_Cancel_Clicked()
{
    FORM_NotImplemented("frm_SaveReport::btn_Cancel_Clicked()");
}
