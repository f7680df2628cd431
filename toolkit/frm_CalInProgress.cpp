/*
 * Builds a notice with no button and no slot of its own; the code that uses it works through the
 * public widget pointers.
 */
#include "toolkit/frm_CalInProgress.h"

#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QLabel>
#include <QProgressBar>

frm_CalInProgress::frm_CalInProgress(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_CalInProgress", modal, QSize(585, 128), false, "Progress",
                     QColor(240, 240, 240));
    setFont(FORM_Font("times", 25, false));
    pbar_Progress = new QProgressBar(this);
    pbar_Progress->setObjectName("pbar_Progress");
    pbar_Progress->setGeometry(55, 210, 395, 40);
    pbar_Progress->setValue(50);
    lbl_Message = MSGBOX_MessageLabel(this, QRect(0, 20, 580, 90), FORM_Font("Helvetica", 24, true), "TextLabel1");
    // A cursor set on the label itself takes precedence over the one it would inherit from the
    // dialog.
    lbl_Message->setCursor(Qt::BlankCursor);
    MSGBOX_Install(this, true);
}
