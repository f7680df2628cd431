// Generated form of the live PIM and return-loss screen: the transmit group
// with the tone and power buttons, On and Off in one place, the IM button,
// the transmitter, minimum, maximum and return-loss labels, and the picture
// buttons down the right side.
#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

class frm_LiveIM : public QWidget {
    Q_OBJECT
public:
    explicit frm_LiveIM(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    QGroupBox* grp_Tx;
    QLabel* lbl_1;
    QLabel* TextLabel3_3;
    QPushButton* btn_F1;
    QPushButton* btn_P1;
    QPushButton* btn_P2;
    QPushButton* btn_F2;
    QLabel* TextLabel3_3_2;
    QLabel* lbl_2;
    QPushButton* btn_On;
    QPushButton* btn_Off;
    QLabel* lbl_MaxIM;
    QPushButton* btn_IM;
    QLabel* lbl_RF_Sate;
    QLabel* lbl_;
    QLabel* lbl_RLoss;
    QLabel* lbl_MinIM;
    QPushButton* btn_RecoredMeasurment;
    QPushButton* btn_SingleFreq_Gen_Report;
    QPushButton* btn_DisplayPIMvsTime;
    QPushButton* btn_Load_Save;
    QPushButton* btn_SingleFreq_Exit;

public slots:
    virtual void Calibrate();
    virtual void LoadSaveSetting();
    virtual void RecoredReading();
    virtual void SetF1();
    virtual void SetF2();
    virtual void SetIM();
    virtual void SetP1();
    virtual void SetP2();
    virtual void btn_DisplayPIMvsTime_Clicked();
    virtual void btn_Exit_Clicked();
    virtual void btn_Off_Clicked();
    virtual void btn_OnOff(bool on);
    virtual void btn_On_Clicked();
    virtual void btn_Report_Clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
