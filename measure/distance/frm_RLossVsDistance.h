// Generated form of the older distance-to-fault screen: the column of
// picture buttons on the right (Start/Stop Plot, Record Plot with the RF-on
// picture, Report Menu and Calibrate, Load/Save Setup, Exit and Local), the
// Sweep button, the antenna text and the two display-mode radio buttons.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QRadioButton;

class frm_RLossVsDistance : public QWidget {
    Q_OBJECT
public:
    explicit frm_RLossVsDistance(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    QPushButton* btn_Local;
    QPushButton* btn_Exit;
    QPushButton* btn_LoadState;
    QPushButton* btn_Report;
    QPushButton* btn_Cal;
    QLabel* PIC_RF_On;
    QPushButton* btn_ReportPlot;
    QPushButton* btn_StartPlot;
    QPushButton* btn_StopPlot;
    QPushButton* btn_Sweep;
    QPushButton* btn_AntDistance;
    QRadioButton* rbtn_DTF;
    QRadioButton* rbtn_RLoss;

public slots:
    virtual void Calibrate();
    virtual void DistToFault_Clicked();
    virtual void Exit();
    virtual void LoadSaveSetting();
    virtual void Local();
    virtual void OpenReportMenu();
    virtual void RLoss_Cliked();
    virtual void RecoredReading();
    virtual void Start();
    virtual void Stop();
    virtual void chk_FreeRunChanged();
    virtual void btn_RefreshClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
