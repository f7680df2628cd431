// The report editor's test information editor: the label of one test or
// reading, picked from the labels file (which may be added to), and its
// comment. The caller fills Label, Comment and Hidden, runs exec() and reads
// them back when it returned 1.
#pragma once

#include "reportui/frm_EditTestInfo.h"

#include <QMouseEvent>
#include <QString>

class DLabel;
class DListBox;

class EditTestInfo_Form : public frm_EditTestInfo {
    Q_OBJECT
public:
    explicit EditTestInfo_Form(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                               unsigned int flags = 0);

    DListBox* lst_LabelList;
    DLabel* lbl_Comment;
    QString Label;
    QString Comment;
    int Hidden = 0;

    void LoadLabels();
    void SaveLabels();
    // The first row whose text equals Label exactly, or -1.
    int FindLabelID();

public slots:
    void AddLabel() override;
    void EditLabel() override;
    void Done() override;
    // Shows the values, selects the label (an empty one as "NONE", one
    // missing from the list appended) and runs the dialog: 1 after OK.
    virtual int exec() override;
    virtual void DeletLabel();
    virtual void Comment_Clicked(QMouseEvent* e);
};
