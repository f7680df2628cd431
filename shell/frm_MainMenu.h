// The main menu's form: a full-screen page of picture buttons, one per
// measurement mode and management function, and the widgets of SCPI direct
// mode (hidden by the menu until direct mode is entered). The slots print
// that they are not implemented; MainMenu gives them their actions.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class frm_MainMenu : public QWidget {
    Q_OBJECT
public:
    explicit frm_MainMenu(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    // In creation order: a later widget lies above an earlier one.
    QLabel* lbl_SCPIDirect = nullptr;
    QPushButton* btn_Direct_TxOff = nullptr;
    QPushButton* btn_Exit_SCPI_Direct = nullptr;
    QPushButton* btn_Shut_Down = nullptr;
    QLabel* TextLabel1 = nullptr;
    QPushButton* btn_DTX = nullptr;
    QPushButton* btn_DTF = nullptr;
    QPushButton* btn_QuickStartGuide = nullptr;
    QPushButton* btn_Configure = nullptr;
    QPushButton* btn_ManageResources = nullptr;
    QPushButton* btn_ManageSnapshots = nullptr;
    QPushButton* btn_ManageReports = nullptr;
    QPushButton* btn_DAS = nullptr;
    QPushButton* btn_CLoss = nullptr;
    QPushButton* btn_Tavexo = nullptr;
    QPushButton* btn_IM_Sweep = nullptr;
    QPushButton* btn_Freq_Sweep = nullptr;
    QPushButton* btn_PIM_vs_Time = nullptr;
    QPushButton* btn_PIM_RLoss = nullptr;

public slots:
    virtual void Configure_Clicked();
    virtual void DAS_Clicked();
    virtual void DTF_Clicked();
    virtual void Direct_ShutTxOff();
    virtual void ExitSCPI_Direct();
    virtual void Frequency_Sweep_Clicked();
    virtual void ManageReport_Clicked();
    virtual void ManageResources_Clicked();
    virtual void ManageSnapshots__Clicked();
    virtual void PIM_RLoss_Clicked();
    virtual void PIM_Sweep_Clicked();
    virtual void PIM_vs_Distance_Clicked();
    virtual void PIM_vs_Time_Clicked();
    virtual void QuickStartGuide_Clicked();
    virtual void RxBandWidth_Clicked();
    virtual void Shutdown_Clicked();
    virtual void btn_DTX_Clicked();
    virtual void btn_CLoss_Clicked();

protected:
    void changeEvent(QEvent* e) override;
};
