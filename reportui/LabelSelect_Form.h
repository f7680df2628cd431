// The test label chooser run by every recording: a label from the labels
// file (the list may be added to), a comment, and a new sector on demand.
// After OK, Label and Comment hold the choice ("None" gives an empty label).
#pragma once

#include "reportui/frm_LabelSelect.h"

#include <QString>

#include <string>

class DLabel;
class DListBox;
#include <QMouseEvent>

class LabelSelect_Form : public frm_LabelSelect {
    Q_OBJECT
public:
    explicit LabelSelect_Form(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                              unsigned int flags = 0);

    DListBox* lst_LabelList;
    DLabel* lbl_Comment;
    QString Label;
    QString Comment;

    void LoadLabels();
    void SaveLabels();

public slots:
    void AddLabel() override;
    void DeletLabel() override;
    void Done() override;
    void EditLabel() override;
    void NewSector() override;
    virtual void Comment_Clicked(QMouseEvent* e);
};

// The dialogs of a recording: the site dialog when the active report has no
// site information and the sector dialog when it has no sector (their answers
// are not examined), then the label dialog. 1 with the label and comment, 0
// when the label dialog was cancelled.
int LABEL_AskForRecording(std::string* label, std::string* comment);
