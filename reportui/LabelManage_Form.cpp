/*
 * Shows the labels file in a list and passes each button to the shared label functions, which
 * change the list widget first and then write all its rows to the file.
 */
#include "reportui/LabelManage_Form.h"

#include "reportui/LabelsFile.h"
#include "toolkit/DListBox.h"
#include "toolkit/FormTools.h"

LabelManage_Form::LabelManage_Form(QWidget* parent, const char* name, bool, unsigned int)
    : frm_ManageLabel(parent, name, true, Qt::Dialog | Qt::FramelessWindowHint)
{
    FORM_BlankCursor(this, true);
    lst_LabelList = FORM_Place<DListBox>(this, "LabelList", QRect(10, 60, 615, 531));
    lst_LabelList->setFont(FORM_Font("times", 25, false));
    // The list widget must exist before it is loaded.
    LoadLabels();
}

void LabelManage_Form::LoadLabels() { LABELS_LoadInto(lst_LabelList); }
void LabelManage_Form::SaveLabels() { LABELS_SaveFrom(lst_LabelList); }
void LabelManage_Form::btn_AddLabel_Clicked() { LABELS_Add(lst_LabelList); }
void LabelManage_Form::btn_EditLabel_Clicked() { LABELS_EditCurrent(lst_LabelList); }
void LabelManage_Form::btn_DeleteLabel_Clicked() { LABELS_DeleteCurrent(lst_LabelList); }
