// Generated form of the hardware test panel: frequency and power buttons,
// tone switches and the live readings. Hardware_From holds the behaviour.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

class frm_Hardware : public QWidget {
    Q_OBJECT
public:
    explicit frm_Hardware(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    QPushButton* btn_F1;
    QPushButton* btn_F2;
    QPushButton* btn_Rx_Freq;
    QPushButton* btn_P1;
    QPushButton* btn_P2;
    QPushButton* btn_TxPower;
    QCheckBox* chk_F1_OnOff;
    QCheckBox* chk_F2_OnOff;
    QCheckBox* chk_TX_OnOff;
    QCheckBox* chk_RSSI;
    QCheckBox* chk_FWD;
    QCheckBox* chk_RLOSS;
    QLabel* lbl_RSSI;
    QLabel* lbl_FWD_Power;
    QLabel* lbl_RLoss;
    QPushButton* PushButton19;

public slots:
    virtual void btn_Exit_Clicked();
    virtual void btn_SetF1_Clicked();
    virtual void btn_SetF2_Clicked();
    virtual void btn_SetRxFreq_Clicked();
    virtual void btn_SetTxPower();
    virtual void chk_F1_OnOff_Changed();
    virtual void chk_F2_OnOff_Changed();
    virtual void chk_TxOnOff_Changed(int state);
};
