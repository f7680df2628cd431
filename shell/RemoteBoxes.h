// The box shown while the external remote-mode program runs: "In Remote
// Mode" and one Exit picture that closes it (rejected).
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class frm_InRemoteMode : public QDialog {
    Q_OBJECT
public:
    explicit frm_InRemoteMode(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                              Qt::WindowFlags fl = {});

    QPushButton* btn_OK = nullptr;
    QLabel* lbl_Message = nullptr;

protected:
    void changeEvent(QEvent* e) override;
};
