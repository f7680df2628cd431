// Form of the progress box with a Cancel button.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class frm_MessageWithCancelButton : public QDialog {
    Q_OBJECT
public:
    explicit frm_MessageWithCancelButton(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                         Qt::WindowFlags fl = {});

    QLabel* lbl_Message;
    QProgressBar* pbar_Progress;
    QPushButton* btn_Cancel;

public slots:
    // Connected to btn_Cancel in the constructor. An override is reached through that connection
    // and must close the dialog itself if cancelling is to end it.
    virtual void Cancel();
};
