// Generated form of the combined distance screen: the column of picture
// buttons on the right (Start/Stop Plot, Record Plot over the RF-on picture,
// Calibrate, Report Menu, Load/Save Setup, Exit) and along the bottom the
// power and IM buttons and the two check boxes that choose the halves.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

class frm_DTX : public QWidget {
    Q_OBJECT
public:
    explicit frm_DTX(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    QPushButton* btn_Exit;
    QPushButton* btn_LoadState;
    QPushButton* btn_Report;
    QPushButton* btn_Cal;
    QLabel* PIC_RF_On;
    QPushButton* btn_StopPlot;
    QPushButton* btn_StartPlot;
    QPushButton* btn_ReportPlot;
    QPushButton* btn_P;
    QPushButton* btn_IM;
    QCheckBox* chk_DTP_Active;
    QCheckBox* chk_DTF_Active;

public slots:
    virtual void btn_Calibrate_Clicked();
    virtual void btn_Exit_Clicked();
    virtual void btn_LoadSaveSetting_Clicked();
    virtual void btn_OpenReportMenu_Clicked();
    virtual void btn_RecoredReading_Clicked();
    virtual void btn_SetIM_Clicked();
    virtual void btn_SetP_Clicked();
    virtual void btn_Start_Clicked();
    virtual void btn_Stop_Clicked();
    virtual void chk_DTP_Changed();
    virtual void chk_DTF_Changed();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
