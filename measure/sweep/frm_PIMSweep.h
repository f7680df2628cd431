// Generated form of the PIM sweep screens: the column of picture buttons on
// the right (Start/Stop Plot, Record Plot with the RF-on picture, Report
// Menu, Load/Save Setup, Exit), the power and IM-order buttons along the
// bottom and the peak label between them.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class frm_PIMSweep : public QWidget {
    Q_OBJECT
public:
    // A top-level window without decorations, whatever flags are passed.
    explicit frm_PIMSweep(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});

    QPushButton* btn_P;
    QPushButton* btn_IM;
    QLabel* lbl_PeakPoint;
    QPushButton* btn_Exit;
    QPushButton* btn_LoadState;
    QPushButton* btn_Report;
    QLabel* PIC_RF_On;
    QPushButton* btn_ReportPlot;
    QPushButton* btn_StopPlot;
    QPushButton* btn_StartPlot;

public slots:
    virtual void OpenReportMenu();
    virtual void Exit();
    virtual void LoadSaveSetting();
    virtual void RecoredReading();
    virtual void SetF1();
    virtual void SetF2();
    virtual void SetIM();
    virtual void SetP();
    virtual void Start();
    virtual void Stop();

protected:
    void changeEvent(QEvent* event) override;
    // The RF ON picture: 0 hides it, 3 toggles it, any other value shows it.
    void showRfOn(int mode);

private:
    void applyFonts();
};
