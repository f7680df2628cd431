// The software update dialog's form: the title and the Back, Install and
// Delete picture buttons. SoftwareUpdate_Form adds the list and the actions.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class frm_SoftwareUpdate : public QDialog {
    Q_OBJECT
public:
    explicit frm_SoftwareUpdate(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                Qt::WindowFlags fl = {});

    QLabel* lbl1 = nullptr;
    QPushButton* btn_Exit = nullptr;
    QPushButton* btn_InstallSW = nullptr;
    QPushButton* btn_DeleteSW = nullptr;

public slots:
    virtual void InstallSoftware();
    virtual void DeleteSoftware();

protected:
    void changeEvent(QEvent* e) override;
};
