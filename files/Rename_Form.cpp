/*
 * Builds a modal prompt with an old name, a tap field for the new one, and OK and Cancel picture
 * buttons. The caller sets the old name first, which also seeds the new one, then runs the dialog.
 * A tap on the field opens the text keyboard, and a name it takes replaces FileName. Both buttons
 * end the dialog directly and leave FileName as it stands, so the caller must test the result
 * before using it.
 */
#include "files/Rename_Form.h"

#include "files/FileTools.h"
#include "toolkit/DLabel.h"
#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QLabel>
#include <QPushButton>

frm_Rename::frm_Rename(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    FORM_SetupDialog(this, name, "frm_Rename", modal, QSize(455, 325), false, "Rename", QColor(235, 235, 235));
    setCursor(Qt::ArrowCursor);
    auto label = [this](const char* n, const QString& text, const QRect& r, Qt::Alignment a) {
        auto* l = FORM_Place<QLabel>(this, n, r);
        l->setText(text);
        l->setFont(FORM_Font("helvetica", 24, true));
        l->setAlignment(a);
        return l;
    };
    lbl_Prompt = label("lbl_Prompt", "Rename Report", QRect(5, 10, 465, 41), Qt::AlignCenter);
    lbl_From = label("lbl_From", "From:", QRect(10, 70, 440, 41), Qt::AlignLeft | Qt::AlignVCenter);
    lbl_From_2 = label("lbl_From_2", "To:", QRect(10, 140, 60, 41), Qt::AlignLeft | Qt::AlignVCenter);
    btn_OK = FORM_PictureButton(this, "btn_OK", QRect(45, 220, 100, 100), MSGBOX_OKPicture(),
                                FORM_Font("times", 25, false));
    btn_Cancel = FORM_PictureButton(this, "btn_Cancel", QRect(315, 220, 100, 100), MSGBOX_CancelPicture(),
                                    FORM_Font("times", 25, false));
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

Rename_Form::Rename_Form(QWidget* parent, const char* name, bool, Qt::WindowFlags fl)
    : frm_Rename(parent, name ? name : "Rename_Form", true, fl)
{
    // FileName is still empty while the field shows "Test"; SetOldFileName() fills both.
    dlbl_FileName = new DLabel(this, "Test");
    dlbl_FileName->setGeometry(80, 140, 480, 50);
    dlbl_FileName->setFont(FORM_Font("times", 25, false));
    FORM_BlankCursor(this, true);
    connect(dlbl_FileName, &DLabel::clicked, this, &Rename_Form::dlbl_FileName_Clicked);
}

void Rename_Form::SetOldFileName(const QString& name)
{
    OldFileName = name;
    FileName = name;
    lbl_From->setText("From: " + name);
    dlbl_FileName->setText(name);
}

void Rename_Form::SetPrompt(const QString& prompt)
{
    lbl_Prompt->setText(prompt);
}

void Rename_Form::SetPromptLine2(const QString& text)
{
    // Shares lbl_From with SetOldFileName(), so whichever of the two is called last is what shows.
    lbl_From->setText(text);
}

void Rename_Form::dlbl_FileName_Clicked(QMouseEvent*)
{
    QString name;
    // The entry goes into a local first, so a cancelled or refused one leaves both FileName and
    // the field unchanged.
    if (FILES_EnterFileName("New File Name", FileName, true, &name) == FILENAME_TAKEN) {
        FileName = name;
        dlbl_FileName->setText(name);
    }
}

void Rename_Form::btn_OK_Clicked()
{
    if (FileName.isEmpty()) {
        FILES_Information(this, "Invalid file Name", "Please Enter The New File Name");
        return;
    }
    accept();
}
