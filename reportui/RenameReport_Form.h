// The name dialog: asks for a file name (a report's or a snapshot's new
// name, or the name to save a changed active report under). Every typed name
// is cut to 99 characters and tested against the valid file-name characters;
// OK shows only while the name is not empty. The dialog touches no file: the
// caller reads FileName after exec() returned 1.
#pragma once

#include "reportui/frm_RenameReport.h"

#include <QString>

class DLabel;
#include <QMouseEvent>

class RenameReport_Form : public frm_RenameReport {
    Q_OBJECT
public:
    explicit RenameReport_Form(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                               unsigned int flags = 0);

    QString FileName;
    QString OldFileName;
    DLabel* dlbl_FileName;

    void SetOldFileName(const QString& name);
    void SetFileName(const QString& name);
    void SetPrompt(const QString& text);
    void SetPromptLine2(const QString& text);
    void UpdateButtons();
    QString GetFileName() { return QString(); }

public slots:
    virtual int exec() override;
    virtual void dlbl_FileName_Clicked(QMouseEvent* e);
    virtual void btn_OK_Clicked();
    virtual void btn_Cancel_Clicked();
};

// Longest name typed into the dialog.
constexpr int RENAME_MaxName = 99;
