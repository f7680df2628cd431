// Generated form of the distance set-up dialog "Configure PIM vs. Distance":
// the receive plan (step with - and +, start, stop, maximum distance, number
// of points), the cable (name, velocity ratio, loss), a window-function row,
// and the Exit, Load/Save, Calibrate and Start picture buttons.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

class frm_ConfigPIMvsDistance : public QDialog {
    Q_OBJECT
public:
    explicit frm_ConfigPIMvsDistance(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                     Qt::WindowFlags fl = {});

    QGroupBox* gbox_HighBand_2_3;
    QLabel* TextLabel1_2_4;
    QPushButton* btn_FFT_Window;
    QGroupBox* gbox_HighBand_2;
    QLabel* lbl_FreqStep;
    QPushButton* btn_RxFreqStep;
    QPushButton* RxFreqStepUp;
    QPushButton* RxFreqStepDown;
    QLabel* lbl_StartFreq;
    QLabel* lbl_StopFreq;
    QLabel* lbl_MaxDistance;
    QLabel* lbl_Reselution;
    QGroupBox* gbox_HighBand_2_2;
    QLabel* TextLabel1_2_2;
    QPushButton* btn_Cable;
    QLabel* TextLabel1_2_2_2;
    QPushButton* btn_VolRatio;
    QLabel* TextLabel1_2_2_2_2;
    QPushButton* btn_Loss;
    QPushButton* btn_Exit;
    QPushButton* btn_LoadState;
    QPushButton* btn_Cal;
    QPushButton* btn_StartPlot;

public slots:
    virtual void Calibrate();
    virtual void Exit();
    virtual void LoadSaveSetting();
    virtual void btn_CableClicked();
    virtual void btn_CableLossClicked();
    virtual void btn_FFT_WindowClicked();
    virtual void btn_FreqStepClicked();
    virtual void btn_RxFreqStepDown();
    virtual void btn_RxFreqStepUP();
    virtual void btn_VolocityRationClicked();
    virtual void Start_Plot();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
