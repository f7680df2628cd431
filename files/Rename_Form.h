// The rename dialog of set-up files: shows the present name and asks for a
// new one on the text keyboard. The caller reads FileName after exec()
// returned 1; OK without a change gives the old name back.
#pragma once

#include <QDialog>
#include <QString>

class DLabel;
class QLabel;
#include <QMouseEvent>
class QPushButton;

class frm_Rename : public QDialog {
    Q_OBJECT
public:
    explicit frm_Rename(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                        Qt::WindowFlags fl = {});

    QLabel* lbl_Prompt;
    QLabel* lbl_From;
    QLabel* lbl_From_2;
    QPushButton* btn_OK;
    QPushButton* btn_Cancel;
};

class Rename_Form : public frm_Rename {
    Q_OBJECT
public:
    // Always modal.
    explicit Rename_Form(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                         Qt::WindowFlags fl = {});

    void SetOldFileName(const QString& name);
    void SetPrompt(const QString& prompt);
    void SetPromptLine2(const QString& text);

    QString OldFileName;
    QString FileName;
    DLabel* dlbl_FileName;

public slots:
    void dlbl_FileName_Clicked(QMouseEvent* e);
    // Refuses an empty new name ("Invalid file Name"), else accepts. No
    // button reaches it: OK accepts at once.
    void btn_OK_Clicked();
};
