#include "reportui/RenameReport_Form.h"

#include "toolkit/FormTools.h"
#include "toolkit/MessageBoxes.h"

#include <QLabel>
#include <QPushButton>

RenameReport_Form::RenameReport_Form(QWidget* parent, const char* name, bool, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    FORM_SetupDialog(this, name, "RenameReport", true, QSize(565, 325), false, "Rename", Qt::white);
    QFont bold = FORM_Font("times", 24, true);
    lbl_Prompt = FORM_Place<QLabel>(this, "lbl_Prompt", QRect(5, 10, 555, 41));
    lbl_Prompt->setText("Rename Report");
    lbl_Prompt->setAlignment(Qt::AlignCenter);
    lbl_From = FORM_Place<QLabel>(this, "lbl_From", QRect(10, 70, 550, 41));
    lbl_From->setText("From:");
    QLabel* to = FORM_Place<QLabel>(this, "lbl_From_2", QRect(10, 140, 60, 41));
    to->setText("To:");
    lbl_FileName = FORM_Place<QLabel>(this, "Test", QRect(80, 140, 480, 50));
    for (QLabel* l : {lbl_Prompt, lbl_From, to, lbl_FileName})
        l->setFont(bold);
    QFont font = FORM_Font("times", 25, false);
    PushButton1 = FORM_PictureButton(this, "PushButton1", QRect(45, 220, 100, 100), MSGBOX_OKPicture(), font);
    PushButton1_2 = FORM_PictureButton(this, "PushButton1_2", QRect(425, 220, 100, 100), MSGBOX_CancelPicture(), font);
    connect(PushButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(PushButton1_2, &QPushButton::clicked, this, &QDialog::reject);
    FORM_IgnoreEscape(this);
    FORM_BlankCursor(this, true);
}

void RenameReport_Form::SetOldFileName(const QString& name)
{
    OldFileName = name;
    lbl_From->setText("From: " + name);
    SetFileName(name);
}

void RenameReport_Form::SetFileName(const QString& name)
{
    FileName = name;
    lbl_FileName->setText(name);
}

void RenameReport_Form::SetPrompt(const QString& text) { lbl_Prompt->setText(text); }

void RenameReport_Form::SetPromptLine2(const QString& text) { lbl_From->setText(text); }

int RenameReport_Form::exec()
{
    PushButton1->setVisible(!FileName.isEmpty());
    return QDialog::exec() == QDialog::Accepted ? 1 : 0;
}
