// The small modal dialog that asks for a file name: the new name of a report
// or snapshot, or the name under which a changed active report is kept. It
// touches no file: after an accepted exec() the caller reads FileName.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

class RenameReport_Form : public QDialog {
    Q_OBJECT
public:
    // Modal whatever modality the caller asks for.
    explicit RenameReport_Form(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                               Qt::WindowFlags flags = {});

    // "From: " and the name on the second line; the name is also proposed.
    void SetOldFileName(const QString& name);
    void SetFileName(const QString& name);
    void SetPrompt(const QString& text);
    // The second line (it shares the label of the "From: " line).
    void SetPromptLine2(const QString& text);

    // Returns 1 after OK, 0 after Cancel.
    int exec() override;

    QString FileName;
    QString OldFileName;

    QLabel* lbl_Prompt;
    QLabel* lbl_From;
    QLabel* lbl_FileName;
    QPushButton* PushButton1;    // OK
    QPushButton* PushButton1_2;  // Cancel
};
