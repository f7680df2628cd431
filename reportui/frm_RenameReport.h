// Generated form of the rename and name dialog: two prompt lines, "To:", OK
// and Cancel. RenameReport_Form holds the behaviour.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class frm_RenameReport : public QDialog {
    Q_OBJECT
public:
    explicit frm_RenameReport(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                              Qt::WindowFlags fl = {});

    QLabel* lbl_Prompt;
    QLabel* lbl_From;
    QLabel* lbl_From_2;
    QPushButton* PushButton1;
    QPushButton* PushButton1_2;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
