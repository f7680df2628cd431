// The label manager of the configuration menu: the labels file as a list
// with Add, Edit and Delete Label, each change written to the file at once.
#pragma once

#include "reportui/frm_ManageLabel.h"

class DListBox;

class LabelManage_Form : public frm_ManageLabel {
    Q_OBJECT
public:
    explicit LabelManage_Form(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                              unsigned int flags = 0);

    // Lies over the preset list, which is never seen.
    DListBox* lst_LabelList;

    void LoadLabels();
    void SaveLabels();

public slots:
    void btn_AddLabel_Clicked() override;
    void btn_DeleteLabel_Clicked() override;
    void btn_EditLabel_Clicked() override;
};
