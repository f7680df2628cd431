// Generated form of the receiver bandwidth dialog "Rx Band Width": the
// capture time of 1 to 64 ms as an exclusive group, OK, Default and Cancel.
#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frm_RxBandWidth : public QDialog {
    Q_OBJECT
public:
    explicit frm_RxBandWidth(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                             Qt::WindowFlags fl = {});

    QPushButton* btn_Cancel;
    QPushButton* btn_Default;
    QPushButton* btn_OK;
    QLabel* lbl_PowerTimer;
    QGroupBox* btngrp_NOS;
    QButtonGroup* btngrp_NOS_Buttons;
    QRadioButton* rb_NOS_64K;
    QRadioButton* rb_NOS_32K;
    QRadioButton* rb_NOS_16K;
    QRadioButton* rb_NOS_8K;
    QRadioButton* rb_NOS_4K;
    QRadioButton* rb_NOS_2K;
    QRadioButton* rb_NOS_1K;

public slots:
    virtual void SetToDefault();
    virtual void TimeChanged(int);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
