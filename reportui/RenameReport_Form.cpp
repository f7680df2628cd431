/*
 * Shows a file name and lets the user replace it through the shared text keyboard. FileName and
 * its label change together in SetFileName(), and a typed name gets there only after its
 * characters have passed the test. UpdateButtons() must follow a change made while the dialog is
 * open; exec() calls it for the names set before.
 */
#include "reportui/RenameReport_Form.h"

#include "reportui/ReportUi.h"
#include "toolkit/DLabel.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>

RenameReport_Form::RenameReport_Form(QWidget* parent, const char* name, bool, unsigned int)
    : frm_RenameReport(parent, name, true)
{
    dlbl_FileName = FORM_Place<DLabel>(this, "Test", QRect(80, 140, 480, 50));
    dlbl_FileName->setFont(FORM_Font(font(), 24, true));
    dlbl_FileName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    FORM_BlankCursor(this, true);
    connect(dlbl_FileName, &DLabel::clicked, this, &RenameReport_Form::dlbl_FileName_Clicked);
}

void RenameReport_Form::SetOldFileName(const QString& name)
{
    OldFileName = name;
    lbl_From->setText("From: " + name);
    // Presets the new name with the old one. A caller that wants an empty field calls
    // SetFileName("") afterwards.
    SetFileName(name);
}

void RenameReport_Form::SetFileName(const QString& name)
{
    FileName = name;
    dlbl_FileName->setText(name);
}

void RenameReport_Form::SetPrompt(const QString& text) { lbl_Prompt->setText(text); }
void RenameReport_Form::SetPromptLine2(const QString& text) { lbl_From->setText(text); }
void RenameReport_Form::UpdateButtons() { PushButton1->setVisible(!FileName.isEmpty()); }

int RenameReport_Form::exec()
{
    UpdateButtons();
    return frm_RenameReport::exec();
}

void RenameReport_Form::dlbl_FileName_Clicked(QMouseEvent*)
{
    QString typed;
    if (!RPT_Keyboard("New File Name", FileName, &typed))
        return;
    // Every kept character is tested: the name is cut first.
    typed = typed.left(RENAME_MaxName);
    for (QChar c : typed) {
        if (!RPT_ValidNameChar(c)) {
            // The first bad character ends the entry, and FileName keeps its former value.
            MSGBOX_Show(MsgBox::Warning, "File Name Error", QString("File Name Error. File names can't contain '%1'").arg(c));
            UpdateButtons();
            return;
        }
    }
    SetFileName(typed);
    UpdateButtons();
}

void RenameReport_Form::btn_OK_Clicked()
{
    // accept() is reached only with a name, so a caller that gets 1 by this way finds FileName
    // filled.
    if (!FileName.isEmpty())
        accept();
    else
        QMessageBox::information(this, "Invalid file Name", "Please Enter The New File Name");
}

void RenameReport_Form::btn_Cancel_Clicked() { reject(); }
