/*
 * Lets the user choose a label from the labels file and edit a comment. The constructor loads the
 * list; exec() then shows the caller's values, and Done() reads the current row and the check box
 * back into Label and Hidden before it accepts. Comment changes as soon as the keyboard is
 * accepted, so the caller must use the values only after a result of 1.
 */
#include "reportui/EditTestInfo_Form.h"

#include "reportui/LabelsFile.h"
#include "reportui/ReportUi.h"
#include "toolkit/DLabel.h"
#include "toolkit/DListBox.h"
#include "toolkit/FormTools.h"

#include <QCheckBox>
#include <QPushButton>
#include <cstdio>

EditTestInfo_Form::EditTestInfo_Form(QWidget* parent, const char* name, bool, unsigned int)
    : frm_EditTestInfo(parent, name, true, Qt::Dialog | Qt::FramelessWindowHint)
{
    chk_Deleted->hide();
    btn_EditLabel->hide();
    FORM_BlankCursor(this, true);
    lst_LabelList = FORM_Place<DListBox>(this, "LabelList", QRect(10, 100, 615, 425));
    lst_LabelList->setFont(FORM_Font("times", 25, false));
    lbl_Comment = FORM_Place<DLabel>(this, "comment", QRect(185, 535, 440, 50));
    lbl_Comment->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lbl_Comment->setText(Comment);
    FORM_BlankCursor(lst_LabelList, true);
    FORM_BlankCursor(lbl_Comment, true);
    connect(lbl_Comment, &DLabel::clicked, this, &EditTestInfo_Form::Comment_Clicked);
    LoadLabels();
}

void EditTestInfo_Form::LoadLabels() { LABELS_LoadInto(lst_LabelList); }
void EditTestInfo_Form::SaveLabels() { LABELS_SaveFrom(lst_LabelList); }
void EditTestInfo_Form::AddLabel() { LABELS_Add(lst_LabelList); }
void EditTestInfo_Form::EditLabel() { LABELS_EditCurrent(lst_LabelList); }
// This closes the dialog with 0 and removes no label.
void EditTestInfo_Form::DeletLabel() { reject(); }

int EditTestInfo_Form::FindLabelID()
{
    const int n = lst_LabelList->count();
    std::printf("EditTestInfo_Form::FindLabelID(): NumberOfLabels = %d\n", n);
    for (int row = 0; row < n; ++row)
        if (lst_LabelList->item(row)->text() == Label)
            return row;
    return -1;
}

int EditTestInfo_Form::exec()
{
    lbl_Comment->setText(Comment);
    // The box is hidden and only carries the value through to Done(): 1 comes back as 1, any other
    // value as 0.
    chk_Deleted->setChecked(Hidden == 1);
    if (Label.isEmpty())
        Label = "NONE";
    int row = FindLabelID();
    if (row < 0) {
        // The row goes into the widget only. With five labels in the list it becomes row 5, which
        // the second search finds. A later Add Label saves the whole list, this row included.
        lst_LabelList->addItem(Label);
        row = FindLabelID();
    }
    if (row < 0) {
        std::printf("EditTestInfo_Form::exec(): Error can't find lable\n");
    } else {
        lst_LabelList->setCurrentRow(row);
        lst_LabelList->scrollToItem(lst_LabelList->currentItem());
    }
    return frm_EditTestInfo::exec();
}

void EditTestInfo_Form::Done()
{
    // Without a selected row the label stays as it came in.
    if (QListWidgetItem* item = lst_LabelList->currentItem())
        Label = item->text();
    Hidden = chk_Deleted->isChecked() ? 1 : 0;
    std::printf("EditTestInfo_Form::Done(): Label = %s\n", Label.toUtf8().constData());
    accept();
}

void EditTestInfo_Form::Comment_Clicked(QMouseEvent*)
{
    if (RPT_Keyboard("Comment", Comment, &Comment))
        lbl_Comment->setText(Comment);
}
