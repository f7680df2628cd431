// Information box with OK. Its OK button rejects, so exec() returns 0.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class frm_MessageOK : public QDialog {
    Q_OBJECT
public:
    explicit frm_MessageOK(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                           Qt::WindowFlags fl = {});

    QPushButton* btn_OK;
    QLabel* lbl_Message;
};
