// Generated form of the cable-loss screen: the column of picture buttons on
// the right (Start/Stop Plot, Record Plot with the RF-on picture, Calibrate,
// Report Menu, Load/Save Setup, Exit) and the average-loss label under the
// graph.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class frm_CLoss : public QWidget {
    Q_OBJECT
public:
    explicit frm_CLoss(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    QLabel* PIC_RF_On;
    QPushButton* btn_StopPlot;
    QPushButton* btn_StartPlot;
    QPushButton* btn_ReportPlot;
    QPushButton* btn_Cal;
    QPushButton* btn_Report;
    QPushButton* btn_LoadState;
    QPushButton* btn_Exit;
    QLabel* lbl_AverageLoss;

public slots:
    virtual void btn_Calibrate_Clicked();
    virtual void btn_Exit_Clicked();
    virtual void btn_LoadSaveSetting_Clicked();
    virtual void btn_OpenReportMenu_Clicked();
    virtual void btn_RecoredReading_Clicked();
    virtual void btn_Start_Clicked();
    virtual void btn_Stop_Clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
