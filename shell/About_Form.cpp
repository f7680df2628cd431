/*
 * Turns the plain box into the one shown to the user: it hides the status button and copies the
 * serial number, version and hardware data into the value labels just before the modal run.
 */
#include "shell/About_Form.h"

#include "core/Global.h"
#include "foundation/Version.h"
#include "instrument/Hardware.h"
#include "toolkit/FormTools.h"

#include <QLabel>
#include <QPushButton>

About_Form::About_Form(QWidget* parent, const char* name, bool, Qt::WindowFlags)
    : AboutBox(parent, name, true, {})
{
    // A child hidden explicitly stays hidden when the dialog is shown.
    btn_WS_Status->hide();
    FORM_BlankCursor(this, true);
}

int About_Form::exec()
{
    char version[32];
    char built[32];
    lbl_SN->setText(QString::fromStdString(G_SN));
    // Both markers are replaced in one pass, so a percent sign in the version text is not taken
    // for a marker.
    lbl_SWRev->setText(QString("%1 (%2)").arg(VER_GetVersionString(version), Ver_GetBuildDate(built)));
    lbl_Freq->setText(QString::fromStdString(Gp_Hardware->Model));
    lbl_FWRev->setText(QString::fromStdString(Gp_Hardware->FirmwareRev));
    lbl_CalDate->setText(Gp_Hardware->GetCalDateString());
    lbl_CalDueDate->setText(Gp_Hardware->GetCalDueDateString());
    lbl_HardareID->setText(QString::number(Gp_Hardware->HardwareID));
    return AboutBox::exec();
}
