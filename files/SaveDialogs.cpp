/*
 * Runs three save dialogs on a common base that holds the file name and its tap field. A keyboard
 * entry that is taken goes through SetFileName(), which keeps the stored name and the label equal.
 * OK is where they differ: two dialogs only record the name and the drive for the caller, while
 * SaveFile_Form writes the report itself and closes only when that succeeded.
 */
#include "files/SaveDialogs.h"

#include "files/FileTools.h"
#include "platform/FileOps.h"
#include "platform/Process.h"
#include "reports/ReportPrograms.h"
#include "reports/Report_rpt.h"
#include "toolkit/DLabel.h"
#include "toolkit/MessageBoxes.h"

#include <QPushButton>
#include <QRadioButton>
#include <cstdio>

// ---- NamedSaveForm ----

NamedSaveForm::NamedSaveForm(QWidget* parent, const char* name, const char* fallback, Qt::WindowFlags fl,
                             const QRect& field)
    : frm_SaveReport(parent, name ? name : fallback, true, fl)
{
    dlbl_FileName = addNameField(field);
    // Writes to the label, so addNameField() must have run before; an empty name leaves just the
    // prefix showing.
    SetFileName(QString());
    connect(dlbl_FileName, &DLabel::clicked, this, &NamedSaveForm::dlbl_FileName_Clicked);
}

void NamedSaveForm::SetFileName(const QString& name)
{
    FileName = name;
    dlbl_FileName->setText("File Name: " + name);
}

void NamedSaveForm::btn_Cancel_Clicked()
{
    reject();
}

void NamedSaveForm::dlbl_FileName_Clicked(QMouseEvent*)
{
    // The name becomes part of a path, so every dialog tests it.
    QString name;
    const int rc = FILES_EnterFileName("File Name", FileName, true, &name);
    if (rc == FILENAME_TAKEN)
        SetFileName(name);
    // Called after the name is stored, so an override that reads FileName sees the new one; after
    // a refused entry it sees the old one.
    if (rc != FILENAME_CANCELLED)
        nameEntered();
}

// ---- SaveFile2_Form ----

SaveFile2_Form::SaveFile2_Form(QWidget* parent, const char* name, bool, Qt::WindowFlags fl)
    : NamedSaveForm(parent, name, "SaveFile2_Form", fl, QRect(10, 140, 580, 40))
{
    setWindowTitle(QString());
}

void SaveFile2_Form::UpdateButtons()
{
    btn_OK->setVisible(!FileName.isEmpty());
}

int SaveFile2_Form::exec()
{
    UpdateButtons();
    return QDialog::exec() == QDialog::Accepted ? 1 : 0;
}

void SaveFile2_Form::show()
{
    UpdateButtons();
    QDialog::show();
}

void SaveFile2_Form::btn_OK_Clicked()
{
    if (FileName.isEmpty()) {
        FILES_Information(this, "Invalid file Name", "Please enter the file name, then save");
        return;
    }
    // USB is set before accept() ends the loop. Cancel does not pass here, so USB then keeps what
    // the caller preset. With neither drive checked the dialog stays open.
    if (rbtn_USB_Drive->isChecked()) {
        USB = true;
        accept();
    } else if (rbtn_Local_Drive->isChecked()) {
        USB = false;
        accept();
    }
}

// ---- NameSaveFile_Form ----

NameSaveFile_Form::NameSaveFile_Form(QWidget* parent, const char* name, bool, Qt::WindowFlags fl)
    : NamedSaveForm(parent, name, "NameSaveFile_Form", fl, QRect(10, 140, 500, 40))
{
}

void NameSaveFile_Form::btn_OK_Clicked()
{
    // An empty or all-blank name would give a hidden file the list never shows.
    if (FileName.trimmed().isEmpty()) {
        MSGBOX_Show(MsgBox::Warning, "Invalid file Name", "Please enter the file name, then save");
        return;
    }
    // Only the test above trims: a name such as " run" passes and FileName keeps its leading
    // blank.
    USB = rbtn_USB_Drive->isChecked();
    accept();
}

// ---- SaveFile_Form ----

SaveFile_Form::SaveFile_Form(QWidget* parent, const char* name, bool, Qt::WindowFlags fl)
    : NamedSaveForm(parent, name, "SaveFile_Form", fl, QRect(10, 140, 580, 40))
{
}

void SaveFile_Form::btn_OK_Clicked()
{
    if (FileName.isEmpty()) {
        FILES_Information(this, "Invalid file Name", "Please enter the file name, then save");
        return;
    }
    // Tested here as well because SetFileName() stores a name unchecked; a null character means
    // that no bad one was found.
    const QChar bad = FILES_InvalidFileNameChar(FileName);
    if (!bad.isNull()) {
        FILES_FileNameErrorBox(bad);
        return;
    }
    if (rbtn_USB_Drive->isChecked() ? saveToUSB() : saveLocal())
        accept();
}

bool SaveFile_Form::saveToUSB()
{
    // SaveNative() gets the path without an extension, the converter the same path with one:
    // "Run1" is read from "/pim/reports/Run1.native" and becomes "/udisk/Run1.pdf".
    if (Gp_Report)
        Gp_Report->SaveNative("/pim/reports/" + FileName);
    const std::string native = ("/pim/reports/" + FileName + ".native").toStdString();
    const std::string pdf = ("/udisk/" + FileName + ".pdf").toStdString();
    std::printf("Executing: %s %s %s\n", RPT_PDFRep, native.c_str(), pdf.c_str());
    // A converter that ends, however it ends, completes the save. One stopped
    // past its time has made no PDF: the save fails as a report menu's does,
    // and the dialog stays.
    if (RPT_RunPDFRep({"PDFRep", native, pdf}) == platform::PROCESS_TIMED_OUT) {
        MSGBOX_Show(MsgBox::Warning, "Save Report", "Report not saved");
        return false;
    }
    return true;
}

bool SaveFile_Form::saveLocal()
{
    const QString html = "/pim/reports/" + FileName + ".html";
    // Asked before anything is written, so declining leaves the existing files as they were and
    // the dialog open for another name.
    if (platform::fileExists(html.toStdString())) {
        const QString question = "\"" + FileName + "\"" + " Allready exists " + "\nDo you want to overwrite?";
        if (MSGBOX_Show(MsgBox::Question, "Confirm Overwrite Report", question) != 1)
            return false;
    }
    if (Gp_Report)
        Gp_Report->SaveNative("/pim/reports/" + FileName);
    // A native report saved just above stays on disk when this write fails.
    if (platform::writeFile(html.toStdString(), HTML.toStdString()) != platform::FILEOP_OK) {
        FILES_Information(this, "Error !!! ", "Error !!! Can't Write to file");
        return false;
    }
    return true;
}

