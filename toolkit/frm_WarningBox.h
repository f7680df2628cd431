// Question box with OK and Cancel: exec() returns 1 for OK, 0 for Cancel.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class frm_WarningBox : public QDialog {
    Q_OBJECT
public:
    explicit frm_WarningBox(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                            Qt::WindowFlags fl = {});

    QLabel* plbl_Warning;
    QLabel* lbl_Message;
    QPushButton* btn_Cancel;
    QPushButton* btn_OK;
};
