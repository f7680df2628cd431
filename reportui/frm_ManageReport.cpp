/*
 * Builds the report files dialog: a choice between two drives at the top and six action buttons
 * down the right edge. The button clicks go to virtual slots, and a change of drive reaches
 * rbut_DriveSelectionChanged() as a number. These slots only call FORM_NotImplemented, so a
 * subclass has to override them, and it has to take the local drive as the starting choice because
 * no signal announces it.
 */
#include "reportui/frm_ManageReport.h"

#include "reportui/ReportUi.h"
#include "toolkit/FormTools.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

frm_ManageReport::frm_ManageReport(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    RPT_SetupDialog(this, name, "frm_ManageReport", QSize(800, 600), "Base");
    setModal(modal);
    setFont(FORM_Font("times", 25, false));
    // Hands back the button group through its last argument, so it has to run before the two radio
    // buttons, which are given that group.
    btng_ReportDestination = FORM_ExclusiveGroup(this, "btng_ReportDestination", QString(), QRect(10, 5, 615, 60),
                                                 &btng_ReportDestination_Buttons);
    lbl_SelectDrive = FORM_Place<QLabel>(btng_ReportDestination, "lbl_SelectDrive", QRect(15, 10, 165, 35));
    lbl_SelectDrive->setText("Select Drive:");
    // Its place is counted from the corner of the group box, not of the dialog: x 185 in a box at
    // x 10 is 195 on the dialog.
    rbtn_USB_Drive = FORM_RadioButton(btng_ReportDestination, btng_ReportDestination_Buttons, "rbtn_USB_Drive",
                                      QString(), QRect(185, 5, 160, 48));
    rbtn_USB_Drive->setIcon(PIC_RoundButton(QSize(120, 44), PicSign::UpArrow, PicColour::Red, "USB").icon());
    // Matches the size the picture was drawn at. Without it Qt would scale the icon down to the
    // style's default icon size.
    rbtn_USB_Drive->setIconSize(QSize(120, 44));
    rbtn_Local_Drive = FORM_RadioButton(btng_ReportDestination, btng_ReportDestination_Buttons, "rbtn_Local_Drive",
                                        QString(), QRect(375, 5, 202, 52));
    rbtn_Local_Drive->setIcon(PIC_RoundButton(QSize(160, 48), PicSign::Star, PicColour::Blue, "Local Drive").icon());
    rbtn_Local_Drive->setIconSize(QSize(160, 48));
    // Gives the dialog a valid drive from the start. The USB button does not change state here and
    // its signal is connected only later, so the drive slot is not called during construction.
    rbtn_Local_Drive->setChecked(true);
    const QFont f = font();
    // Two members have similar names: this one shows Open Report, while btn_OpenReport below shows
    // View Report. Each has its own slot, so take care which one is overridden.
    btn_OpenReportToContinue = RPT_Button(this, "btn_OpenReportToContinue", QRect(640, 55, 156, 86),
                                          PicSign::RightArrow, PicColour::Green, "Open Report", f);
    btn_CopyReport = RPT_Button(this, "btn_CopyReport", QRect(640, 145, 156, 86), PicSign::UpArrow, PicColour::Blue,
                                "Copy Report", f);
    btn_RenameReport = RPT_Button(this, "btn_RenameReport", QRect(640, 235, 156, 86), PicSign::Star,
                                  PicColour::Orange, "Rename Report", f);
    btn_DeleteReport = RPT_Button(this, "btn_DeleteReport", QRect(640, 325, 156, 86), PicSign::Cross, PicColour::Red,
                                  "Delete Report", f);
    btn_OpenReport = RPT_Button(this, "btn_OpenReport", QRect(640, 415, 156, 86), PicSign::RightArrow,
                                PicColour::Green, "View Report", f);
    btn_Exit = RPT_Button(this, "btn_Exit", QRect(640, 505, 156, 86), PicSign::LeftArrow, PicColour::Green, "Exit", f);
    applyFonts();

    connect(btn_OpenReport, &QPushButton::clicked, this, &frm_ManageReport::btn_OpenReport_Clicked);
    connect(btn_CopyReport, &QPushButton::clicked, this, &frm_ManageReport::btn_CopyReport_Clicked);
    connect(btn_RenameReport, &QPushButton::clicked, this, &frm_ManageReport::btn_RenameReport_Clicked);
    connect(btn_DeleteReport, &QPushButton::clicked, this, &frm_ManageReport::btn_DeleteReport_Clicked);
    connect(btn_Exit, &QPushButton::clicked, this, &frm_ManageReport::btn_Exit_Clicked);
    // Listening to one button is enough, because the two exclude each other. Choosing USB turns it
    // on and sends 2; choosing the local drive turns USB off and sends 0. Tapping the drive
    // already chosen changes nothing and sends nothing. The lambda calls the slot virtually, so an
    // override is reached.
    connect(rbtn_USB_Drive, &QRadioButton::toggled, this,
            [this](bool on) { rbut_DriveSelectionChanged(on ? 2 : 0); });
    connect(btn_OpenReportToContinue, &QPushButton::clicked, this,
            &frm_ManageReport::btn_OpenReportToContinue_Clicked);
}

void frm_ManageReport::applyFonts()
{
    // Covers the drive choice only. The six push buttons are not touched here and keep the font
    // they were given at creation when the application font changes.
    btng_ReportDestination->setFont(FORM_Font("Arial", 18, true));
    lbl_SelectDrive->setFont(FORM_Font("Helvetica", 20, false));
    for (QRadioButton* r : {rbtn_USB_Drive, rbtn_Local_Drive})
        r->setFont(FORM_Font("times", 19, false));
}

void frm_ManageReport::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ApplicationFontChange)
        applyFonts();
    QDialog::changeEvent(event);
}

void frm_ManageReport::btn_CopyReport_Clicked() { FORM_NotImplemented("frm_ManageReport::btn_CopyReport_Clicked()"); }
void frm_ManageReport::btn_DeleteReport_Clicked() { FORM_NotImplemented("frm_ManageReport::btn_DeleteReport_Clicked()"); }
void frm_ManageReport::btn_Exit_Clicked() { FORM_NotImplemented("frm_ManageReport::btn_Exit_Clicked()"); }
void frm_ManageReport::btn_OpenReportToContinue_Clicked()
{
    FORM_NotImplemented("frm_ManageReport::btn_OpenReportToContinue_Clicked()");
}
void frm_ManageReport::btn_OpenReport_Clicked() { FORM_NotImplemented("frm_ManageReport::btn_OpenReport_Clicked()"); }
void frm_ManageReport::btn_RenameReport_Clicked() { FORM_NotImplemented("frm_ManageReport::btn_RenameReport_Clicked()"); }
void frm_ManageReport::rbut_DriveSelectionChanged(int)
{
    FORM_NotImplemented("frm_ManageReport::rbut_DriveSelectionChanged(int)");
}
