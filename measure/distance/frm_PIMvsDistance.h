// Generated form of the older distance-to-PIM screen: power, IM and antenna
// value buttons along the bottom, and the picture buttons of the right-hand
// column (Start/Stop, Record over the RF-on indicator, Report/Calibrate,
// Load/Save, Exit/Local). Buttons sharing a place are never shown together.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class frm_PIMvsDistance : public QWidget {
    Q_OBJECT
public:
    explicit frm_PIMvsDistance(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    QPushButton* btn_P;
    QPushButton* btn_IM;
    QPushButton* btn_F2;
    QPushButton* btn_F1;
    QPushButton* btn_Local;
    QPushButton* btn_Exit;
    QPushButton* btn_LoadState;
    QPushButton* btn_Report;
    QPushButton* btn_Cal;
    QLabel* PIC_RF_On;
    QPushButton* btn_ReportPlot;
    QPushButton* btn_StartPlot;
    QPushButton* btn_StopPlot;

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
    virtual void Calibrate();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
};
