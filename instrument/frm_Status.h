// Generated form of the status and alarms screen: builds the widgets; the
// slots only report that they are not implemented (Status_Form holds the
// behaviour).
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

class StatusForm : public QDialog {
    Q_OBJECT
public:
    explicit StatusForm(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                        Qt::WindowFlags fl = {});

    QLabel* lbl_2_2;
    QLabel* lbl_2;
    QLabel* lbl_PA1_Temp;
    QLabel* lbl_3;
    QLabel* lbl_PA2_Temp;
    QLabel* lbl_4_2_2_3_2;
    QLabel* lbl_BattCharge;
    QLabel* lbl_4;
    QLabel* lbl_TX1_PLL;
    QLabel* lbl_4_2;
    QLabel* lbl_TX2_PLL;
    QLabel* lbl_4_2_2;
    QLabel* lbl_RxPLL;
    QLabel* lbl_4_2_2_3;
    QLabel* lbl_Voltage;
    QLabel* lbl_4_2_2_2;
    QLabel* lbl_Alarms;
    QLabel* lbl_4_2_2_2_2;
    QSpinBox* slid_Brightness;
    QPushButton* btn_GPS_Status;
    QPushButton* PushButton30;

public slots:
    virtual void GPS_Status_Clicked();
    virtual void slid_BrightnessChanged();
};
