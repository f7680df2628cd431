// Warning box with OK: exec() returns 1.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class frm_WarningOK : public QDialog {
    Q_OBJECT
public:
    explicit frm_WarningOK(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                           Qt::WindowFlags fl = {});

    QLabel* plbl_Warning;
    QPushButton* btn_OK;
    // Starts with the missing USB disk text; callers can use setText() before exec() to show
    // another warning.
    QLabel* lbl_Message;
};
