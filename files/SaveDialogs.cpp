#include "files/SaveDialogs.h"

#include "files/FileTools.h"
#include "platform/FileOps.h"
#include "platform/Process.h"
#include "reports/Report_rpt.h"
#include "toolkit/DLabel.h"
#include "toolkit/MessageBoxes.h"

#include <QPushButton>
#include <QRadioButton>
#include <cstdio>

// ---- SaveFile2_Form ----

SaveFile2_Form::SaveFile2_Form(QWidget* parent, const char* name, bool, Qt::WindowFlags fl)
    : frm_SaveReport(parent, name ? name : "SaveFile2_Form", true, fl)
{
    setWindowTitle(QString());
    dlbl_FileName = addNameField(QRect(10, 140, 580, 40));
    SetFileName(QString());
    connect(dlbl_FileName, &DLabel::clicked, this, &SaveFile2_Form::dlbl_FileName_Clicked);
}

void SaveFile2_Form::SetFileName(const QString& name)
{
    FileName = name;
    dlbl_FileName->setText("File Name: " + name);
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
    if (rbtn_USB_Drive->isChecked()) {
        USB = true;
        accept();
    } else if (rbtn_Local_Drive->isChecked()) {
        USB = false;
        accept();
    }
}

void SaveFile2_Form::btn_Cancel_Clicked()
{
    reject();
}

void SaveFile2_Form::dlbl_FileName_Clicked(QMouseEvent*)
{
    QString name;
    const int rc = FILES_EnterFileName("File Name", FileName, true, &name);
    if (rc == FILENAME_CANCELLED)
        return;
    if (rc == FILENAME_TAKEN)
        SetFileName(name);
    UpdateButtons();
}

// ---- NameSaveFile_Form ----

NameSaveFile_Form::NameSaveFile_Form(QWidget* parent, const char* name, bool, Qt::WindowFlags fl)
    : frm_SaveReport(parent, name ? name : "NameSaveFile_Form", true, fl)
{
    dlbl_FileName = addNameField(QRect(10, 140, 500, 40));
    rbtn_Local_Drive->setChecked(true);
    SetFileName(QString());
    connect(dlbl_FileName, &DLabel::clicked, this, &NameSaveFile_Form::dlbl_FileName_Clicked);
}

void NameSaveFile_Form::SetFileName(const QString& name)
{
    FileName = name;
    dlbl_FileName->setText("File Name: " + name);
}

void NameSaveFile_Form::btn_OK_Clicked()
{
    USB = rbtn_USB_Drive->isChecked();
    accept();
}

void NameSaveFile_Form::btn_Cancel_Clicked()
{
    reject();
}

void NameSaveFile_Form::dlbl_FileName_Clicked(QMouseEvent*)
{
    QString name;
    if (FILES_EnterFileName("File Name", FileName, true, &name) == FILENAME_TAKEN)
        SetFileName(name);
}

// ---- SaveFile_Form ----

SaveFile_Form::SaveFile_Form(QWidget* parent, const char* name, bool, Qt::WindowFlags fl)
    : frm_SaveReport(parent, name ? name : "SaveFile_Form", true, fl)
{
    dlbl_FileName = addNameField(QRect(10, 140, 580, 40));
    SetFileName(QString());
    connect(dlbl_FileName, &DLabel::clicked, this, &SaveFile_Form::dlbl_FileName_Clicked);
}

void SaveFile_Form::SetFileName(const QString& name)
{
    FileName = name;
    dlbl_FileName->setText("File Name: " + name);
}

void SaveFile_Form::dlbl_FileName_Clicked(QMouseEvent*)
{
    // The name becomes part of paths under "/pim/reports/" and "/udisk/", so
    // it is tested like every other file name.
    QString name;
    if (FILES_EnterFileName("File Name", FileName, true, &name) == FILENAME_TAKEN)
        SetFileName(name);
}

void SaveFile_Form::btn_OK_Clicked()
{
    if (FileName.isEmpty()) {
        FILES_Information(this, "Invalid file Name", "Please enter the file name, then save");
        return;
    }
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
    if (Gp_Report)
        Gp_Report->SaveNative("/pim/reports/" + FileName);
    const std::string program = "/pim/bin/PDFRep";
    const std::string native = ("/pim/reports/" + FileName + ".native").toStdString();
    const std::string pdf = ("/udisk/" + FileName + ".pdf").toStdString();
    std::printf("Executing: %s %s %s\n", program.c_str(), native.c_str(), pdf.c_str());
    platform::runProcess(program, {"PDFRep", native, pdf});
    return true;
}

bool SaveFile_Form::saveLocal()
{
    const QString html = "/pim/reports/" + FileName + ".html";
    if (platform::fileExists(html.toStdString())) {
        const QString question = "\"" + FileName + "\"" + " Allready exists " + "\nDo you want to overwrite?";
        if (MSGBOX_Show(MsgBox::Question, "Confirm Overwrite Report", question) != 1)
            return false;
    }
    if (Gp_Report)
        Gp_Report->SaveNative("/pim/reports/" + FileName);
    if (platform::writeFile(html.toStdString(), HTML.toStdString()) != platform::FILEOP_OK) {
        FILES_Information(this, "Error !!! ", "Error !!! Can't Write to file");
        return false;
    }
    return true;
}

void SaveFile_Form::btn_Cancel_Clicked()
{
    reject();
}
