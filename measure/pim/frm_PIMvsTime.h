// Generated form of the PIM-vs-time screen: the column of picture buttons on
// the right (Start/Stop Plot, Record Plot with the RF-on picture, Report
// Menu, Load/Save Setup, Back/Local/Exit) and the four text buttons along the
// bottom that show and change F1, F2, power and IM order.
#pragma once

#include "toolkit/Pictures.h"

#include <QPixmap>
#include <QWidget>

class QLabel;

// The picture of the screens' RF-on indicator: "RF ON" in white on red.
PIC_Picture FRM_RFOnPicture();
class QPushButton;

class frm_PIMvsTime : public QWidget {
    Q_OBJECT
public:
    explicit frm_PIMvsTime(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    QPushButton* btn_StartPlot;
    QPushButton* btn_StopPlot;
    QPushButton* btn_ReportPlot;
    QLabel* PIC_RF_On;
    QPushButton* btn_Report;
    QPushButton* btn_LoadState;
    QPushButton* btn_Back;
    QPushButton* btn_Local;
    QPushButton* btn_Exit;
    QPushButton* btn_IM;
    QPushButton* btn_F2;
    QPushButton* btn_P;
    QPushButton* btn_F1;

public slots:
    virtual void Exit();
    virtual void LoadSaveSetting();
    virtual void Local();
    virtual void OpenReportMenu();
    virtual void RecoredReading();
    virtual void SetF1();
    virtual void SetF2();
    virtual void SetIM();
    virtual void SetP();
    virtual void Start();
    virtual void Stop();
    virtual void btn_Back_Clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
