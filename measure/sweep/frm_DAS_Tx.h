// Generated form of the DAS transmit screen: Start/Stop Test and the RF ON
// picture on the right, Exit, the tone's frequency and power as text buttons
// and the test duration spin box.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QSpinBox;

class frm_DAS_Tx : public QWidget {
    Q_OBJECT
public:
    explicit frm_DAS_Tx(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    QPushButton* btn_StartTest;
    QPushButton* btn_StopTest;
    QLabel* PIC_RF_On;
    QPushButton* btn_Exit;
    QLabel* lbl_2;
    QPushButton* btn_Frequency;
    QLabel* lbl_2_2;
    QPushButton* btn_Power;
    QLabel* lbl_3;
    QSpinBox* slid_Timer;

public slots:
    virtual void Exit();
    virtual void SetFreq();
    virtual void SetPower();
    virtual void Start();
    virtual void Stop();
    virtual void TimeChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
