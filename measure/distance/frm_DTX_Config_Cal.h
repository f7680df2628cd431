// Generated form of the DTX calibration and cable dialog "Configure PIM/RLoss
// vs. Distance": the two test check boxes, the DTP IM order and power, the
// cable's name, velocity and loss, a hidden window-function row, and the
// Calibrate, Load/Save and Exit picture buttons.
#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

class frm_DTX_Config_Cal : public QDialog {
    Q_OBJECT
public:
    explicit frm_DTX_Config_Cal(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                Qt::WindowFlags fl = {});

    QPushButton* btn_Cal;
    QPushButton* btn_LoadState;
    QPushButton* btn_Exit;
    QGroupBox* gbox_Tests;
    QCheckBox* chk_DTP_Active;
    QCheckBox* chk_DTF_Active;
    QGroupBox* gbox_DTP_Setup;
    QLabel* lbl__DTP_IM;
    QPushButton* btn_DTP_IM;
    QLabel* lbl_DTP_Tx_Power_Level;
    QPushButton* btn_DTP_Tx_Power_Level;
    QGroupBox* gbox_cable;
    QLabel* lbl_Text;
    QPushButton* btn_Cable;
    QLabel* lbl_VelocityRatio;
    QPushButton* btn_VolRatio;
    QLabel* lbl_Loss_Per_100ft;
    QPushButton* btn_Loss;
    QGroupBox* gbox_FFT;
    QLabel* lbl_FFT_Window_Function;
    QPushButton* btn_FFT_Window;

public slots:
    virtual void Calibrate();
    virtual void Exit();
    virtual void LoadSaveSetting();
    virtual void btn_CableClicked();
    virtual void btn_CableLossClicked();
    virtual void btn_DTP_IM_Clicked();
    virtual void btn_DTP_TxPowerLevel_Clicked();
    virtual void btn_FFT_WindowClicked();
    virtual void btn_CableVolocity_Clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
